/*
 * Parses the comma-separated record of the selected model into an Info. The text is trimmed at the
 * end, split into views, checked for its number of fields, and then read field by field, with
 * ParseHostInt handling the integers. The views point into the caller's text and are copied into
 * the strings of the result, so an Info does not depend on the record afterwards.
 */
#include "host/info.h"

#include <charconv>
#include <vector>

namespace kiln {

namespace {

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Empty fields are kept, so n commas give n + 1 fields: "a,,b" yields "a", "" and "b", and an
// empty text yields one empty field.
std::vector<std::string_view> SplitAtCommas(std::string_view text) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

}  // namespace

std::optional<int32_t> ParseHostInt(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    // std::from_chars takes a minus but no plus, so the plus is removed by hand. The check after
    // it keeps "+-5" from being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    // Both tests are needed: "2147483648" sets an out-of-range error, while "12a" parses as 12
    // without one and is caught because the end was not reached.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Info> Info::Parse(std::string_view record, std::string* error) {
    auto fail = [&](std::string reason) -> std::optional<Info> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    while (!record.empty() && IsWhite(record.back())) record.remove_suffix(1);
    if (record.empty()) return fail("the record is empty");
    std::vector<std::string_view> f = SplitAtCommas(record);
    if (f.size() < 9) return fail("the record has " + std::to_string(f.size()) + " fields, at least 9 are needed");
    // More fields than the record has can only come from a comma inside a text field, which
    // shifts every field after it: the path read would not be the model's.
    if (f.size() > 11)
        return fail("the record has " + std::to_string(f.size()) +
                    " fields, at most 11 are allowed (a text field holds a comma)");

    Info info;
    // Reports the zero-based position of a bad field. The calls below return at the first failure,
    // so the message names the leftmost bad integer.
    auto integer = [&](size_t index, int32_t& field) {
        auto v = ParseHostInt(f[index]);
        if (!v) {
            if (error) *error = "field " + std::to_string(index) + " is not an integer: '" + std::string(f[index]) + "'";
            return false;
        }
        field = *v;
        return true;
    };
    if (!integer(0, info.id)) return std::nullopt;
    info.modelName = f[1];
    if (!integer(2, info.forSale) || !integer(3, info.isNew)) return std::nullopt;
    info.owner = f[4];
    info.bioUrl = f[5];
    if (!integer(6, info.categoryID)) return std::nullopt;
    info.categoryName = f[7];
    info.path = f[8];
    // The default of 1 applies when the field is absent, not when it is blank: a record ending in
    // a comma after the path has ten fields, and the empty tenth is refused.
    if (f.size() >= 10 && !integer(9, info.shouldLoadInterstitialAd)) return std::nullopt;
    if (f.size() >= 11) info.updatedTime = f[10];
    return info;
}

}  // namespace kiln
