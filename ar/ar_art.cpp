/*
 * Draws two icons from line segments given as distance functions on a unit square. Each is painted
 * at its function's first call and kept in a static, so later calls share one sprite. The outlines
 * are unions of strokes, which Min forms from the segments' distances.
 */
#include "ar/ar_art.h"

#include <algorithm>

#include "engine/ui/shape_painter.h"
#include "engine/ui/sprite.h"
#include "shell/ui_style.h"

namespace kiln::ARArt {

using engine::ShapePainter;
using engine::sdf::Segment;

namespace {
constexpr int kSize = 128;
constexpr float kStroke = 0.075f;

// The smallest of several distances is the distance to their union, so one Fill paints all strokes
// in a single pass and overlapping ends are not blended twice.
float Min(std::initializer_list<float> d) { return std::min(d); }
}  // namespace

std::shared_ptr<engine::Sprite> ARIcon() {
    static std::shared_ptr<engine::Sprite> sprite = [] {
        ShapePainter p(kSize);
        const float w = kStroke;
        // The viewfinder's four corners.
        p.Fill(SceneColors::kInk, [w](float x, float y) {
            // Each corner is two strokes of length l that start at the corner itself; the one at
            // (0.1, 0.1) runs to 0.3 along both axes.
            const float a = 0.1f, b = 0.9f, l = 0.2f;
            return Min({Segment(x, y, a, b, a + l, b, w), Segment(x, y, a, b, a, b - l, w), Segment(x, y, b, b, b - l, b, w),
                        Segment(x, y, b, b, b, b - l, w), Segment(x, y, a, a, a + l, a, w), Segment(x, y, a, a, a, a + l, w),
                        Segment(x, y, b, a, b - l, a, w), Segment(x, y, b, a, b, a + l, w)});
        });
        // A cube seen from above a corner.
        p.Fill(SceneColors::kAccent, [w](float x, float y) {
            // The top face is the rhombus (0.5, 0.74), (0.72, 0.6), (0.5, 0.46), (0.28, 0.6).
            // Three uprights drop 0.3 from its lower corners, and two strokes join their feet.
            const float cx = 0.5f, top = 0.74f, mid = 0.6f, low = 0.3f, side = 0.22f, bottom = 0.16f;
            return Min({Segment(x, y, cx, top, cx + side, mid, w), Segment(x, y, cx + side, mid, cx, mid - 0.14f, w),
                        Segment(x, y, cx, mid - 0.14f, cx - side, mid, w), Segment(x, y, cx - side, mid, cx, top, w),
                        Segment(x, y, cx - side, mid, cx - side, low, w), Segment(x, y, cx + side, mid, cx + side, low, w),
                        Segment(x, y, cx, mid - 0.14f, cx, bottom + 0.0f, w), Segment(x, y, cx - side, low, cx, bottom, w),
                        Segment(x, y, cx + side, low, cx, bottom, w)});
        });
        return p.Sprite();
    }();
    return sprite;
}

std::shared_ptr<engine::Sprite> BackIcon() {
    static std::shared_ptr<engine::Sprite> sprite = [] {
        ShapePainter p(kSize);
        const float w = kStroke * 1.3f;
        p.Fill(SceneColors::kInk, [w](float x, float y) {
            return Min({Segment(x, y, 0.22f, 0.5f, 0.8f, 0.5f, w), Segment(x, y, 0.22f, 0.5f, 0.48f, 0.76f, w),
                        Segment(x, y, 0.22f, 0.5f, 0.48f, 0.24f, w)});
        });
        return p.Sprite();
    }();
    return sprite;
}

}  // namespace kiln::ARArt
