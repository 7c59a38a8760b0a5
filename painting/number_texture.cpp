/*
 * Rasterises the numbers from 1 upward into one grid of ink-coloured pixels whose alpha carries
 * the digit shapes. Get shares two textures, each drawn once on first request. Draw picks a font,
 * then fills a fresh Coverage per number through DrawWithFont, falling back to DrawTiny when there
 * is no font or a glyph is unusable, and copies it into the pixel list. Coverage rows run from the
 * top while the pixel list runs from the bottom, so that copy flips them.
 */
#include "painting/number_texture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "shell/ui_kit.h"

namespace kiln {

namespace {

constexpr engine::Color32 kInk{58, 60, 70, 255};

// Coverage of one cell, row 0 at the top.
struct Coverage {
    int size = 0;
    std::vector<float> a;
    explicit Coverage(int s) : size(s), a(size_t(s) * size_t(s), 0.0f) {}
    float& at(int x, int y) { return a[size_t(y) * size_t(size) + size_t(x)]; }
};

// Digits 0..9 of a 5 x 7 face, one row per byte (bit 4 the leftmost column).
constexpr uint8_t kTinyDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
};

void DrawTiny(Coverage& cell, const std::string& digits) {
    const int n = int(digits.size());
    // A digit takes 5 columns and a gap of one, so n digits span 6n - 1; the divisor adds five
    // more as side margin. With 64 pixels and two digits the unit is 64 / 16 = 4 and the block 44
    // by 28 pixels, starting at (10, 18).
    const int unit = std::max(1, cell.size / ((6 * n) + 4));
    const int w = (6 * n - 1) * unit, h = 7 * unit;
    const int x0 = (cell.size - w) / 2, y0 = (cell.size - h) / 2;
    for (int d = 0; d < n; ++d)
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 5; ++col)
                if (kTinyDigits[digits[size_t(d)] - '0'][row] & (0x10 >> col))
                    for (int yy = 0; yy < unit; ++yy)
                        for (int xx = 0; xx < unit; ++xx)
                            cell.at(x0 + (d * 6 + col) * unit + xx, y0 + row * unit + yy) = 1.0f;
}

// The number set in `font`, scaled to fit the cell with a margin, centred on its ink.
bool DrawWithFont(Coverage& cell, engine::Font& font, const std::string& digits, bool bold) {
    const int pixelSize = int(float(cell.size) * 0.62f);
    struct Placed {
        const engine::Font::Glyph* g;
        float x;
    };
    // The pointers kept here are used after further GetGlyph calls, so they rely on a returned
    // glyph staying in place.
    std::vector<Placed> placed;
    float pen = 0;
    char32_t prev = 0;
    for (char ch : digits) {
        const char32_t cp = char32_t(ch);
        if (prev) pen += font.Kerning(prev, cp, pixelSize);
        const engine::Font::Glyph& g = font.GetGlyph(cp, pixelSize, bold);
        // Both failure returns come before the first write to the cell, so DrawTiny starts from an
        // empty one.
        if (!g.found || g.page < 0) return false;
        placed.push_back({&g, pen});
        pen += g.advance;
        prev = cp;
    }
    // Ink box in pen space (y up from the baseline).
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const Placed& p : placed) {
        minX = std::min(minX, p.x + float(p.g->bearingX));
        maxX = std::max(maxX, p.x + float(p.g->bearingX + p.g->width));
        maxY = std::max(maxY, float(p.g->bearingY));
        minY = std::min(minY, float(p.g->bearingY - p.g->height));
    }
    const float inkW = maxX - minX, inkH = maxY - minY;
    if (inkW <= 0 || inkH <= 0) return false;
    const float room = float(cell.size) * 0.78f;
    // Only shrinks: at 128 pixels the room is 99.84, so ink 120 wide is scaled by 0.832, while ink
    // 80 wide keeps scale 1.
    const float scale = std::min(1.0f, room / std::max(inkW, inkH));
    // Subtracting minX puts the left ink edge, not the pen origin, on the margin: for ink from 4
    // to 84 in a 128 cell at scale 1, offX is 24 - 4 = 20.
    const float offX = (float(cell.size) - inkW * scale) * 0.5f - minX * scale;
    const float offTop = (float(cell.size) - inkH * scale) * 0.5f + maxY * scale;  // baseline from the top
    for (const Placed& p : placed) {
        const engine::Image& page = font.pageImage(p.g->page);
        // The glyph's pixels in the page (uv from the bottom-left, the image top row first).
        const int gx = int(std::lround(p.g->uv.x * float(page.width)));
        const int gyTop = page.height - int(std::lround((p.g->uv.y + p.g->uv.height) * float(page.height)));
        // Each cell pixel samples the glyph at its centre (box-averaged when shrinking).
        const float left = offX + (p.x + float(p.g->bearingX)) * scale;
        const float top = offTop - float(p.g->bearingY) * scale;
        const int x0 = std::max(0, int(std::floor(left))), x1 = std::min(cell.size, int(std::ceil(left + float(p.g->width) * scale)));
        const int y0 = std::max(0, int(std::floor(top))), y1 = std::min(cell.size, int(std::ceil(top + float(p.g->height) * scale)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                float sum = 0;
                int count = 0;
                const float sx0 = (float(x) - left) / scale, sx1 = (float(x + 1) - left) / scale;
                const float sy0 = (float(y) - top) / scale, sy1 = (float(y + 1) - top) / scale;
                for (int sy = int(std::floor(sy0)); sy < int(std::ceil(sy1)); ++sy)
                    for (int sx = int(std::floor(sx0)); sx < int(std::ceil(sx1)); ++sx) {
                        ++count;
                        // Samples outside the glyph are already counted, so they weigh as empty
                        // and soften its edge; reading them instead could pick up neighbouring
                        // glyphs in the page.
                        if (sx < 0 || sy < 0 || sx >= p.g->width || sy >= p.g->height) continue;
                        sum += float(page.At(gx + sx, gyTop + sy).a) / 255.0f;
                    }
                // The larger value wins where the boxes of two digits overlap, so an empty corner
                // of one cannot erase the other.
                if (count) cell.at(x, y) = std::max(cell.at(x, y), sum / float(count));
            }
    }
    return true;
}

}  // namespace

std::shared_ptr<engine::Font> NumberTexture::NumberFont() { return ui_kit::NumberFont(); }

std::shared_ptr<engine::Texture2D> NumberTexture::Draw(int cellPixels, engine::Font* font, int rows) {
    cellPixels = std::max(8, cellPixels);
    rows = std::max(1, rows);
    bool synthesiseBold = false;
    std::shared_ptr<engine::Font> own;
    if (!font) {
        own = NumberFont();
        font = own.get();
        // Synthesised bold is for the default font alone; another face from NumberFont, or one
        // passed in by the caller, is drawn as it is.
        synthesiseBold = own && own != engine::Font::Default() ? false : true;
    }
    if (!font) engine::Log::Warning("No font for the number texture; its digits use the built-in face.");
    const int side = cellPixels * kCellsPerSide, height = cellPixels * rows;
    auto texture = std::make_shared<engine::Texture2D>(side, height, /*mipChain=*/true);
    texture->SetFilterMode(engine::FilterMode::Trilinear);
    texture->SetWrapMode(engine::TextureWrapMode::Clamp);
    // Empty pixels carry the ink colour at alpha 0, so that filtering and smaller mip levels blend
    // ink with ink and the digit edges take no foreign tint.
    std::vector<engine::Color32> pixels(size_t(side) * size_t(height), engine::Color32(kInk.r, kInk.g, kInk.b, 0));
    for (int n = 1; n < kCellsPerSide * rows; ++n) {
        Coverage cell(cellPixels);
        const std::string digits = std::to_string(n);
        if (!font || !DrawWithFont(cell, *font, digits, synthesiseBold)) DrawTiny(cell, digits);
        const int cx = (n % kCellsPerSide) * cellPixels;
        // Number 10 at 64 pixels lands in column 2, row 1, so its cell starts at (128, 64).
        const int cy = (n / kCellsPerSide) * cellPixels;  // from the bottom
        for (int y = 0; y < cellPixels; ++y)
            for (int x = 0; x < cellPixels; ++x) {
                const float a = std::clamp(cell.at(x, y), 0.0f, 1.0f);
                // Row y of the cell counts from its top; the pixel list from the bottom.
                const size_t i = size_t(cy + (cellPixels - 1 - y)) * size_t(side) + size_t(cx + x);
                pixels[i].a = uint8_t(std::lround(a * 255.0f));
            }
    }
    texture->SetPixels32(pixels);
    return texture;
}

std::shared_ptr<engine::Texture2D> NumberTexture::Get(int highestNumber) {
    // One of each per process: the texture's GPU copy follows the current device by itself.
    if (highestNumber > kMaxNumber) {
        // 64 pixels a cell gives 512 by 2048; the default 128 would need a height of 4096. The
        // argument only selects the texture, so numbers above kMaxTallNumber have no cell here
        // either.
        static std::shared_ptr<engine::Texture2D> tall = Draw(64, nullptr, kTallRows);
        return tall;
    }
    static std::shared_ptr<engine::Texture2D> texture = Draw();
    return texture;
}

}  // namespace kiln
