/*
 * Draws small icons from signed distance functions and keeps one finished sprite of each. Every
 * public function owns a static slot and hands it to Once with a drawing lambda, which runs on the
 * first call; later calls return the stored sprite. Coordinates are fractions of the picture with
 * y growing upwards, and a negative distance lies inside the shape. Within the lambdas std::min
 * joins shapes, std::max keeps their overlap, and fabs(d) - t turns a solid shape into an outline
 * reaching t to either side of its edge. Later fills cover earlier ones, so the order of the Fill
 * calls matters.
 */
#include "painting/completion_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/ui/shape_painter.h"
#include "engine/ui/sprite.h"
#include "painting/main_scene_art.h"

namespace kiln::CompletionArt {

namespace {

using engine::Color;
using engine::ShapePainter;
using namespace engine::sdf;

constexpr Color kInk = SceneColors::kInk;

// The slot belongs to the caller and must be static, or the picture would be redrawn on each call.
// All callers share one sprite object, so a change made to it shows wherever it is used. The size
// counts only while the slot is empty.
std::shared_ptr<engine::Sprite> Once(std::shared_ptr<engine::Sprite>& slot, const std::function<void(ShapePainter&)>& draw,
                                     int size = 128) {
    if (!slot) {
        ShapePainter p(size);
        draw(p);
        slot = p.Sprite();
    }
    return slot;
}

}  // namespace

std::shared_ptr<engine::Sprite> Save() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [](ShapePainter& p) {
        const float w = 0.085f;
        p.Fill(kInk, [w](float x, float y) { return Segment(x, y, 0.5f, 0.82f, 0.5f, 0.40f, w); });
        // The two strokes meet at the tip (0.5, 0.36) and rise 0.17 over a width of 0.17, a 45
        // degree head. The shaft stops at 0.40, close enough for its thickness to merge with the
        // tip.
        p.Fill(kInk, [w](float x, float y) {
            return std::min(Segment(x, y, 0.5f, 0.36f, 0.33f, 0.53f, w), Segment(x, y, 0.5f, 0.36f, 0.67f, 0.53f, w));
        });
        p.Fill(kInk, [w](float x, float y) {
            return std::min({Segment(x, y, 0.18f, 0.34f, 0.18f, 0.18f, w), Segment(x, y, 0.18f, 0.18f, 0.82f, 0.18f, w),
                             Segment(x, y, 0.82f, 0.18f, 0.82f, 0.34f, w)});
        });
    });
}

std::shared_ptr<engine::Sprite> Share() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [](ShapePainter& p) {
        const float w = 0.07f;
        p.Fill(kInk, [w](float x, float y) {
            return std::min(Segment(x, y, 0.30f, 0.50f, 0.70f, 0.74f, w), Segment(x, y, 0.30f, 0.50f, 0.70f, 0.26f, w));
        });
        for (auto centre : {std::pair{0.28f, 0.5f}, std::pair{0.72f, 0.76f}, std::pair{0.72f, 0.24f}}) {
            float cx = centre.first, cy = centre.second;  // named copies: lambdas take them by value
            p.Fill(kInk, [cx, cy](float x, float y) { return Circle(x, y, cx, cy, 0.12f); });
        }
    });
}

std::shared_ptr<engine::Sprite> CopyTags() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [](ShapePainter& p) {
        p.Fill(kInk, [](float x, float y) { return std::fabs(RoundBox(x, y, 0.42f, 0.58f, 0.22f, 0.24f, 0.06f)) - 0.035f; });
        // The white page has to come between the two outlines: it hides the part of the rear page
        // that the front one covers. It reaches 0.24 sideways from its centre, less than the front
        // outline's outer edge at 0.22 + 0.035 = 0.255, so no white shows outside the ink.
        p.Fill(Color::white(), [](float x, float y) { return RoundBox(x, y, 0.58f, 0.42f, 0.24f, 0.26f, 0.07f); });
        p.Fill(kInk, [](float x, float y) { return std::fabs(RoundBox(x, y, 0.58f, 0.42f, 0.22f, 0.24f, 0.06f)) - 0.035f; });
        p.Fill(kInk, [](float x, float y) {
            // A hash sign: two upright strokes, each leaning 0.04 to the right on the way up,
            // crossed by two level ones.
            return std::min({Segment(x, y, 0.50f, 0.30f, 0.54f, 0.56f, 0.04f), Segment(x, y, 0.60f, 0.30f, 0.64f, 0.56f, 0.04f),
                             Segment(x, y, 0.45f, 0.48f, 0.70f, 0.48f, 0.04f), Segment(x, y, 0.44f, 0.38f, 0.69f, 0.38f, 0.04f)});
        });
    });
}

std::shared_ptr<engine::Sprite> Home() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [](ShapePainter& p) {
        p.Fill(kInk, [](float x, float y) {
            return std::min(Segment(x, y, 0.16f, 0.50f, 0.50f, 0.82f, 0.085f), Segment(x, y, 0.50f, 0.82f, 0.84f, 0.50f, 0.085f));
        });
        p.Fill(kInk, [](float x, float y) {
            const float body = std::fabs(RoundBox(x, y, 0.5f, 0.36f, 0.25f, 0.20f, 0.04f)) - 0.04f;
            // A distance of 1 counts as outside, so nothing of the frame is drawn above 0.55. Its
            // top edge is centred on 0.36 + 0.20 = 0.56 and would otherwise show at full thickness
            // as a bar below the roof.
            return y > 0.55f ? 1.0f : body;
        });
        p.Fill(kInk, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.26f, 0.07f, 0.10f, 0.03f); });
    });
}

std::shared_ptr<engine::Sprite> Next() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [](ShapePainter& p) {
        // Subtracting 0.02 grows the triangle by that much on all sides and rounds its corners.
        p.Fill(Color::white(), [](float x, float y) { return Triangle(x, y, 0.36f, 0.24f, 0.36f, 0.76f, 0.78f, 0.5f) - 0.02f; });
    });
}

std::shared_ptr<engine::Sprite> Island() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [](ShapePainter& p) {
        p.Fill({0.45f, 0.78f, 0.95f, 1}, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.20f, 0.42f, 0.07f, 0.07f); });
        // The term 0.24 - y is positive below y = 0.24, so the maximum keeps just the cap of the
        // circle above that height, up to 0.10 + 0.34 = 0.44. The sea ends at 0.27, so the two
        // overlap and no gap opens between them.
        p.Fill({0.98f, 0.84f, 0.52f, 1}, [](float x, float y) { return std::max(Circle(x, y, 0.5f, 0.10f, 0.34f), 0.24f - y); });
        p.Fill({0.55f, 0.40f, 0.28f, 1}, [](float x, float y) { return Segment(x, y, 0.48f, 0.28f, 0.56f, 0.66f, 0.06f); });
        const Color leaf{0.30f, 0.70f, 0.42f, 1};
        p.Fill(leaf, [](float x, float y) {
            return std::min({Segment(x, y, 0.56f, 0.68f, 0.30f, 0.62f, 0.08f), Segment(x, y, 0.56f, 0.68f, 0.82f, 0.60f, 0.08f),
                             Segment(x, y, 0.56f, 0.68f, 0.40f, 0.84f, 0.08f), Segment(x, y, 0.56f, 0.68f, 0.74f, 0.84f, 0.08f)});
        });
    });
}

std::shared_ptr<engine::Sprite> Gift() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [](ShapePainter& p) {
        const Color red{0.93f, 0.30f, 0.28f, 1}, gold{1.0f, 0.80f, 0.30f, 1};
        p.Fill(red, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.36f, 0.30f, 0.22f, 0.05f); });
        p.Fill({0.85f, 0.22f, 0.22f, 1}, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.62f, 0.36f, 0.08f, 0.04f); });
        // The ribbon is filled after the box and the lid because it crosses both.
        p.Fill(gold, [](float x, float y) {
            return std::min(RoundBox(x, y, 0.5f, 0.44f, 0.06f, 0.32f, 0.02f), RoundBox(x, y, 0.5f, 0.62f, 0.36f, 0.035f, 0.02f));
        });
        p.Fill(gold, [](float x, float y) {
            return std::min(Ring(x, y, 0.40f, 0.76f, 0.08f, 0.05f), Ring(x, y, 0.60f, 0.76f, 0.08f, 0.05f));
        });
    });
}

std::shared_ptr<engine::Sprite> Back() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [](ShapePainter& p) {
        p.Fill(kInk, [](float x, float y) {
            return std::min({Segment(x, y, 0.30f, 0.5f, 0.74f, 0.5f, 0.09f), Segment(x, y, 0.30f, 0.5f, 0.50f, 0.70f, 0.09f),
                             Segment(x, y, 0.30f, 0.5f, 0.50f, 0.30f, 0.09f)});
        });
    });
}

std::shared_ptr<engine::Sprite> Camera() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [](ShapePainter& p) {
        // The body with its top bump, the lens ring and its centre.
        p.Fill(kInk, [](float x, float y) {
            // The outline's top edge spans 0.635 to 0.705 and the solid bump 0.65 to 0.75, so they
            // join without a seam.
            return std::min(std::fabs(RoundBox(x, y, 0.5f, 0.45f, 0.32f, 0.22f, 0.06f)) - 0.035f,
                            RoundBox(x, y, 0.5f, 0.70f, 0.11f, 0.05f, 0.03f));
        });
        p.Fill(kInk, [](float x, float y) { return Ring(x, y, 0.5f, 0.45f, 0.12f, 0.035f); });
        p.Fill(kInk, [](float x, float y) { return Circle(x, y, 0.5f, 0.45f, 0.045f); });
    });
}

std::shared_ptr<engine::Sprite> PhotoApp() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [](ShapePainter& p) {
        p.Fill(kInk, [](float x, float y) { return std::fabs(RoundBox(x, y, 0.5f, 0.5f, 0.30f, 0.30f, 0.10f)) - 0.04f; });
        p.Fill(kInk, [](float x, float y) { return Ring(x, y, 0.5f, 0.5f, 0.13f, 0.04f); });
        // The dot's near side is about 0.27 - 0.04 = 0.23 from the centre, while the lens ring
        // ends by 0.13 + 0.04 = 0.17, so the two stay apart.
        p.Fill(kInk, [](float x, float y) { return Circle(x, y, 0.69f, 0.69f, 0.04f); });
    });
}

std::shared_ptr<engine::Sprite> RecordingDot() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(
        s,
        [](ShapePainter& p) {
            // The translucent halo goes first, so that the smaller solid dot covers its middle and
            // only the rim glows. The 64 passed below lowers the resolution, not the proportions.
            p.Soft({0.95f, 0.30f, 0.30f, 0.35f}, 10, [](float x, float y) { return Circle(x, y, 0.5f, 0.5f, 0.34f); });
            p.Fill({0.93f, 0.26f, 0.26f, 1}, [](float x, float y) { return Circle(x, y, 0.5f, 0.5f, 0.26f); });
        },
        64);
}

}  // namespace kiln::CompletionArt
