/*
 * Paints by evaluating a distance function at each pixel centre, turning the distance into
 * coverage and blending the colour into a premultiplied buffer. The fill, soft and fade calls
 * differ only in the units and the coverage curve they hand to Layer. Calls take effect in order,
 * later ones on top. Reading back goes through Straight, which undoes the premultiplying. The sdf
 * functions hold no state and supply the distances.
 */
#include "engine/ui/shape_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"
#include "engine/ui/sprite.h"

namespace engine {

namespace {

// `c` has straight alpha and `dst` is premultiplied. Opaque white at cover 0.5 over a clear pixel
// gives 0.5 in all four channels.
void Over(Color& dst, const Color& c, float cover) {
    const float a = c.a * cover;
    dst = {c.r * a + dst.r * (1 - a), c.g * a + dst.g * (1 - a), c.b * a + dst.b * (1 - a), a + dst.a * (1 - a)};
}

Color Straight(const Color& p) { return p.a > 0 ? Color(p.r / p.a, p.g / p.a, p.b / p.a, p.a) : Color::clear(); }

// A pixel centre right on the edge gets 0.5; half a pixel inside gives full coverage and half a
// pixel outside gives none.
float AntiAliased(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// A smoothstep across the blur band, which must be wider than zero because it divides. With blur
// 4, d = -2 gives 1, d = 0 gives 0.5, d = 1 gives about 0.16 and d = 2 gives 0.
float Smooth(float d, float blur) {
    const float t = std::clamp((d + blur * 0.5f) / blur, 0.0f, 1.0f);
    return 1.0f - t * t * (3.0f - 2.0f * t);
}

}  // namespace

ShapePainter::ShapePainter(int width, int height)
    : width_(std::max(0, width)), height_(std::max(0, height)), px_(size_t(width_) * size_t(height_), Color::clear()) {}

template <typename CoverOf>
void ShapePainter::Layer(const Color& c, bool unitSpace, const Distance& distance, CoverOf cover) {
    const float s = float(width_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            // Both axes are divided by the width, so shapes keep their proportions: in a 200 by
            // 100 picture y runs only to 0.5. Multiplying back by the width gives `cover` a
            // distance in pixels in either mode.
            const float d = unitSpace ? distance(px / s, py / s) * s : distance(px, py);
            const float k = cover(d);
            if (k > 0) Over(px_[size_t(y) * size_t(width_) + size_t(x)], c, k);
        }
}

void ShapePainter::Fill(const Color& c, const Distance& distance) { Layer(c, true, distance, AntiAliased); }

void ShapePainter::FillPixels(const Color& c, const Distance& distance) { Layer(c, false, distance, AntiAliased); }

void ShapePainter::Soft(const Color& c, float blur, const Distance& distance) {
    Layer(c, true, distance, [blur](float d) { return Smooth(d, blur); });
}

void ShapePainter::SoftPixels(const Color& c, float blur, const Distance& distance) {
    Layer(c, false, distance, [blur](float d) { return Smooth(d, blur); });
}

void ShapePainter::Fade(const Color& c, float width, const Distance& distance, float power) {
    Layer(c, true, distance, [width, power](float d) {
        // With width 4 and power 2, a point one pixel inside gets 0.25 squared, or 0.0625.
        const float k = std::clamp(-d / width, 0.0f, 1.0f);
        return power == 1 ? k : std::pow(k, power);
    });
}

void ShapePainter::Cover(int x, int y, const Color& c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    Over(px_[size_t(y) * size_t(width_) + size_t(x)], c, std::min(coverage, 1.0f));
}

void ShapePainter::Grey() {
    for (Color& p : px_) {
        const float l = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
        // The values are premultiplied, so the lift is scaled by alpha too and the grey cannot
        // exceed it: opaque white becomes 0.95 and opaque black 0.35.
        const float v = l * 0.6f + 0.35f * p.a;
        p = {v, v, v, p.a};
    }
}

// Unlike Cover, this does no range check; x and y must lie inside the picture.
Color ShapePainter::At(int x, int y) const { return Straight(px_[size_t(y) * size_t(width_) + size_t(x)]); }

std::vector<Color32> ShapePainter::Pixels() const {
    std::vector<Color32> out(px_.size());
    for (size_t i = 0; i < px_.size(); ++i) out[i] = Color32::From(Straight(px_[i]));
    return out;
}

Image ShapePainter::ToImage() const {
    Image out(width_, height_);
    // The buffer starts at the bottom row and the image at the top one, so row 0 lands in row
    // height - 1.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.Set(x, height_ - 1 - y, Color32::From(At(x, y)));
    return out;
}

std::shared_ptr<Texture2D> ShapePainter::Texture() const {
    auto tex = std::make_shared<Texture2D>(width_, height_);
    tex->SetPixels32(Pixels());
    return tex;
}

std::shared_ptr<Sprite> ShapePainter::Sprite(Vector4 border) const {
    // The empty rectangle makes Create use the whole texture. The name is qualified because a
    // plain `Sprite` here means this method.
    return engine::Sprite::Create(Texture(), {}, {0.5f, 0.5f}, 100.0f, border);
}

namespace sdf {

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float Ring(float x, float y, float cx, float cy, float r, float w) { return std::fabs(std::hypot(x - cx, y - cy) - r) - w * 0.5f; }

float Segment(float x, float y, float ax, float ay, float bx, float by, float w) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // Projects the point onto the stroke's line and clamps to its ends; the clamping is what makes
    // the caps round.
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - w * 0.5f;
}

float RoundBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    // Measures from an inner box shrunk by r, then takes r off the result. With hx = hy = 4 and r
    // = 1, a point 5 to the right of the centre has qx = 2 and qy = -3, giving 2 - 1 = 1.
    const float qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Arc(float x, float y, float cx, float cy, float r, float a0, float a1, float w) {
    // atan2 yields -pi to pi, so the angle is raised by full turns until it reaches a0. For an arc
    // from 3 to 4, an angle of -3 becomes about 3.28 and falls inside.
    float a = std::atan2(y - cy, x - cx);
    while (a < a0) a += 2 * 3.14159265f;
    if (a <= a1) return std::fabs(std::hypot(x - cx, y - cy) - r) - w * 0.5f;
    const float e0 = std::hypot(x - (cx + r * std::cos(a0)), y - (cy + r * std::sin(a0)));
    const float e1 = std::hypot(x - (cx + r * std::cos(a1)), y - (cy + r * std::sin(a1)));
    return std::min(e0, e1) - w * 0.5f;
}

float Star5(float x, float y, float cx, float cy, float r, float rf) {
    // These are mirror normals. Folding the point across them and the vertical axis brings it to
    // one half of the top point, so a single edge serves the whole star.
    const float k1x = 0.809016994f, k1y = -0.587785252f;
    const float k2x = -k1x, k2y = k1y;
    float px = std::fabs(x - cx), py = y - cy;
    float d = std::max(k1x * px + k1y * py, 0.0f);
    px -= 2 * d * k1x, py -= 2 * d * k1y;
    d = std::max(k2x * px + k2y * py, 0.0f);
    px -= 2 * d * k2x, py -= 2 * d * k2y;
    px = std::fabs(px);
    py -= r;
    const float bax = rf * -k1y * r, bay = rf * k1x * r - r;
    const float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.0f, 1.0f);
    const float len = std::hypot(px - bax * h, py - bay * h);
    // The cross product tells the side of that edge; the centre comes out negative, hence inside.
    return py * bax - px * bay > 0 ? len : -len;
}

float Quad(float x, float y, const float (&p)[8]) {
    float m = -1e9f;
    for (int i = 0; i < 4; ++i) {
        const float ax = p[2 * i], ay = p[2 * i + 1], bx = p[(2 * i + 2) % 8], by = p[(2 * i + 3) % 8];
        const float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
        // Positive to the right of the edge, which is outside for counter-clockwise corners: for
        // an edge from (0, 0) to (1, 0), the point (0, -2) gives 2.
        m = std::max(m, ((x - ax) * ey - (y - ay) * ex) / len);
    }
    return m;
}

float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    auto edge = [&](float px, float py, float qx, float qy) {
        const float ex = qx - px, ey = qy - py, len = std::hypot(ex, ey);
        return ((x - px) * ey - (y - py) * ex) / len;
    };
    const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    const float sgn = area > 0 ? 1.0f : -1.0f;  // inside is negative either way round
    return std::max({sgn * edge(ax, ay, bx, by), sgn * edge(bx, by, cx, cy), sgn * edge(cx, cy, ax, ay)});
}

float Polygon(float x, float y, const std::vector<std::pair<float, float>>& pts) {
    const size_t n = pts.size();
    // Fewer than three corners enclose nothing, so the point counts as far outside and nothing is
    // painted.
    if (n < 3) return 1e9f;
    float area = 0;
    for (size_t i = 0; i < n; ++i) {
        const auto [ax, ay] = pts[i];
        const auto [bx, by] = pts[(i + 1) % n];
        // Sums to twice the signed area; only its sign is used, to make either winding work.
        area += ax * by - bx * ay;
    }
    const float sgn = area >= 0 ? 1.0f : -1.0f;  // counter-clockwise: outside lies right of each edge
    float inside = -1e9f, outside = 0;
    bool out = false;
    for (size_t i = 0; i < n; ++i) {
        const auto [ax, ay] = pts[i];
        const auto [bx, by] = pts[(i + 1) % n];
        const float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
        const float side = sgn * ((x - ax) * ey - (y - ay) * ex) / len;
        // Inside a convex shape every side is negative, and the greatest belongs to the nearest
        // edge.
        inside = std::max(inside, side);
        if (side > 0) {
            out = true;
            outside = std::max(outside, Segment(x, y, ax, ay, bx, by, 0));
        }
    }
    return out ? outside : inside;
}

}  // namespace sdf

}  // namespace engine
