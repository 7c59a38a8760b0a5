#pragma once
// Pictures drawn in code: a square canvas painted in layers of anti-aliased shapes, each given
// by its signed distance (in units of the picture's width, y up, negative inside), and the
// distance functions of the shapes the game's icons are made of.
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {
class Sprite;
}

namespace kiln::sdf {

using Distance = std::function<float(float x, float y)>;

class Painter {
public:
    explicit Painter(int size);
    int size() const { return size_; }
    // Lays a shape over what is there.
    void Fill(const engine::Color& c, const Distance& distance);
    // A soft shape: full inside, fading out over `blur` pixels around its edge.
    void Soft(const engine::Color& c, float blur, const Distance& distance);
    // Every pixel turned to its grey value, a little lighter.
    void Grey();
    // The picture as a sprite (with nine-slice borders when given).
    std::shared_ptr<engine::Sprite> Sprite(engine::Vector4 border = {}) const;

private:
    int size_;
    std::vector<engine::Color> px_;  // premultiplied, bottom row first
};

float Circle(float x, float y, float cx, float cy, float r);
float Ring(float x, float y, float cx, float cy, float r, float w);
// A stroke from a to b of width w with round caps.
float Segment(float x, float y, float ax, float ay, float bx, float by, float w);
float RoundBox(float x, float y, float cx, float cy, float hx, float hy, float r);
// A five-pointed star of outer radius r; rf (0..1) sets how deep the points are cut.
float Star5(float x, float y, float cx, float cy, float r, float rf);
// A convex quadrilateral, corners (x, y) counter-clockwise.
float Quad(float x, float y, const float (&corners)[8]);
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy);

}  // namespace kiln::sdf
