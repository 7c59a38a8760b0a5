/*
 * Holds colours in two forms, floats for arithmetic and bytes for compact values, with conversions
 * both ways. Color arithmetic runs per channel, alpha included, and does not clamp, so results may
 * leave the range 0 to 1. Clamping happens on the way into bytes, in `Color32::From`.
 */
#pragma once
#include <cstdint>
#include <ostream>

#include "engine/math/mathf.h"

namespace engine {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color& o) const = default;
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    // Because t is clamped, the result does not run past x or y. The difference may have negative
    // channels, which works as the operators do not clamp.
    static Color Lerp(const Color& x, const Color& y, float t) { t = Mathf::Clamp01(t); return x + (y - x) * t; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
};

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color32& o) const = default;
    // Rounds each channel to the nearest byte, as colour conversion does in the engine.
    static Color32 From(const Color& c) {
        // The clamp must come before the narrowing, since uint8_t wraps: 1.2 gives 255, where 306
        // would have become 50. A tie goes to the even integer, so 0.5 * 255 = 127.5 becomes 128.
        auto q = [](float v) { return uint8_t(Mathf::RoundToInt(Mathf::Clamp01(v) * 255.0f)); };
        return {q(c.r), q(c.g), q(c.b), q(c.a)};
    }
    // 255 maps to exactly 1, and `From` turns the result back into the same byte.
    constexpr Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

inline std::ostream& operator<<(std::ostream& o, const Color& c) {
    return o << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
// The int casts print numbers; a uint8_t would be streamed as a character.
inline std::ostream& operator<<(std::ostream& o, const Color32& c) {
    return o << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

}  // namespace engine
