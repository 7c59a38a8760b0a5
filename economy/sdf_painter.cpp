/*
 * Paints layered shapes into a square pixel buffer and turns the result into a sprite. Fill and
 * Soft ask a distance function about each pixel centre, turn the answer into a cover from 0 to 1
 * and blend the colour over earlier layers, so the order of calls decides what lies on top. The
 * buffer stays premultiplied until Sprite converts a copy, which leaves the painter free to be
 * painted further. The shape functions below are meant to be called from such distance functions.
 */
#include "economy/sdf_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"
#include "engine/ui/sprite.h"

namespace kiln::sdf {

using engine::Color;

namespace {

// The layer colour c is straight and is multiplied by its alpha here, while dst is already
// premultiplied. Half cover of opaque red over clear gives {0.5, 0, 0, 0.5}.
void Over(Color& dst, const Color& c, float cover) {
    const float a = c.a * cover;
    dst = {c.r * a + dst.r * (1 - a), c.g * a + dst.g * (1 - a), c.b * a + dst.b * (1 - a), a + dst.a * (1 - a)};
}

}  // namespace

Painter::Painter(int size) : size_(size), px_(size_t(size) * size_t(size), Color::clear()) {}

void Painter::Fill(const Color& c, const Distance& distance) {
    const float s = float(size_);
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            const float d = distance((float(x) + 0.5f) / s, (float(y) + 0.5f) / s) * s;
            // The distance is now in pixels, so the edge is smoothed over one pixel: d = 0 gives
            // half cover, -0.5 or less full cover, 0.5 or more none.
            const float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (cover > 0) Over(px_[size_t(y) * size_t(size_) + size_t(x)], c, cover);
        }
}

void Painter::Soft(const Color& c, float blur, const Distance& distance) {
    const float s = float(size_);
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x) {
            const float d = distance((float(x) + 0.5f) / s, (float(y) + 0.5f) / s) * s;
            // The fade is centred on the edge, from -blur/2 to +blur/2, and blur must be above
            // zero as it divides. With blur 4 and d = 1, t is 0.75 and the cover about 0.16.
            const float t = std::clamp((d + blur * 0.5f) / blur, 0.0f, 1.0f);
            const float cover = 1.0f - t * t * (3.0f - 2.0f * t);
            if (cover > 0) Over(px_[size_t(y) * size_t(size_) + size_t(x)], c, cover);
        }
}

void Painter::Grey() {
    for (Color& p : px_) {
        const float l = 0.3f * p.r + 0.59f * p.g + 0.11f * p.b;
        // Adding a share of alpha, not a constant, keeps the value premultiplied: opaque white
        // becomes 0.95, opaque black 0.35, and a clear pixel stays 0.
        const float v = l * 0.6f + 0.35f * p.a;
        p = {v, v, v, p.a};
    }
}

std::shared_ptr<engine::Sprite> Painter::Sprite(engine::Vector4 border) const {
    auto tex = std::make_shared<engine::Texture2D>(size_, size_);
    std::vector<engine::Color32> out(px_.size());
    for (size_t i = 0; i < px_.size(); ++i) {
        const Color& p = px_[i];
        // The texture gets straight colour, so alpha is divided out again; clear pixels are set
        // apart to avoid dividing by zero.
        const Color straight = p.a > 0 ? Color(p.r / p.a, p.g / p.a, p.b / p.a, p.a) : Color::clear();
        out[i] = engine::Color32::From(straight);
    }
    tex->SetPixels32(out);
    return engine::Sprite::Create(tex, {}, {0.5f, 0.5f}, 100.0f, border);
}

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float Ring(float x, float y, float cx, float cy, float r, float w) { return std::fabs(std::hypot(x - cx, y - cy) - r) - w * 0.5f; }

float Segment(float x, float y, float ax, float ay, float bx, float by, float w) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // Clamping the projection to the stroke's ends is what makes the caps round. The two ends must
    // differ, or the divisor is zero.
    const float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - w * 0.5f;
}

float RoundBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    // hx and hy are half sizes that include the rounding: the box is shrunk by r, then its
    // distance is reduced by r.
    const float qx = std::fabs(x - cx) - (hx - r), qy = std::fabs(y - cy) - (hy - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Star5(float x, float y, float cx, float cy, float r, float rf) {
    const float k1x = 0.809016994f, k1y = -0.587785252f;
    const float k2x = -k1x, k2y = k1y;
    float px = std::fabs(x - cx), py = y - cy;
    // Mirroring the point across the star's axes folds the ten edges onto one, so a single segment
    // distance is enough.
    float d = std::max(k1x * px + k1y * py, 0.0f);
    px -= 2 * d * k1x, py -= 2 * d * k1y;
    d = std::max(k2x * px + k2y * py, 0.0f);
    px -= 2 * d * k2x, py -= 2 * d * k2y;
    px = std::fabs(px);
    py -= r;
    const float bax = rf * -k1y * r, bay = rf * k1x * r - r;
    const float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.0f, 1.0f);
    const float len = std::hypot(px - bax * h, py - bay * h);
    return py * bax - px * bay > 0 ? len : -len;
}

float Quad(float x, float y, const float (&p)[8]) {
    float m = -1e9f;
    for (int i = 0; i < 4; ++i) {
        const float ax = p[2 * i], ay = p[2 * i + 1], bx = p[(2 * i + 2) % 8], by = p[(2 * i + 3) % 8];
        const float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
        // The largest of the four edge distances wins, so the result is negative only inside all
        // edges. Clockwise corners would flip the signs.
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

}  // namespace kiln::sdf
