/*
 * Expands a brace pattern in one pass from left to right, copying whatever is no valid placeholder
 * into the result unchanged.
 */
#include "engine/core/format.h"

namespace engine::detail {

std::string FormatList(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
        } else if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
        } else if (c == '{') {
            // With no closing brace the rest of the pattern is copied as it stands.
            size_t close = pattern.find('}', i);
            if (close == std::string_view::npos) {
                out.append(pattern.substr(i));
                break;
            }
            std::string_view inner = pattern.substr(i + 1, close - i - 1);
            size_t index = next;
            bool ok = true;
            if (!inner.empty()) {
                index = 0;
                for (char d : inner) {
                    if (d < '0' || d > '9') { ok = false; break; }
                    index = index * 10 + size_t(d - '0');
                }
            }
            // A number also moves the automatic position: with two arguments, "{1}{}" gives the
            // second argument, then next is 2, out of range, so "{}" stays as text. Non-digits
            // inside the braces do the same.
            if (ok && index < args.size()) {
                out += args[index];
                next = index + 1;
            } else {
                out.append(pattern.substr(i, close - i + 1));
            }
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine::detail
