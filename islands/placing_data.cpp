/*
 * Turns island file text into records and back, and writes the records to the log. Reading goes in
 * three steps: parse the text, walk the tree with CheckShape(), then convert it to the typed
 * structs. The shape check comes before the conversion so that a bad member is reported by name
 * and an integer too large for its field is refused instead of being cut down. A failure at any
 * step gives an empty result and a reason.
 */
#include "islands/placing_data.h"

#include "engine/core/format.h"
#include "engine/core/log.h"

namespace kiln {

namespace {

enum class Kind { Integer, Number, Boolean, String, Cell };

struct Member {
    const char* name;
    Kind kind;
};

// These names have to match the members in the KILN_JSON_RECORD line for the record, since a
// member missing from this table reaches the conversion unchecked.
constexpr Member kRecordMembers[] = {
    {"modelName", Kind::String},     {"selectedState", Kind::Boolean}, {"positionState", Kind::Integer},
    {"rotationState", Kind::Integer}, {"scaleState", Kind::Integer},   {"baseShrinkScale", Kind::Number},
    {"baseSizeX", Kind::Integer},     {"baseSizeZ", Kind::Integer},     {"baseHeight", Kind::Number},
    {"startIndex", Kind::Cell},
};

// Unsigned values are tested first, because a huge one such as 18446744073709551615 would turn
// into -1 when read as int64_t and pass the range test. 2147483647 is accepted, 2147483648 is not,
// and 1.0 is refused because it is stored as a floating-point number.
bool FitsInt32(const engine::Json& j) {
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= uint64_t(INT32_MAX);
    if (!j.is_number_integer()) return false;
    const int64_t v = j.get<int64_t>();
    return v >= INT32_MIN && v <= INT32_MAX;
}

bool IsKind(const engine::Json& j, Kind kind) {
    switch (kind) {
        case Kind::Integer: return FitsInt32(j);
        // Whole numbers pass too, so a height written as 2 is as good as 2.0.
        case Kind::Number: return j.is_number();
        case Kind::Boolean: return j.is_boolean();
        case Kind::String: return j.is_string();
        case Kind::Cell:
            if (!j.is_object()) return false;
            // A missing axis is accepted, but one that is present has to fit in 32 bits.
            for (const char* axis : {"x", "y"})
                if (auto it = j.find(axis); it != j.end() && !FitsInt32(*it)) return false;
            return true;
    }
    return false;
}

bool CheckShape(const engine::Json& root, std::string& reason) {
    if (!root.is_object()) {
        reason = "the root is not an object";
        return false;
    }
    if (auto it = root.find("currentGameState"); it != root.end() && !FitsInt32(*it)) {
        reason = "currentGameState is not an integer";
        return false;
    }
    auto list = root.find("placingModelList");
    // A root without the list is valid, so {} loads as an island with no models.
    if (list == root.end()) return true;
    if (!list->is_array()) {
        reason = "placingModelList is not an array";
        return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
        const engine::Json& record = (*list)[i];
        if (!record.is_object()) {
            reason = "record " + std::to_string(i) + " is not an object";
            return false;
        }
        for (const Member& m : kRecordMembers)
            if (auto it = record.find(m.name); it != record.end() && !IsKind(*it, m.kind)) {
                // Checking stops at the first bad member, with a reason such as "record 2:
                // baseSizeX has the wrong type", where records count from 0.
                reason = "record " + std::to_string(i) + ": " + m.name + " has the wrong type";
                return false;
            }
    }
    return true;
}

}  // namespace

void PlacingVoxelModelListForJson::ShowContent() const {
    engine::Log::Info("currentGameState: " + std::to_string(currentGameState));
    for (const auto& r : placingModelList)
        engine::Log::Info(engine::Format(
            "modelName: {0}, selectedState: {1}, positionState: {2}, rotationState: {3}, startIndex: {4}, "
            "scaleState: {5}, baseShrinkScale: {6}, baseSizeX: {7}, baseSizeZ: {8}, baseHeight:{9}",
            r.modelName, r.selectedState ? "True" : "False", r.positionState, r.rotationState,
            "(" + std::to_string(r.startIndex.x) + ", " + std::to_string(r.startIndex.y) + ")", r.scaleState,
            r.baseShrinkScale, r.baseSizeX, r.baseSizeZ, r.baseHeight));
}

std::string PlacingVoxelModelListForJson::ToJson() const { return engine::JsonUtility::ToJson(*this, true); }

std::optional<PlacingVoxelModelListForJson> PlacingVoxelModelListForJson::FromJson(std::string_view text,
                                                                                   std::string* reason) {
    std::string why;
    std::optional<PlacingVoxelModelListForJson> out;
    try {
        auto parsed = engine::Json::parse(text.begin(), text.end());
        if (CheckShape(parsed, why)) out = parsed.get<PlacingVoxelModelListForJson>();
    } catch (const std::exception& e) {
        // The handler covers parsing and conversion alike, so an exception from either ends in a
        // refusal and does not reach the caller.
        why = std::string("not JSON: ") + e.what();
        out.reset();
    }
    // On success the caller's reason string is left as it was.
    if (!out && reason) *reason = why;
    return out;
}

}  // namespace kiln
