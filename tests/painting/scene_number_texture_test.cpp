// The number texture the unpainted voxels show: 8 x 8 cells for numbers 1 to 63, 8 x 32 beyond;
// a model with more than 63 colours shows every number on its voxels.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/render/texture.h"
#include "engine/ui/font.h"
#include "painting/number_texture.h"
#include "scene_test_support.h"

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


TEST(NumberTexture, TheTallTextureHoldsEveryNumberUpTo255) {
    const int cell = 32;
    auto t = NumberTexture::Draw(cell, nullptr, NumberTexture::kTallRows);
    ASSERT_EQ(t->width(), 8 * cell);
    ASSERT_EQ(t->height(), 32 * cell);
    EXPECT_EQ(InkOfCell(*t, 0, cell).pixels, 0);
    for (int n : {1, 63, 64, 100, 199, 255}) {
        const Ink ink = InkOfCell(*t, n, cell);
        EXPECT_GT(ink.pixels, cell * cell / 40) << n;
        EXPECT_NEAR((ink.minX + ink.maxX) * 0.5f, cell * 0.5f, cell * 0.1f) << n;
    }
    // Three digits are wider than two.
    EXPECT_GT(InkOfCell(*t, 188, cell).maxX - InkOfCell(*t, 188, cell).minX,
              InkOfCell(*t, 88, cell).maxX - InkOfCell(*t, 88, cell).minX);
}

}  // namespace
}  // namespace kiln

namespace kiln::testing {
namespace {

// Dark ink pixels in a square around a voxel's point on the screen.
int InkAround(const engine::Image& frame, engine::Vector2 p, int half) {
    int ink = 0;
    const int cx = int(p.x), cy = frame.height - 1 - int(p.y);
    for (int y = cy - half; y <= cy + half; ++y)
        for (int x = cx - half; x <= cx + half; ++x) {
            if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) continue;
            const engine::Color32 c = frame.At(x, y);
            if (int(c.r) + int(c.g) + int(c.b) < 3 * 140) ++ink;
        }
    return ink;
}

TEST_F(PaintingScene, AModelWithSeventyColoursShowsEveryNumberOnItsVoxels) {
    // Ten by seven voxels, each of its own colour: numbers 1 to 70.
    ModelSpec m;
    m.sx = 10, m.sy = 7, m.sz = 1;
    for (int i = 0; i < 70; ++i) {
        m.voxels.push_back({i % 10, i / 10, 0, i + 1});
        m.palette[size_t(i)] = {uint8_t(60 + 2 * i), uint8_t(200 - i), uint8_t(90 + i), 255};
    }
    ASSERT_TRUE(OpenAndWait(WriteModel("seventy", m)));
    Settle(1.5);
    PinchZoom(0.5f);
    const engine::Image frame = h.Screenshot();
    ASSERT_FALSE(frame.empty()) << "no frame could be drawn (the GPU context is part of the setup)";
    for (int number : {2, 9, 63, 64, 65, 70}) {
        const int i = number - 1;
        const std::optional<engine::Vector2> p = ScreenPointOf({uint8_t(i % 10), uint8_t(i / 10), 0, uint8_t(i)});
        ASSERT_TRUE(p) << number;
        EXPECT_GT(InkAround(frame, *p, 18), 20) << "no number drawn on the voxel of number " << number;
    }
}

}  // namespace
}  // namespace kiln::testing
