#pragma once
// Text formatting with numbered placeholders: Format("{0},{1}", x, y).
// "{}" takes the next argument; "{{" and "}}" are literal braces.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
template <typename T>
std::string ToText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
std::string FormatList(std::string_view pattern, const std::vector<std::string>& args);
}  // namespace detail

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return detail::FormatList(pattern, std::vector<std::string>{detail::ToText(args)...});
}

}  // namespace engine
