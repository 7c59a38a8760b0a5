#pragma once
// Colour helpers of the painting scene: the 72 fixed colours a player may give a colour number
// instead of its palette colour, hexadecimal colour text, and the HSV view of a colour that
// and the contrast rule that decides whether a palette number is drawn dark or light.
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/math/color.h"

namespace kiln {

class MirColorUtil {
public:
    static constexpr int kSwitchPaletteSize = 72;

    // The switch palette, index 0 first (alpha 1).
    static const std::array<engine::Color, kSwitchPaletteSize>& SwitchPaletteColors();
    // Colour k of the switch palette; white for an index outside it.
    static engine::Color SwitchColor(int k);

    // "rrggbb", optionally after "#" and then "0x"; alpha 255. Anything that is not exactly six
    // hexadecimal digits then raises std::invalid_argument("<text> is not a valid color string.").
    static engine::Color Parse(std::string_view text);

    // Hue, saturation and value of a colour, each 0..1.
    static void RGBToHSV(const engine::Color& c, float& h, float& s, float& v);

    // Relative luminance of a colour (sRGB channels linearised, 0 black .. 1 white).
    static float Luminance(const engine::Color& c);
    // Contrast ratio of two colours, 1 (same luminance) to 21 (black on white).
    static float ContrastRatio(const engine::Color& a, const engine::Color& b);
    // Of `dark` and `light`, the one that reads better on `background` (the higher contrast).
    static engine::Color ReadableInk(const engine::Color& background, const engine::Color& dark, const engine::Color& light);
};

}  // namespace kiln
