#pragma once
// The pictures of the capture subsystem, drawn in code: the watermark stamped on HD screenshots
// and the end card of the completion video (its logo and its background colour).
//
// Both are drawn once per process and shared. Shapes are anti-aliased signed-distance drawings;
// the lettering uses the engine's default font and is left out when no font can be found.
#include "engine/io/image.h"
#include "engine/math/color.h"

namespace kiln {

class CaptureArt {
public:
    // The watermark: a translucent white pill with the game's cube and name, 180 x 56 pixels,
    // transparent around the pill (alpha carries its shape).
    static const engine::Image& Watermark();
    // The end card's logo: the game's cube over its name and tag line, 512 x 512, transparent
    // background.
    static const engine::Image& EndCardLogo();
    // The end card's background panel.
    static constexpr engine::Color kEndCardBackground{0.96f, 0.97f, 0.99f, 1.0f};
};

}  // namespace kiln
