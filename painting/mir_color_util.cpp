/*
 * Turns hex text into opaque colours, serves the fixed switch palette by index, and picks
 * whichever of two inks reads better on a background. The palette goes through the same parser as
 * other text, once, on first use. The ink choice rests on contrast ratios, which in turn rest on
 * linear-light luminance.
 */
#include "painting/mir_color_util.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

// The position in this table is the index that SwitchColor takes, so reordering entries changes
// what a stored index shows. A missing entry would be an empty string, which Parse rejects.
constexpr std::string_view kSwitchPaletteHex[MirColorUtil::kSwitchPaletteSize] = {
    "ff1c1c", "ff5017", "ff8308", "ffbf00", "ffff10", "c4f72a", "8def2a", "52ed1f", "0ee10e", "0ff281",
    "17ffc5", "29ffff", "15c5ff", "3399ff", "3366ff", "3434e0", "6736ff", "9933ff", "cc33ff", "ff33ff",
    "ff33cc", "ff3399", "ff9797", "ceaea5", "ffb096", "ffd0a0", "ffe69b", "ffffa8", "ecffb0", "d6ffac",
    "c2fead", "a0efa0", "9bf5c8", "a1ffe8", "adffff", "a7eaff", "bbddff", "afc3ff", "afaffc", "b29df4",
    "d3a7ff", "e9a4ff", "ff88ff", "ff8fe3", "ff86c3", "781616", "8e2c0c", "763e09", "967108", "6e6d03",
    "769e00", "50a000", "218500", "007900", "0c733f", "007b5b", "007372", "00516d", "0554a5", "082889",
    "111161", "290790", "3f0778", "630483", "8b028c", "7a005a", "7e174a", "0f0f0f", "5d5d5d", "a0a0a0",
    "cccccc", "fafafa",
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

const std::array<engine::Color, MirColorUtil::kSwitchPaletteSize>& MirColorUtil::SwitchPaletteColors() {
    // Initialisation of a local static runs once even with several threads, and is tried again on
    // the next call if Parse throws.
    static const std::array<engine::Color, kSwitchPaletteSize> colors = [] {
        std::array<engine::Color, kSwitchPaletteSize> out{};
        for (int i = 0; i < kSwitchPaletteSize; ++i) out[size_t(i)] = Parse(kSwitchPaletteHex[i]);
        return out;
    }();
    return colors;
}

engine::Color MirColorUtil::SwitchColor(int k) {
    // An index outside the table gives white and does not throw.
    if (k < 0 || k >= kSwitchPaletteSize) return engine::Color::white();
    return SwitchPaletteColors()[size_t(k)];
}

engine::Color MirColorUtil::Parse(std::string_view text) {
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '#') rest.remove_prefix(1);
    // Both prefixes are optional and may follow each other, so "#0xff8308" is accepted. Exactly
    // six digits must remain; short forms and forms with alpha throw.
    if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) rest.remove_prefix(2);
    auto fail = [&] { return std::invalid_argument(std::string(text) + " is not a valid color string."); };
    if (rest.size() != 6) throw fail();
    int bytes[3];
    for (int i = 0; i < 3; ++i) {
        int hi = HexDigit(rest[size_t(2 * i)]), lo = HexDigit(rest[size_t(2 * i + 1)]);
        if (hi < 0 || lo < 0) throw fail();
        // For "ff8308" the three bytes become 255, 131 and 8.
        bytes[i] = hi * 16 + lo;
    }
    return engine::Color32(uint8_t(bytes[0]), uint8_t(bytes[1]), uint8_t(bytes[2]), 255).ToColor();
}

void MirColorUtil::RGBToHSV(const engine::Color& c, float& h, float& s, float& v) {
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    const float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0.0f;
    // Greys have no hue; returning here also avoids dividing by zero below.
    if (d <= 0) {
        h = 0;
        return;
    }
    float hue;
    if (mx == c.r) hue = (c.g - c.b) / d;
    else if (mx == c.g) hue = 2.0f + (c.b - c.r) / d;
    else hue = 4.0f + (c.r - c.g) / d;
    hue /= 6.0f;
    // Reds leaning to blue come out negative and wrap round: (1, 0, 0.5) gives -0.083, then 0.917.
    if (hue < 0) hue += 1.0f;
    h = hue;
}

float MirColorUtil::Luminance(const engine::Color& c) {
    // Undoes the sRGB curve, since the weights below apply to linear light. They add up to 1, so
    // white has luminance 1. Alpha is ignored.
    auto linear = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float MirColorUtil::ContrastRatio(const engine::Color& a, const engine::Color& b) {
    const float la = Luminance(a), lb = Luminance(b);
    // The order of the arguments does not matter. Results run from 1 for equal luminance to 21 for
    // black against white.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

engine::Color MirColorUtil::ReadableInk(const engine::Color& background, const engine::Color& dark, const engine::Color& light) {
    // A tie goes to the dark ink. On a 0.5 grey, black scores about 5.3 and white about 4.0, so
    // black wins.
    return ContrastRatio(background, dark) >= ContrastRatio(background, light) ? dark : light;
}

}  // namespace kiln
