// The encoder's own RGBA to 4:2:0 conversion: the BT.601 video-range values of known colours,
// chroma as the mean of each 2 x 2 block, and a picture stored bottom row first (negative
// stride) coming out the right way up.
#include <gtest/gtest.h>

#include <vector>

#include "engine/video/yuv420.h"

using namespace engine;

namespace {

struct Planes {
    int w, h;
    std::vector<uint8_t> y, u, v;
    Planes(int width, int height) : w(width), h(height), y(size_t(w * h)), u(size_t(w * h / 4)), v(size_t(w * h / 4)) {}
    Yuv420Planes Out() { return {y.data(), u.data(), v.data(), w, w / 2, w / 2}; }
};

std::vector<uint8_t> Fill(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> px(size_t(w * h * 4));
    for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
    return px;
}

}  // namespace

TEST(Yuv420, KnownColoursTakeTheirVideoRangeValues) {
    struct Case { const char* name; uint8_t r, g, b; int y, u, v; };
    // Y = 16 + 219 L, U and V = 128 + 224 times the scaled colour differences (BT.601).
    for (Case c : {Case{"black", 0, 0, 0, 16, 128, 128}, Case{"white", 255, 255, 255, 235, 128, 128},
                   Case{"red", 255, 0, 0, 82, 90, 240}, Case{"green", 0, 255, 0, 145, 54, 34},
                   Case{"blue", 0, 0, 255, 41, 240, 110}, Case{"grey", 128, 128, 128, 126, 128, 128}}) {
        SCOPED_TRACE(c.name);
        Planes p(4, 2);
        std::vector<uint8_t> px = Fill(4, 2, c.r, c.g, c.b);
        RgbaToYuv420(px.data(), 16, 4, 2, p.Out());
        for (uint8_t y : p.y) EXPECT_NEAR(y, c.y, 1);
        for (uint8_t u : p.u) EXPECT_NEAR(u, c.u, 1);
        for (uint8_t v : p.v) EXPECT_NEAR(v, c.v, 1);
    }
}

TEST(Yuv420, ChromaIsTheBlockMeanAndANegativeStrideTurnsThePictureUpright) {
    // 2 x 4 pixels stored bottom row first: the top 2 x 2 block is white over black (rows 0
    // and 1 of the picture), the bottom one red.
    const int w = 2, h = 4, stride = w * 4;
    std::vector<uint8_t> stored(size_t(stride * h));
    auto set = [&](int storedRow, uint8_t r, uint8_t g, uint8_t b) {
        for (int x = 0; x < w; ++x) {
            uint8_t* q = &stored[size_t(storedRow * stride + x * 4)];
            q[0] = r, q[1] = g, q[2] = b, q[3] = 255;
        }
    };
    set(3, 255, 255, 255);  // picture row 0
    set(2, 0, 0, 0);        // picture row 1
    set(1, 255, 0, 0);
    set(0, 255, 0, 0);
    Planes p(w, h);
    RgbaToYuv420(stored.data() + size_t(stride * (h - 1)), -stride, w, h, p.Out());
    EXPECT_EQ(p.y[0], 235);
    EXPECT_EQ(p.y[1], 235);
    EXPECT_EQ(p.y[2], 16);
    EXPECT_EQ(p.y[4], 82);
    EXPECT_EQ(p.y[7], 82);
    EXPECT_EQ(p.u[0], 128);  // white and black average to a grey
    EXPECT_EQ(p.v[0], 128);
    EXPECT_NEAR(p.u[1], 90, 1);
    EXPECT_NEAR(p.v[1], 240, 1);
}
