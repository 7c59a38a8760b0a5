#pragma once
// The number texture of the voxels: 8 columns of cells, cell n (column n mod 8, row n div 8
// counted from the bottom) holding the number n in a bold face, centred, in dark ink whose alpha
// is the glyph coverage over a transparent cell. Cell 0 stays empty.
//
// A voxel's texture coordinates address its cell on a grid of 0.125 (u = (n mod 8) / 8,
// v = (n div 8) / 8), so the usual texture is square with 8 rows (numbers 1 to 63). A model
// with more colours gets the tall texture of 32 rows (numbers up to 255, cells half the size so
// it stays within 2048 pixels): its material scales v by 8 / rows, so the same coordinates
// reach the rows above 8 instead of running off the texture.
#include <memory>

namespace engine {
class Font;
class Texture2D;
}  // namespace engine

namespace kiln {

class NumberTexture {
public:
    static constexpr int kCellsPerSide = 8;                               // columns; rows of the usual texture
    static constexpr int kMaxNumber = kCellsPerSide * kCellsPerSide - 1;  // 63
    static constexpr int kTallRows = 32;
    static constexpr int kMaxTallNumber = kCellsPerSide * kTallRows - 1;  // 255

    // The texture for this runtime, drawn on first use: the usual one for models whose highest
    // number is at most kMaxNumber, the tall one above.
    static std::shared_ptr<engine::Texture2D> Get(int highestNumber = kMaxNumber);
    // Rows of the texture Get(highestNumber) returns.
    static int RowsFor(int highestNumber) { return highestNumber > kMaxNumber ? kTallRows : kCellsPerSide; }
    // A new texture of `rows` rows; `font` null: the bold face of the system, else the default
    // font in synthesised bold; with no font at all the digits are drawn from a built-in 5 x 7 face.
    static std::shared_ptr<engine::Texture2D> Draw(int cellPixels = 128, engine::Font* font = nullptr,
                                                   int rows = kCellsPerSide);

    // The face the numbers are drawn in (shared; null when no font file loads).
    static std::shared_ptr<engine::Font> NumberFont();
};

}  // namespace kiln
