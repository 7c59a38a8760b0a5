/*
 * Converts between Json values and text and tests strings for well-formed UTF-8; parse failures
 * and shape errors end as log warnings, not as exceptions to the caller.
 */
#include "engine/io/json.h"

#include "engine/core/log.h"

namespace engine {

std::string JsonUtility::Dump(const Json& value, bool prettyPrint) {
    return value.dump(prettyPrint ? 4 : -1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

std::optional<Json> JsonUtility::Parse(std::string_view text, std::string_view source) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        Log::Warning(Format("json: cannot parse {0}: {1}", source, e.what()));
        return std::nullopt;
    }
}

bool IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra;
        unsigned lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
        // Some lead bytes narrow the second byte. After E0 it starts at A0, since E0 80 80 would
        // be an overlong form; after ED it stops at 9F, since ED A0 80 would be the surrogate
        // U+D800; after F4 it stops at 8F, the end of U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) extra = 1;
        else if (c == 0xE0) extra = 2, lo = 0xA0;
        else if (c == 0xED) extra = 2, hi = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF) extra = 2;
        else if (c == 0xF0) extra = 3, lo = 0x90;
        else if (c == 0xF4) extra = 3, hi = 0x8F;
        else if (c >= 0xF1 && c <= 0xF3) extra = 3;
        else return false;
        // A cut-off sequence fails here before p[1] is read: with two bytes left and extra 2, 2 <=
        // 2 holds.
        if (end - p <= extra) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int i = 2; i <= extra; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += extra + 1;
    }
    return true;
}

void JsonUtility::LogShapeError(std::string_view source, std::string_view reason) {
    Log::Warning(Format("json: unexpected content in {0}: {1}", source, reason));
}

}  // namespace engine
