/*
 * Draws the watermark and the end card logo from shapes and glyphs. Painter takes coordinates with
 * y down and flips them for the canvas, whose y runs up; Cube builds its faces from Painter
 * polygons, and the two public functions lay out a picture, back to front, with both. Each picture
 * is made on the first call, held in a static local and returned by reference, so callers must
 * copy it to change it.
 */
#include "capture/capture_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/shape_painter.h"
#include "painting/main_scene_art.h"

namespace kiln {

namespace {

using engine::Color;
using engine::Image;

struct P {
    float x, y;
};

// A picture drawn in pixel coordinates with the origin at the top left and y down (the order
// of image files), over the shape painter.
class Painter {
public:
    Painter(int w, int h) : h_(float(h)), canvas_(w, h) {}

    void Polygon(const std::vector<P>& pts, const Color& c) {
        std::vector<std::pair<float, float>> corners;
        corners.reserve(pts.size());
        // The flip happens in continuous coordinates: on a canvas 56 high, y = 17 becomes 39.
        for (const P& p : pts) corners.emplace_back(p.x, h_ - p.y);
        canvas_.FillPixels(c, [&corners](float x, float y) { return engine::sdf::Polygon(x, y, corners); });
    }
    void RoundRect(float x, float y, float w, float h, float r, const Color& c) {
        const float cx = x + w / 2, cy = h_ - (y + h / 2);
        canvas_.FillPixels(c, [=](float px, float py) { return engine::sdf::RoundBox(px, py, cx, cy, w / 2, h / 2, r); });
    }
    // Text with its baseline at y, centred on cx (or starting at cx when !centred).
    void Text(const std::string& text, float cx, float baseline, int pixelSize, const Color& c, bool centred, bool bold) {
        // Works in two passes: the first adds up advances and kerning to find the width, the
        // second draws with the same steps, so a centred text really is centred. Without a font
        // nothing is drawn.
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
            // A glyph without pixels, such as a space, draws nothing but still moves the pen
            // below.
            if (g.page >= 0 && g.width > 0 && g.height > 0) {
                const Image& page = font->pageImage(g.page);
                const int sx = int(std::lround(g.uv.x * float(page.width)));
                // The glyph's uv rectangle is measured from the bottom of the page while image
                // rows count from the top. With a page 512 high, uv.y 0.75 and uv height 0.125,
                // the first row is 0.125 * 512 = 64.
                const int sy = int(std::lround((1.0f - g.uv.y - g.uv.height) * float(page.height)));
                const int ox = int(std::lround(pen)) + g.bearingX;
                // bearingY is the rise of the glyph's top above the baseline: baseline 39 and
                // bearingY 22 start it at row 17.
                const int oy = int(std::lround(baseline)) - g.bearingY;
                for (int y = 0; y < g.height; ++y)
                    for (int x = 0; x < g.width; ++x) {
                        if (sx + x >= page.width || sy + y >= page.height || sx + x < 0 || sy + y < 0) continue;
                        const float coverage = float(page.At(sx + x, sy + y).a) / 255.0f;
                        // Pixel rows flip with an extra -1, unlike the shapes' continuous y: row 0
                        // of a canvas 56 high is canvas row 55.
                        canvas_.Cover(ox + x, canvas_.height() - 1 - (oy + y), c, coverage);
                    }
            }
            pen += g.advance;
            if (i + 1 < cps.size()) pen += font->Kerning(cps[i], cps[i + 1], pixelSize);
        }
    }

    Image ToImage() const { return canvas_.ToImage(); }

private:
    float h_;
    engine::ShapePainter canvas_;
};

// Factors above 1 can push a channel past 1, so Cube clamps the result; alpha is left as it is.
Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// The game's cube seen from above at an angle: three faces of 3 x 3 voxels, the top lightest,
// with thin seams between the voxels. (cx, cy) is the cube's centre, s half its height.
void Cube(Painter& p, float cx, float cy, float s, const Color& base) {
    // For s = 130 the half width is about 112.6, so the cube is 260 high and about 225 wide.
    const float dx = s * 0.866f;  // cos 30 degrees
    const P top{cx, cy - s}, left{cx - dx, cy - s / 2}, centre{cx, cy};
    const P bottomLeft{cx - dx, cy + s / 2}, bottomRight{cx + dx, cy + s / 2}, bottom{cx, cy + s};
    const Color faces[3] = {Shade(base, 1.15f), base, Shade(base, 0.78f)};
    // Each face as an origin and two edge vectors, cut into 3 x 3 cells with a seam.
    struct Face {
        P o, u, v;
    };
    // The order matches faces: top, left, right. The fourth corner of each face is o + u + v; for
    // the top face that gives (cx + dx, cy - s / 2), which has no name above.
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
                // The seam is taken off both sides of a cell: the first runs from 0.0167 to 0.3167
                // and the next starts at 0.35, a gap of a tenth of a cell.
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
        // The radius is half the height, which makes the pill's ends half circles.
        p.RoundRect(0, 0, 180, 56, 28, {1, 1, 1, 0.82f});
        Cube(p, 32, 28, 17, SceneColors::kAccent);
        // Not centred, so 58 is the left edge of the text; the cube ends near x = 46.7.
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
