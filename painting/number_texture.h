#pragma once
// The number texture of the voxels: a square texture of 8 x 8 cells, cell n (column n mod 8,
// row n div 8 counted from the bottom) holding the number n for n = 1..63 in a bold face,
// centred, in dark ink whose alpha is the glyph coverage over a transparent cell. Cell 0 stays
// empty. Drawn once at start-up with the interface font.
#include <memory>

namespace engine {
class Font;
class Texture2D;
}  // namespace engine

namespace kiln {

class NumberTexture {
public:
    static constexpr int kCellsPerSide = 8;
    static constexpr int kMaxNumber = kCellsPerSide * kCellsPerSide - 1;  // 63

    // The texture for this runtime, drawn on first use (cells of cellPixels square).
    static std::shared_ptr<engine::Texture2D> Get();
    // A new texture; `font` null: the bold face of the system, else the default font in
    // synthesised bold; with no font at all the digits are drawn from a built-in 5 x 7 face.
    static std::shared_ptr<engine::Texture2D> Draw(int cellPixels = 128, engine::Font* font = nullptr);

    // The face the numbers are drawn in (shared; null when no font file loads).
    static std::shared_ptr<engine::Font> NumberFont();
};

}  // namespace kiln
