#pragma once
// An RGBA8 picture in memory, top row first (the order of image files).
#include <cstdint>
#include <vector>

#include "engine/math/color.h"

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, row 0 is the top row

    Image() = default;
    Image(int w, int h, Color32 fill = {0, 0, 0, 0}) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4) {
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = fill.r; rgba[i + 1] = fill.g; rgba[i + 2] = fill.b; rgba[i + 3] = fill.a;
        }
    }
    bool empty() const { return width <= 0 || height <= 0; }
    // (x, y) with y counted from the top row.
    Color32 At(int x, int y) const {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void Set(int x, int y, Color32 c) {
        uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
    }
    void FlipVertically() {
        size_t row = size_t(width) * 4;
        std::vector<uint8_t> tmp(row);
        for (int y = 0; y < height / 2; ++y) {
            uint8_t* a = &rgba[size_t(y) * row];
            uint8_t* b = &rgba[size_t(height - 1 - y) * row];
            std::copy(a, a + row, tmp.begin());
            std::copy(b, b + row, a);
            std::copy(tmp.begin(), tmp.end(), b);
        }
    }
};

}  // namespace engine
