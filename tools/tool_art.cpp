/*
 * Draws the tool icons and the bubble tail in code, from distance functions filled one over
 * another on a square canvas. Each function keeps its sprite in a static slot, draws it on the
 * first call and returns that same shared sprite afterwards. Positions are fractions of the canvas
 * with y pointing up, and later fills cover earlier ones, so the order of the Fill calls is part
 * of each picture.
 */
#include "tools/tool_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/math/color.h"
#include "engine/ui/shape_painter.h"
#include "engine/ui/sprite.h"
#include "painting/main_scene_art.h"

namespace kiln {

namespace {

using engine::Color;
using engine::ShapePainter;
using namespace engine::sdf;

// A four-pointed spark: in each quadrant two thin triangles from the centre.
float Spark(float x, float y, float cx, float cy, float r) {
    // Taking absolute offsets folds the four quadrants into one, so two triangles are enough. They
    // share the inner corner (k, k), which sets how thin the arms are: r = 0.14 puts it at about
    // 0.031. The smaller of the two distances joins the triangles into one shape.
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
    // The slot holds a reference for the rest of the program, so a change made to the returned
    // sprite shows for every user of it.
    if (!slot) slot = make();
    return slot;
}

}  // namespace

std::shared_ptr<engine::Sprite> ToolArt::Bomb() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        ShapePainter d(128);
        // The fuse, the cap, the round body with a highlight, the spark.
        d.Fill(kMetalDark, [](float x, float y) { return Segment(x, y, 0.62f, 0.68f, 0.72f, 0.80f, 0.05f); });
        d.Fill(kBombBody, [](float x, float y) { return RoundBox(x, y, 0.60f, 0.64f, 0.09f, 0.07f, 0.02f); });
        d.Fill(kBombBody, [](float x, float y) { return Circle(x, y, 0.46f, 0.42f, 0.30f); });
        d.Fill({1, 1, 1, 0.55f}, [](float x, float y) { return Circle(x, y, 0.36f, 0.52f, 0.07f); });
        d.Fill(kFlame, [](float x, float y) { return Spark(x, y, 0.77f, 0.85f, 0.14f); });
        // Shares the spark's centre and must follow it, or the larger flame would cover it.
        d.Fill(kFlameCore, [](float x, float y) { return Circle(x, y, 0.77f, 0.85f, 0.04f); });
        return d.Sprite();
    });
}

std::shared_ptr<engine::Sprite> ToolArt::Bucket() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        ShapePainter d(128);
        // The handle, the pail narrowing downwards, the paint at its rim with a drip.
        d.Fill(kMetalDark, [](float x, float y) { return y < 0.64f ? 1.0f : Ring(x, y, 0.5f, 0.64f, 0.25f, 0.05f); });
        // The pail is 0.40 wide at the bottom and 0.56 at the rim. Its rim at y = 0.64 is also the
        // height of the handle ring's centre; the handle's function returns 1, meaning outside,
        // below that height, so only the upper arch is drawn.
        d.Fill(kMetal, [](float x, float y) {
            return Polygon(x, y, {{0.30f, 0.16f}, {0.70f, 0.16f}, {0.78f, 0.64f}, {0.22f, 0.64f}});
        });
        d.Fill(kMetalDark, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.64f, 0.30f, 0.04f, 0.03f); });
        // Smaller than the dark box at the same centre, which leaves a metal edge showing around
        // the paint.
        d.Fill(kPaintRed, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.64f, 0.26f, 0.025f, 0.02f); });
        d.Fill(kPaintRed, [](float x, float y) { return Segment(x, y, 0.62f, 0.62f, 0.62f, 0.44f, 0.07f); });
        d.Fill(kPaintRed, [](float x, float y) { return Circle(x, y, 0.62f, 0.42f, 0.05f); });
        // Leans with the pail's left wall, and is translucent so the metal shows through.
        d.Fill({1, 1, 1, 0.45f}, [](float x, float y) { return Segment(x, y, 0.34f, 0.24f, 0.30f, 0.52f, 0.04f); });
        return d.Sprite();
    });
}

std::shared_ptr<engine::Sprite> ToolArt::Hint() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        ShapePainter d(128);
        const Color ink = SceneColors::kInk;
        // A magnifier with a spark in its glass.
        d.Fill(ink, [](float x, float y) { return Segment(x, y, 0.60f, 0.40f, 0.80f, 0.18f, 0.11f); });
        d.Fill(ink, [](float x, float y) { return Circle(x, y, 0.42f, 0.58f, 0.27f); });
        // Covers the middle of the ink disc, leaving a frame 0.27 - 0.20 = 0.07 wide. The grip
        // starts about 0.25 from the centre, under that frame, so no gap shows between them.
        d.Fill({0.86f, 0.97f, 0.99f, 1}, [](float x, float y) { return Circle(x, y, 0.42f, 0.58f, 0.20f); });
        d.Fill(kFlame, [](float x, float y) { return Spark(x, y, 0.42f, 0.58f, 0.15f); });
        return d.Sprite();
    });
}

std::shared_ptr<engine::Sprite> ToolArt::BubbleTail() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        ShapePainter d(48);
        // The base lies on the left edge of the canvas without a margin, and the tip points right.
        d.Fill(Color::white(), [](float x, float y) { return Polygon(x, y, {{0.0f, 0.05f}, {0.95f, 0.5f}, {0.0f, 0.95f}}); });
        return d.Sprite();
    });
}

}  // namespace kiln
