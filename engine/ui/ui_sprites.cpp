#include "engine/ui/ui_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/render/texture.h"
#include "engine/ui/sprite.h"

namespace engine {

namespace {

// Signed distance from p to a rectangle [lo, hi] with rounded corners of radius r (negative inside).
float RoundedBoxDistance(float px, float py, float x0, float y0, float x1, float y1, float r) {
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    float hx = (x1 - x0) * 0.5f - r, hy = (y1 - y0) * 0.5f - r;
    float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A white picture `size` pixels square whose alpha is `alpha(x, y)` at each pixel centre.
std::shared_ptr<Sprite> Make(int size, float border, const std::function<float(float, float)>& alpha) {
    auto tex = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float v = std::clamp(alpha(float(x) + 0.5f, float(y) + 0.5f), 0.0f, 1.0f);
            tex->SetPixel32(x, y, Color32{255, 255, 255, uint8_t(std::lround(v * 255.0f))});
        }
    return Sprite::Create(tex, {}, {0.5f, 0.5f}, 100.0f, Vector4{border, border, border, border});
}

}  // namespace

std::shared_ptr<Sprite> UiSprites::RoundedRect(int radius) {
    static std::map<int, std::shared_ptr<Sprite>>* cache = new std::map<int, std::shared_ptr<Sprite>>();
    radius = std::max(1, radius);
    auto& s = (*cache)[radius];
    if (!s) {
        float size = float(2 * radius + 4), r = float(radius);
        s = Make(int(size), r + 1, [&](float x, float y) { return 0.5f - RoundedBoxDistance(x, y, 0, 0, size, size, r); });
        s->name = "RoundedRect" + std::to_string(radius);
    }
    return s;
}

std::shared_ptr<Sprite> UiSprites::Circle(int diameter) {
    static std::map<int, std::shared_ptr<Sprite>>* cache = new std::map<int, std::shared_ptr<Sprite>>();
    diameter = std::max(2, diameter);
    auto& s = (*cache)[diameter];
    if (!s) {
        float c = float(diameter) * 0.5f;
        s = Make(diameter, 0, [&](float x, float y) { return 0.5f - (std::hypot(x - c, y - c) - c); });
        s->name = "Circle" + std::to_string(diameter);
    }
    return s;
}

std::shared_ptr<Sprite> UiSprites::Shadow(int radius, int blur, float opacity) {
    using Key = std::tuple<int, int, int>;
    static std::map<Key, std::shared_ptr<Sprite>>* cache = new std::map<Key, std::shared_ptr<Sprite>>();
    radius = std::max(1, radius);
    blur = std::max(1, blur);
    auto& s = (*cache)[Key{radius, blur, int(std::lround(opacity * 1000))}];
    if (!s) {
        float size = float(2 * (radius + blur) + 4), r = float(radius), b = float(blur);
        float peak = std::clamp(opacity, 0.0f, 1.0f);
        s = Make(int(size), r + b + 1, [&](float x, float y) {
            float d = RoundedBoxDistance(x, y, b, b, size - b, size - b, r);
            float t = std::clamp((d + b * 0.5f) / b, 0.0f, 1.0f);  // 0 well inside, 1 outside
            return (1.0f - t * t * (3.0f - 2.0f * t)) * peak;
        });
        s->name = "Shadow" + std::to_string(radius) + "_" + std::to_string(blur);
    }
    return s;
}

}  // namespace engine
