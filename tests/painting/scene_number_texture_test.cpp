// The number texture the unpainted voxels show: 8 x 8 cells, numbers 1 to 63.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "painting/number_texture.h"

namespace kiln {
namespace {

struct Ink {
    int pixels = 0;
    float cx = 0, cy = 0;  // centre of the ink, in cell pixels from the cell's lower left
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

Ink InkOfCell(const engine::Texture2D& t, int n, int cell) {
    Ink ink;
    const int x0 = (n % 8) * cell, y0 = (n / 8) * cell;
    for (int y = 0; y < cell; ++y)
        for (int x = 0; x < cell; ++x)
            if (t.GetPixel32(x0 + x, y0 + y).a > 128) {
                ++ink.pixels;
                ink.cx += float(x);
                ink.cy += float(y);
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
            }
    if (ink.pixels) ink.cx /= float(ink.pixels), ink.cy /= float(ink.pixels);
    return ink;
}

TEST(NumberTexture, HoldsEachNumberCentredInItsCellAndLeavesCellZeroEmpty) {
    const int cell = 64;
    auto t = NumberTexture::Draw(cell);
    ASSERT_EQ(t->width(), 8 * cell);
    ASSERT_EQ(t->height(), 8 * cell);
    EXPECT_EQ(InkOfCell(*t, 0, cell).pixels, 0);
    for (int n = 1; n <= 63; ++n) {
        const Ink ink = InkOfCell(*t, n, cell);
        ASSERT_GT(ink.pixels, cell * cell / 40) << n;
        // Inside the cell with a margin, so neighbours never bleed into each other.
        EXPECT_GE(ink.minX, 2) << n;
        EXPECT_LE(ink.maxX, cell - 3) << n;
        EXPECT_GE(ink.minY, 2) << n;
        EXPECT_LE(ink.maxY, cell - 3) << n;
        // The box of the ink is centred.
        EXPECT_NEAR((ink.minX + ink.maxX) * 0.5f, cell * 0.5f, cell * 0.08f) << n;
        EXPECT_NEAR((ink.minY + ink.maxY) * 0.5f, cell * 0.5f, cell * 0.08f) << n;
    }
    // Two-digit numbers are wider than one-digit ones.
    EXPECT_GT(InkOfCell(*t, 48, cell).maxX - InkOfCell(*t, 48, cell).minX,
              InkOfCell(*t, 8, cell).maxX - InkOfCell(*t, 8, cell).minX);
    // Distinct numbers look different: 6 and 9 are not the same picture.
    const Ink six = InkOfCell(*t, 6, cell), nine = InkOfCell(*t, 9, cell);
    EXPECT_TRUE(std::abs(six.cy - nine.cy) > 1.0f || six.pixels != nine.pixels);
    if (const char* dir = std::getenv("KILN_SCREENSHOT_DIR")) {
        engine::CreateDirectory(dir);
        engine::WriteAllBytes(std::string(dir) + "/number_texture.png", engine::EncodePNG(t->image()));
    }
}

}  // namespace
}  // namespace kiln
