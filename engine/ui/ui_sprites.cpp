/*
 * Draws the interface's stock shapes with a ShapePainter and hands out shared sprites. Each
 * function clamps its sizes, looks the result up in its own map and paints on the first request,
 * so a later call with the same key returns the same sprite. A caller that changes a returned
 * sprite changes it for every other user of that key.
 */
#include "engine/ui/ui_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

#include "engine/math/vector.h"
#include "engine/ui/shape_painter.h"
#include "engine/ui/sprite.h"

namespace engine {

namespace {

// A white picture `size` pixels square, sliced with `border`, painted by `draw`.
std::shared_ptr<Sprite> Make(int size, float border, const std::function<void(ShapePainter&)>& draw) {
    ShapePainter p(size);
    draw(p);
    return p.Sprite(Vector4{border, border, border, border});
}

}  // namespace

std::shared_ptr<Sprite> UiSprites::RoundedRect(int radius) {
    // Allocated with new and never deleted, so the cached sprites are not destroyed by static
    // cleanup at exit.
    static std::map<int, std::shared_ptr<Sprite>>* cache = new std::map<int, std::shared_ptr<Sprite>>();
    radius = std::max(1, radius);
    auto& s = (*cache)[radius];
    if (!s) {
        // The border is one pixel wider than the corner, so the curve stays out of the stretched
        // middle: radius 32 gives a 68 pixel picture with borders of 33 and a middle of 2.
        float size = float(2 * radius + 4), r = float(radius);
        s = Make(int(size), r + 1, [&](ShapePainter& p) {
            p.FillPixels(Color::white(), [&](float x, float y) {
                return sdf::RoundBox(x, y, size * 0.5f, size * 0.5f, size * 0.5f, size * 0.5f, r);
            });
        });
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
        s = Make(diameter, 0, [&](ShapePainter& p) {
            p.FillPixels(Color::white(), [c](float x, float y) { return sdf::Circle(x, y, c, c, c); });
        });
        s->name = "Circle" + std::to_string(diameter);
    }
    return s;
}

std::shared_ptr<Sprite> UiSprites::Shadow(int radius, int blur, float opacity) {
    using Key = std::tuple<int, int, int>;
    static std::map<Key, std::shared_ptr<Sprite>>* cache = new std::map<Key, std::shared_ptr<Sprite>>();
    radius = std::max(1, radius);
    blur = std::max(1, blur);
    // Opacity is keyed in thousandths, so 0.35 becomes 350 and nearly equal floats share one
    // sprite.
    auto& s = (*cache)[Key{radius, blur, int(std::lround(opacity * 1000))}];
    if (!s) {
        float size = float(2 * (radius + blur) + 4), r = float(radius), b = float(blur);
        float peak = std::clamp(opacity, 0.0f, 1.0f);
        s = Make(int(size), r + b + 1, [&](ShapePainter& p) {
            // The solid shape is inset by the blur, which leaves room for the fade: radius 8 and
            // blur 4 give size 28, half 10 and borders of 13.
            const float half = size * 0.5f - b;
            p.SoftPixels({1, 1, 1, peak}, b, [&](float x, float y) {
                return sdf::RoundBox(x, y, size * 0.5f, size * 0.5f, half, half, r);
            });
        });
        s->name = "Shadow" + std::to_string(radius) + "_" + std::to_string(blur);
    }
    return s;
}

}  // namespace engine
