#pragma once
// RGBA pictures to the three planes of 4:2:0 video in whole numbers: the BT.601 matrix in
// video range (Y 16..235, U and V 16..240 around 128), each chroma sample from the mean of its
// 2 x 2 pixels; alpha is ignored. For the recorder's frames, on the encoder thread.
#include <cstdint>

namespace engine {

struct Yuv420Planes {
    uint8_t* y = nullptr;
    uint8_t* u = nullptr;
    uint8_t* v = nullptr;
    int yStride = 0, uStride = 0, vStride = 0;  // bytes from one row to the next
};

// width and height must be even. strideBytes may be negative: rgba is then the top row of a
// picture stored bottom row first, and the rows are taken upwards (the picture comes out the
// right way up).
void RgbaToYuv420(const uint8_t* rgba, int strideBytes, int width, int height, const Yuv420Planes& out);

}  // namespace engine
