#pragma once
// The .vox format's default colours, used for files without an RGBA chunk. Entry k (0..254)
// is the colour of the format's palette number k+1; entry 255 is opaque black.
#include <array>

#include "engine/math/color.h"

namespace kiln {

// The table as bytes, compiled in from assets/formats/vox-default-palette.txt.
const std::array<engine::Color32, 256>& DefaultPaletteBytes();

}  // namespace kiln
