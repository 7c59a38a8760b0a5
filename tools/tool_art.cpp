#include "tools/tool_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "painting/main_scene_art.h"

namespace kiln {

namespace {

using engine::Color;
using Shape = std::function<float(float, float)>;

// Layers of shapes, each given as a signed distance in units of the picture's width (negative
// inside), laid one over the other with anti-aliased edges.
class Drawing {
public:
    explicit Drawing(int size) : size_(size), px_(size_t(size) * size_t(size), Color::clear()) {}

    void Fill(const Color& c, const Shape& distance) {
        const float s = float(size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const float d = distance((float(x) + 0.5f) / s, (float(y) + 0.5f) / s) * s;
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover <= 0) continue;
                Color& dst = px_[size_t(y) * size_t(size_) + size_t(x)];
                const float a = c.a * cover;
                dst = {c.r * a + dst.r * (1 - a), c.g * a + dst.g * (1 - a), c.b * a + dst.b * (1 - a), a + dst.a * (1 - a)};
            }
    }

    std::shared_ptr<engine::Sprite> Sprite() const {
        auto tex = std::make_shared<engine::Texture2D>(size_, size_);
        std::vector<engine::Color32> out(px_.size());
        for (size_t i = 0; i < px_.size(); ++i) {
            const Color& p = px_[i];
            out[i] = engine::Color32::From(p.a > 0 ? Color(p.r / p.a, p.g / p.a, p.b / p.a, p.a) : Color::clear());
        }
        tex->SetPixels32(out);
        return engine::Sprite::Create(tex);
    }

private:
    int size_;
    std::vector<Color> px_;  // premultiplied, row 0 at the bottom
};

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float Segment(float x, float y, float ax, float ay, float bx, float by, float w) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * h, py - dy * h) - w * 0.5f;
}

float RoundBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A convex polygon given counter-clockwise.
float Polygon(float x, float y, const std::vector<std::pair<float, float>>& pts) {
    float inside = -1e9f;
    float outside = 0;
    bool out = false;
    for (size_t i = 0; i < pts.size(); ++i) {
        const auto [ax, ay] = pts[i];
        const auto [bx, by] = pts[(i + 1) % pts.size()];
        const float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
        // Distance to the edge's line, positive outside (to the right of a counter-clockwise edge).
        const float side = ((x - ax) * ey - (y - ay) * ex) / len;
        inside = std::max(inside, side);
        if (side > 0) {
            out = true;
            outside = std::max(outside, Segment(x, y, ax, ay, bx, by, 0));
        }
    }
    return out ? outside : inside;
}

// A four-pointed spark: in each quadrant two thin triangles from the centre.
float Spark(float x, float y, float cx, float cy, float r) {
    const float dx = std::fabs(x - cx), dy = std::fabs(y - cy), k = r * 0.22f;
    return std::min(Polygon(dx, dy, {{0, 0}, {r, 0}, {k, k}}), Polygon(dx, dy, {{0, 0}, {k, k}, {0, r}}));
}

constexpr Color kBombBody{0.20f, 0.22f, 0.29f, 1};
constexpr Color kFlame{1.0f, 0.62f, 0.18f, 1};
constexpr Color kFlameCore{1.0f, 0.88f, 0.35f, 1};
constexpr Color kPaintRed{0.93f, 0.33f, 0.36f, 1};
constexpr Color kMetal{0.64f, 0.69f, 0.76f, 1};
constexpr Color kMetalDark{0.45f, 0.50f, 0.58f, 1};

template <typename Make>
std::shared_ptr<engine::Sprite> Cached(std::shared_ptr<engine::Sprite>& slot, Make make) {
    if (!slot) slot = make();
    return slot;
}

}  // namespace

std::shared_ptr<engine::Sprite> ToolArt::Bomb() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        Drawing d(128);
        // The fuse, the cap, the round body with a highlight, the spark.
        d.Fill(kMetalDark, [](float x, float y) { return Segment(x, y, 0.62f, 0.68f, 0.72f, 0.80f, 0.05f); });
        d.Fill(kBombBody, [](float x, float y) { return RoundBox(x, y, 0.60f, 0.64f, 0.09f, 0.07f, 0.02f); });
        d.Fill(kBombBody, [](float x, float y) { return Circle(x, y, 0.46f, 0.42f, 0.30f); });
        d.Fill({1, 1, 1, 0.55f}, [](float x, float y) { return Circle(x, y, 0.36f, 0.52f, 0.07f); });
        d.Fill(kFlame, [](float x, float y) { return Spark(x, y, 0.77f, 0.85f, 0.14f); });
        d.Fill(kFlameCore, [](float x, float y) { return Circle(x, y, 0.77f, 0.85f, 0.04f); });
        return d.Sprite();
    });
}

std::shared_ptr<engine::Sprite> ToolArt::Bucket() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        Drawing d(128);
        // The handle, the pail narrowing downwards, the paint at its rim with a drip.
        d.Fill(kMetalDark, [](float x, float y) {
            const float r = std::hypot(x - 0.5f, y - 0.64f);
            return y < 0.64f ? 1.0f : std::fabs(r - 0.25f) - 0.025f;
        });
        d.Fill(kMetal, [](float x, float y) {
            return Polygon(x, y, {{0.30f, 0.16f}, {0.70f, 0.16f}, {0.78f, 0.64f}, {0.22f, 0.64f}});
        });
        d.Fill(kMetalDark, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.64f, 0.30f, 0.04f, 0.03f); });
        d.Fill(kPaintRed, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.64f, 0.26f, 0.025f, 0.02f); });
        d.Fill(kPaintRed, [](float x, float y) { return Segment(x, y, 0.62f, 0.62f, 0.62f, 0.44f, 0.07f); });
        d.Fill(kPaintRed, [](float x, float y) { return Circle(x, y, 0.62f, 0.42f, 0.05f); });
        d.Fill({1, 1, 1, 0.45f}, [](float x, float y) { return Segment(x, y, 0.34f, 0.24f, 0.30f, 0.52f, 0.04f); });
        return d.Sprite();
    });
}

std::shared_ptr<engine::Sprite> ToolArt::Hint() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        Drawing d(128);
        const Color ink = SceneColors::kInk;
        // A magnifier with a spark in its glass.
        d.Fill(ink, [](float x, float y) { return Segment(x, y, 0.60f, 0.40f, 0.80f, 0.18f, 0.11f); });
        d.Fill(ink, [](float x, float y) { return Circle(x, y, 0.42f, 0.58f, 0.27f); });
        d.Fill({0.86f, 0.97f, 0.99f, 1}, [](float x, float y) { return Circle(x, y, 0.42f, 0.58f, 0.20f); });
        d.Fill(kFlame, [](float x, float y) { return Spark(x, y, 0.42f, 0.58f, 0.15f); });
        return d.Sprite();
    });
}

std::shared_ptr<engine::Sprite> ToolArt::BubbleTail() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        Drawing d(48);
        d.Fill(Color::white(), [](float x, float y) { return Polygon(x, y, {{0.0f, 0.05f}, {0.95f, 0.5f}, {0.0f, 0.95f}}); });
        return d.Sprite();
    });
}

}  // namespace kiln
