#pragma once
// Pictures drawn in code: a canvas painted in layers of anti-aliased shapes, each given by its
// signed distance (negative inside), and the distance functions of the shapes pictures are made
// of. Every code-drawn picture (icons, button faces, rounded rectangles, shadows, stamps) goes
// through this one rasteriser.
//
//   ShapePainter p(128);
//   p.Fill(ink, [](float x, float y) { return sdf::Circle(x, y, 0.5f, 0.5f, 0.4f); });
//   auto sprite = p.Sprite();
//
// Fill and Soft take distances in units of the picture's width (0..1 across, y up); FillPixels
// and SoftPixels take them in pixels, measured from the bottom-left corner (pixel centres at
// half-integers).
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/io/image.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Sprite;
class Texture2D;

class ShapePainter {
public:
    using Distance = std::function<float(float x, float y)>;

    explicit ShapePainter(int size) : ShapePainter(size, size) {}
    ShapePainter(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    int size() const { return width_; }

    // Lays a shape over what is there, its edge anti-aliased over one pixel.
    void Fill(const Color& c, const Distance& distance);
    void FillPixels(const Color& c, const Distance& distance);
    // A soft shape: full inside, fading out over `blur` pixels centred on its edge.
    void Soft(const Color& c, float blur, const Distance& distance);
    void SoftPixels(const Color& c, float blur, const Distance& distance);
    // A shape that fades in from nothing at its edge to full `width` pixels inside, the fade
    // raised to `power`.
    void Fade(const Color& c, float width, const Distance& distance, float power = 1);
    // Lays `c` over one pixel (row 0 at the bottom) with the given coverage (0..1).
    void Cover(int x, int y, const Color& c, float coverage);
    // Every pixel turned to its grey value, a little lighter.
    void Grey();

    // The colour at a pixel (row 0 at the bottom), straight alpha.
    Color At(int x, int y) const;
    // The picture as texture pixels (row 0 at the bottom), as an image (top row first), as a
    // texture, or as a sprite (with nine-slice borders when given).
    std::vector<Color32> Pixels() const;
    Image ToImage() const;
    std::shared_ptr<Texture2D> Texture() const;
    std::shared_ptr<engine::Sprite> Sprite(Vector4 border = {}) const;

private:
    // Lays `c` over every pixel by the coverage `cover(d)` of its signed distance `d` in pixels.
    template <typename Cover>
    void Layer(const Color& c, bool unitSpace, const Distance& distance, Cover cover);

    int width_, height_;
    std::vector<Color> px_;  // premultiplied, bottom row first
};

// Distance functions. Points and sizes are in whatever units the caller draws in.
namespace sdf {

float Circle(float x, float y, float cx, float cy, float r);
// A circle's outline of radius r and width w.
float Ring(float x, float y, float cx, float cy, float r, float w);
// A stroke from a to b of width w with round caps.
float Segment(float x, float y, float ax, float ay, float bx, float by, float w);
// A box of half extents (hx, hy) with corners of radius r.
float RoundBox(float x, float y, float cx, float cy, float hx, float hy, float r);
// An arc of radius r from angle a0 to a1 (radians, counter-clockwise), stroke width w, with
// round ends.
float Arc(float x, float y, float cx, float cy, float r, float a0, float a1, float w);
// A five-pointed star of outer radius r; rf (0..1) sets how deep the points are cut.
float Star5(float x, float y, float cx, float cy, float r, float rf);
// A convex quadrilateral, corners (x, y) counter-clockwise; outside, the distance to the
// farthest edge line (exact along the edges, a little short near the corners).
float Quad(float x, float y, const float (&corners)[8]);
// A filled triangle, its corners in either order.
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy);
// A convex polygon, corners in either order; exact inside and outside.
float Polygon(float x, float y, const std::vector<std::pair<float, float>>& corners);

}  // namespace sdf

}  // namespace engine
