#include "engine/video/yuv420.h"

#include <cstddef>

namespace engine {

namespace {

// 8-bit fixed point: Y = 16 + (66 R + 129 G + 25 B) / 256, U = 128 + (-38 R - 74 G + 112 B) / 256,
// V = 128 + (112 R - 94 G - 18 B) / 256, rounded to nearest.
inline uint8_t Luma(const uint8_t* p) { return uint8_t(((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8) + 16); }

}  // namespace

void RgbaToYuv420(const uint8_t* rgba, int strideBytes, int width, int height, const Yuv420Planes& out) {
    const ptrdiff_t stride = strideBytes;
    for (int row = 0; row + 1 < height; row += 2) {
        const uint8_t* a = rgba + stride * row;
        const uint8_t* b = a + stride;
        uint8_t* ya = out.y + ptrdiff_t(out.yStride) * row;
        uint8_t* yb = ya + out.yStride;
        uint8_t* u = out.u + ptrdiff_t(out.uStride) * (row / 2);
        uint8_t* v = out.v + ptrdiff_t(out.vStride) * (row / 2);
        for (int x = 0; x + 1 < width; x += 2) {
            const uint8_t* a0 = a + 4 * x;
            const uint8_t* b0 = b + 4 * x;
            ya[x] = Luma(a0);
            ya[x + 1] = Luma(a0 + 4);
            yb[x] = Luma(b0);
            yb[x + 1] = Luma(b0 + 4);
            // The sums of four pixels: the same matrix, divided by 4 more.
            const int r = a0[0] + a0[4] + b0[0] + b0[4];
            const int g = a0[1] + a0[5] + b0[1] + b0[5];
            const int bl = a0[2] + a0[6] + b0[2] + b0[6];
            u[x / 2] = uint8_t(((-38 * r - 74 * g + 112 * bl + 512) >> 10) + 128);
            v[x / 2] = uint8_t(((112 * r - 94 * g - 18 * bl + 512) >> 10) + 128);
        }
    }
}

}  // namespace engine
