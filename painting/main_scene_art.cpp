#include "painting/main_scene_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/texture.h"
#include "engine/ui/sprite.h"

namespace kiln {

namespace {

using engine::Color;

// A picture painted in layers: each shape gives its coverage at a pixel (from a signed distance
// in pixels) and is laid over what is there.
class Canvas {
public:
    explicit Canvas(int size) : size_(size), px_(size_t(size) * size_t(size), Color::clear()) {}
    int size() const { return size_; }

    // `distance(x, y)` in units of the picture's width (0..1, y up); negative inside.
    void Fill(const Color& c, const std::function<float(float, float)>& distance) {
        const float s = float(size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const float d = distance((float(x) + 0.5f) / s, (float(y) + 0.5f) / s) * s;
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (cover > 0) Over(px_[size_t(y) * size_t(size_) + size_t(x)], c, cover);
            }
    }

    // A soft shape: full inside, fading out over `blur` pixels around its edge.
    void FillSoft(const Color& c, float blur, const std::function<float(float, float)>& distance) {
        const float s = float(size_);
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const float d = distance((float(x) + 0.5f) / s, (float(y) + 0.5f) / s) * s;
                float t = std::clamp((d + blur * 0.5f) / blur, 0.0f, 1.0f);
                const float cover = 1.0f - t * t * (3.0f - 2.0f * t);
                if (cover > 0) Over(px_[size_t(y) * size_t(size_) + size_t(x)], c, cover);
            }
    }

    std::shared_ptr<engine::Texture2D> Texture() const {
        auto tex = std::make_shared<engine::Texture2D>(size_, size_);
        std::vector<engine::Color32> out(px_.size());
        for (size_t i = 0; i < px_.size(); ++i) {
            const Color& p = px_[i];
            // Stored premultiplied; the texture holds straight alpha.
            const Color straight = p.a > 0 ? Color(p.r / p.a, p.g / p.a, p.b / p.a, p.a) : Color::clear();
            out[i] = engine::Color32::From(straight);
        }
        tex->SetPixels32(out);
        return tex;
    }
    std::shared_ptr<engine::Sprite> Sprite() const { return engine::Sprite::Create(Texture()); }

private:
    static void Over(Color& dst, const Color& c, float cover) {
        const float a = c.a * cover;
        dst = {c.r * a + dst.r * (1 - a), c.g * a + dst.g * (1 - a), c.b * a + dst.b * (1 - a), a + dst.a * (1 - a)};
    }
    int size_;
    std::vector<Color> px_;  // premultiplied, row 0 at the bottom
};

constexpr Color kShadow{0.1f, 0.12f, 0.2f, 0.22f};

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float RingDistance(float x, float y, float cx, float cy, float r, float w) {
    return std::fabs(std::hypot(x - cx, y - cy) - r) - w * 0.5f;
}

float RoundBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A stroke from a to b of width w with round caps.
float Segment(float x, float y, float ax, float ay, float bx, float by, float w) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - w * 0.5f;
}

// A check mark centred at (cx, cy), `s` across.
float Check(float x, float y, float cx, float cy, float s, float w) {
    return std::min(Segment(x, y, cx - 0.36f * s, cy + 0.02f * s, cx - 0.1f * s, cy - 0.24f * s, w),
                    Segment(x, y, cx - 0.1f * s, cy - 0.24f * s, cx + 0.38f * s, cy + 0.26f * s, w));
}

// An arc of radius r from angle a0 to a1 (radians, counter-clockwise), stroke width w.
float Arc(float x, float y, float cx, float cy, float r, float a0, float a1, float w) {
    float a = std::atan2(y - cy, x - cx);
    while (a < a0) a += 2 * 3.14159265f;
    if (a <= a1) return std::fabs(std::hypot(x - cx, y - cy) - r) - w * 0.5f;
    const float e0 = std::hypot(x - (cx + r * std::cos(a0)), y - (cy + r * std::sin(a0)));
    const float e1 = std::hypot(x - (cx + r * std::cos(a1)), y - (cy + r * std::sin(a1)));
    return std::min(e0, e1) - w * 0.5f;
}

// A filled triangle.
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [&](float px, float py, float qx, float qy) {
        const float ex = qx - px, ey = qy - py, len = std::hypot(ex, ey);
        return ((x - px) * ey - (y - py) * ex) / len;  // positive right of p->q
    };
    const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    const float sgn = area > 0 ? -1.0f : 1.0f;
    return std::max({sgn * edge(ax, ay, bx, by), sgn * edge(bx, by, cx, cy), sgn * edge(cx, cy, ax, ay)});
}

std::shared_ptr<engine::Sprite> Cached(std::shared_ptr<engine::Sprite>& slot, const std::function<Canvas()>& draw) {
    if (!slot) slot = draw().Sprite();
    return slot;
}

Canvas PaletteIcon(const Color& body, const Color& dots) {
    Canvas c(92);
    c.Fill(body, [](float x, float y) {
        // A round palette with a thumb hole.
        return std::max(Circle(x, y, 0.5f, 0.5f, 0.40f), -Circle(x, y, 0.63f, 0.33f, 0.08f));
    });
    const Color colours[4] = {{0.98f, 0.42f, 0.42f, 1}, {0.99f, 0.80f, 0.30f, 1}, {0.35f, 0.78f, 0.55f, 1}, {0.35f, 0.58f, 0.95f, 1}};
    const float spots[4][2] = {{0.32f, 0.55f}, {0.42f, 0.72f}, {0.60f, 0.74f}, {0.72f, 0.58f}};
    for (int i = 0; i < 4; ++i) {
        const Color col = dots.a > 0 ? dots : colours[i];
        const float sx = spots[i][0], sy = spots[i][1];
        c.Fill(col, [sx, sy](float x, float y) { return Circle(x, y, sx, sy, 0.075f); });
    }
    return c;
}

Canvas Magnifier(bool plus) {
    Canvas c(128);
    const Color ink = SceneColors::kInk;
    c.Fill(ink, [](float x, float y) { return RingDistance(x, y, 0.44f, 0.56f, 0.24f, 0.07f); });
    c.Fill(ink, [](float x, float y) { return Segment(x, y, 0.62f, 0.38f, 0.80f, 0.20f, 0.09f); });
    c.Fill(ink, [](float x, float y) { return Segment(x, y, 0.33f, 0.56f, 0.55f, 0.56f, 0.06f); });
    if (plus) c.Fill(ink, [](float x, float y) { return Segment(x, y, 0.44f, 0.45f, 0.44f, 0.67f, 0.06f); });
    return c;
}

}  // namespace

std::vector<engine::Color> SceneColors::Backgrounds() {
    return {
        {0.97f, 0.91f, 0.88f, 1},  // peach
        {0.89f, 0.95f, 0.92f, 1},  // mint
        {0.90f, 0.93f, 0.98f, 1},  // sky
        {0.95f, 0.91f, 0.97f, 1},  // lilac
        {0.98f, 0.95f, 0.87f, 1},  // cream
    };
}

std::shared_ptr<engine::Sprite> SceneArt::BackButton() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        Canvas c(160);
        c.FillSoft(kShadow, 14, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.47f, 0.42f, 0.42f, 0.2f); });
        c.Fill(SceneColors::kPanel, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.5f, 0.44f, 0.44f, 0.22f); });
        c.Fill(SceneColors::kInk, [](float x, float y) {
            return std::min({Segment(x, y, 0.41f, 0.50f, 0.55f, 0.64f, 0.075f), Segment(x, y, 0.41f, 0.50f, 0.55f, 0.36f, 0.075f),
                             Segment(x, y, 0.43f, 0.50f, 0.65f, 0.50f, 0.075f)});
        });
        return c;
    });
}

std::shared_ptr<engine::Sprite> SceneArt::OkPainting() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        Canvas c(160);
        c.FillSoft(kShadow, 14, [](float x, float y) { return Circle(x, y, 0.5f, 0.47f, 0.41f); });
        c.Fill(SceneColors::kAccent, [](float x, float y) { return Circle(x, y, 0.5f, 0.5f, 0.43f); });
        c.Fill(SceneColors::kPanel, [](float x, float y) { return Check(x, y, 0.5f, 0.5f, 0.54f, 0.09f); });
        return c;
    });
}

std::shared_ptr<engine::Sprite> SceneArt::OkAllPainted() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        Canvas c(160);
        c.FillSoft(kShadow, 14, [](float x, float y) { return Circle(x, y, 0.5f, 0.47f, 0.41f); });
        c.Fill(SceneColors::kDone, [](float x, float y) { return Circle(x, y, 0.5f, 0.5f, 0.43f); });
        c.Fill({1, 1, 1, 0.35f}, [](float x, float y) { return RingDistance(x, y, 0.5f, 0.5f, 0.37f, 0.025f); });
        c.Fill(SceneColors::kPanel, [](float x, float y) { return Check(x, y, 0.5f, 0.5f, 0.54f, 0.1f); });
        return c;
    });
}

std::shared_ptr<engine::Sprite> SceneArt::CheckMark() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        Canvas c(96);
        c.Fill({1, 1, 1, 1}, [](float x, float y) { return Check(x, y, 0.5f, 0.5f, 0.9f, 0.14f); });
        return c;
    });
}

std::shared_ptr<engine::Sprite> SceneArt::SwitchActive() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] { return PaletteIcon(SceneColors::kAccent, {1, 1, 1, 1}); });
}

std::shared_ptr<engine::Sprite> SceneArt::SwitchInactive() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] { return PaletteIcon({0.85f, 0.86f, 0.89f, 1}, {0, 0, 0, 0}); });
}

std::shared_ptr<engine::Sprite> SceneArt::ResetColor() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        Canvas c(120);
        c.Fill(SceneColors::kInk, [](float x, float y) { return RingDistance(x, y, 0.5f, 0.5f, 0.30f, 0.07f); });
        c.Fill(SceneColors::kInk, [](float x, float y) { return Segment(x, y, 0.29f, 0.29f, 0.71f, 0.71f, 0.07f); });
        return c;
    });
}

std::shared_ptr<engine::Sprite> SceneArt::ZoomIn() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] { return Magnifier(true); });
}

std::shared_ptr<engine::Sprite> SceneArt::ZoomOut() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] { return Magnifier(false); });
}

std::shared_ptr<engine::Sprite> SceneArt::Flip() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        Canvas c(128);
        const Color ink = SceneColors::kInk;
        c.Fill(ink, [](float x, float y) { return Arc(x, y, 0.5f, 0.5f, 0.28f, 0.5f, 3.0f, 0.07f); });
        c.Fill(ink, [](float x, float y) { return Arc(x, y, 0.5f, 0.5f, 0.28f, 3.64f, 6.14f, 0.07f); });
        c.Fill(ink, [](float x, float y) { return Triangle(x, y, 0.66f, 0.80f, 0.84f, 0.66f, 0.66f, 0.58f); });
        c.Fill(ink, [](float x, float y) { return Triangle(x, y, 0.34f, 0.20f, 0.16f, 0.34f, 0.34f, 0.42f); });
        return c;
    });
}

std::shared_ptr<engine::Sprite> SceneArt::Coin() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        Canvas c(96);
        c.Fill(SceneColors::kCoin, [](float x, float y) { return Circle(x, y, 0.5f, 0.5f, 0.48f); });
        c.Fill({0.93f, 0.62f, 0.12f, 1}, [](float x, float y) { return RingDistance(x, y, 0.5f, 0.5f, 0.34f, 0.06f); });
        c.Fill({1, 0.93f, 0.62f, 1}, [](float x, float y) { return Segment(x, y, 0.5f, 0.36f, 0.5f, 0.64f, 0.08f); });
        return c;
    });
}

std::shared_ptr<engine::Sprite> SceneArt::Ring(int diameter, int width) {
    Canvas c(diameter);
    const float r = 0.5f - float(width) / float(diameter) * 0.5f - 1.0f / float(diameter);
    const float w = float(width) / float(diameter);
    c.Fill({1, 1, 1, 1}, [r, w](float x, float y) { return RingDistance(x, y, 0.5f, 0.5f, r, w); });
    return c.Sprite();
}

std::shared_ptr<engine::Sprite> SceneArt::RoundedFrame(int size, int radius, int width) {
    Canvas c(size);
    const float w = float(width) / float(size), r = float(radius) / float(size);
    const float half = 0.5f - w * 0.5f - 1.0f / float(size);
    c.Fill({1, 1, 1, 1}, [w, r, half](float x, float y) {
        return std::fabs(RoundBox(x, y, 0.5f, 0.5f, half, half, r)) - w * 0.5f;
    });
    return c.Sprite();
}

std::shared_ptr<engine::Texture2D> SceneArt::PlaneTexture() {
    static std::shared_ptr<engine::Texture2D> t;
    if (!t) {
        const int size = 256;
        auto tex = std::make_shared<engine::Texture2D>(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float fx = (float(x) + 0.5f) / float(size), fy = (float(y) + 0.5f) / float(size);
                const float d = RoundBox(fx, fy, 0.5f, 0.5f, 0.5f, 0.5f, 0.08f) * float(size);  // pixels
                const float a = std::clamp((-d) / 18.0f, 0.0f, 1.0f);                           // a soft edge
                tex->SetPixel32(x, y, {255, 255, 255, uint8_t(std::lround(a * 0.85f * 255.0f))});
            }
        t = tex;
    }
    return t;
}

std::shared_ptr<engine::Texture2D> SceneArt::SoftDot() {
    static std::shared_ptr<engine::Texture2D> t;
    if (!t) {
        const int size = 64;
        auto tex = std::make_shared<engine::Texture2D>(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const float d = std::hypot(float(x) + 0.5f - 32.0f, float(y) + 0.5f - 32.0f) / 32.0f;
                const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
                tex->SetPixel32(x, y, {255, 255, 255, uint8_t(std::lround(a * a * 255.0f))});
            }
        t = tex;
    }
    return t;
}

}  // namespace kiln
