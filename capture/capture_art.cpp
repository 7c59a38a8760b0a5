#include "capture/capture_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "painting/main_scene_art.h"

namespace kiln {

namespace {

using engine::Color;
using engine::Image;

struct P {
    float x, y;
};

// A picture being drawn: straight-alpha colours, shapes composited over what is there.
class Painter {
public:
    Painter(int w, int h) : w_(w), h_(h), px_(size_t(w) * size_t(h), Color::clear()) {}

    // Covers each pixel by the fraction of its 4 x 4 samples `inside` accepts (pixel
    // coordinates, origin top-left, y down).
    void Fill(const std::function<bool(float, float)>& inside, const Color& c, int x0, int y0, int x1, int y1) {
        x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(w_, x1), y1 = std::min(h_, y1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        if (inside(float(x) + (float(sx) + 0.5f) / 4.0f, float(y) + (float(sy) + 0.5f) / 4.0f)) ++hits;
                if (hits) Over(x, y, c, float(hits) / 16.0f);
            }
    }
    void Polygon(const std::vector<P>& pts, const Color& c) {
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const P& p : pts) minX = std::min(minX, p.x), minY = std::min(minY, p.y), maxX = std::max(maxX, p.x), maxY = std::max(maxY, p.y);
        Fill([&](float x, float y) { return InPolygon(pts, x, y); }, c, int(std::floor(minX)), int(std::floor(minY)),
             int(std::ceil(maxX)) + 1, int(std::ceil(maxY)) + 1);
    }
    void RoundRect(float x, float y, float w, float h, float r, const Color& c) {
        Fill(
            [&](float px, float py) {
                const float qx = std::max(std::fabs(px - (x + w / 2)) - (w / 2 - r), 0.0f);
                const float qy = std::max(std::fabs(py - (y + h / 2)) - (h / 2 - r), 0.0f);
                return qx * qx + qy * qy <= r * r;
            },
            c, int(x), int(y), int(std::ceil(x + w)) + 1, int(std::ceil(y + h)) + 1);
    }
    // Text with its baseline at y, centred on cx (or starting at cx when !centred).
    void Text(const std::string& text, float cx, float baseline, int pixelSize, const Color& c, bool centred, bool bold) {
        std::shared_ptr<engine::Font> font = engine::Font::Default();
        if (!font) return;
        const std::u32string cps = engine::DecodeUtf8(text);
        float width = 0;
        for (size_t i = 0; i < cps.size(); ++i) {
            width += font->GetGlyph(cps[i], pixelSize, bold).advance;
            if (i + 1 < cps.size()) width += font->Kerning(cps[i], cps[i + 1], pixelSize);
        }
        float pen = centred ? cx - width / 2 : cx;
        for (size_t i = 0; i < cps.size(); ++i) {
            const engine::Font::Glyph& g = font->GetGlyph(cps[i], pixelSize, bold);
            if (g.page >= 0 && g.width > 0 && g.height > 0) {
                const Image& page = font->pageImage(g.page);
                const int sx = int(std::lround(g.uv.x * float(page.width)));
                const int sy = int(std::lround((1.0f - g.uv.y - g.uv.height) * float(page.height)));
                const int ox = int(std::lround(pen)) + g.bearingX;
                const int oy = int(std::lround(baseline)) - g.bearingY;
                for (int y = 0; y < g.height; ++y)
                    for (int x = 0; x < g.width; ++x) {
                        if (sx + x >= page.width || sy + y >= page.height || sx + x < 0 || sy + y < 0) continue;
                        const float coverage = float(page.At(sx + x, sy + y).a) / 255.0f;
                        if (coverage > 0 && ox + x >= 0 && oy + y >= 0 && ox + x < w_ && oy + y < h_) Over(ox + x, oy + y, c, coverage);
                    }
            }
            pen += g.advance;
            if (i + 1 < cps.size()) pen += font->Kerning(cps[i], cps[i + 1], pixelSize);
        }
    }

    Image ToImage() const {
        Image out(w_, h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) out.Set(x, y, engine::Color32::From(px_[size_t(y) * size_t(w_) + size_t(x)]));
        return out;
    }

private:
    static bool InPolygon(const std::vector<P>& pts, float x, float y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const P& a = pts[i];
            const P& b = pts[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    }
    void Over(int x, int y, const Color& c, float coverage) {
        Color& d = px_[size_t(y) * size_t(w_) + size_t(x)];
        const float sa = c.a * coverage;
        const float oa = sa + d.a * (1 - sa);
        if (oa <= 0) return;
        d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
        d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
        d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
        d.a = oa;
    }

    int w_, h_;
    std::vector<Color> px_;
};

Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// The game's cube seen from above at an angle: three faces of 3 x 3 voxels, the top lightest,
// with thin seams between the voxels. (cx, cy) is the cube's centre, s half its height.
void Cube(Painter& p, float cx, float cy, float s, const Color& base) {
    const float dx = s * 0.866f;  // cos 30 degrees
    const P top{cx, cy - s}, left{cx - dx, cy - s / 2}, centre{cx, cy};
    const P bottomLeft{cx - dx, cy + s / 2}, bottomRight{cx + dx, cy + s / 2}, bottom{cx, cy + s};
    const Color faces[3] = {Shade(base, 1.15f), base, Shade(base, 0.78f)};
    // Each face as an origin and two edge vectors, cut into 3 x 3 cells with a seam.
    struct Face {
        P o, u, v;
    };
    const Face list[3] = {
        {left, {centre.x - left.x, centre.y - left.y}, {top.x - left.x, top.y - left.y}},
        {bottomLeft, {bottom.x - bottomLeft.x, bottom.y - bottomLeft.y}, {left.x - bottomLeft.x, left.y - bottomLeft.y}},
        {bottom, {bottomRight.x - bottom.x, bottomRight.y - bottom.y}, {centre.x - bottom.x, centre.y - bottom.y}},
    };
    const float seam = 0.05f;
    for (int f = 0; f < 3; ++f) {
        const Face& face = list[f];
        Color colour = faces[f];
        colour.r = std::min(colour.r, 1.0f), colour.g = std::min(colour.g, 1.0f), colour.b = std::min(colour.b, 1.0f);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const float a0 = (float(i) + seam) / 3, a1 = (float(i + 1) - seam) / 3;
                const float b0 = (float(j) + seam) / 3, b1 = (float(j + 1) - seam) / 3;
                auto at = [&](float a, float b) { return P{face.o.x + face.u.x * a + face.v.x * b, face.o.y + face.u.y * a + face.v.y * b}; };
                p.Polygon({at(a0, b0), at(a1, b0), at(a1, b1), at(a0, b1)}, colour);
            }
    }
}

}  // namespace

const engine::Image& CaptureArt::Watermark() {
    static const Image image = [] {
        Painter p(180, 56);
        p.RoundRect(0, 0, 180, 56, 28, {1, 1, 1, 0.82f});
        Cube(p, 32, 28, 17, SceneColors::kAccent);
        p.Text("Kiln", 58, 39, 30, SceneColors::kInk, false, true);
        return p.ToImage();
    }();
    return image;
}

const engine::Image& CaptureArt::EndCardLogo() {
    static const Image image = [] {
        Painter p(512, 512);
        Cube(p, 256, 190, 130, SceneColors::kAccent);
        p.Text("Kiln", 256, 410, 88, SceneColors::kInk, true, true);
        p.Text("colour by number", 256, 468, 34, SceneColors::kMuted, true, false);
        return p.ToImage();
    }();
    return image;
}

}  // namespace kiln
