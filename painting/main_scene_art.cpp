/*
 * Draws the scene's buttons, icons and textures by stacking signed-distance shapes on a square
 * canvas, in coordinates from 0 to 1 with y growing upwards. A shape function is negative inside
 * its outline, so the smaller of two distances joins shapes and the larger of one and a negated
 * other cuts a hole. Layers are painted in call order, each over the ones before it. Pictures
 * without parameters are drawn on first request and then shared from a static pointer, while the
 * two outlines sized by the caller are drawn afresh on each call.
 */
#include "painting/main_scene_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/texture.h"
#include "engine/ui/shape_painter.h"
#include "engine/ui/sprite.h"

namespace kiln {

namespace {

using engine::Color;

using engine::ShapePainter;
using namespace engine::sdf;

constexpr Color kShadow{0.1f, 0.12f, 0.2f, 0.22f};

// A check mark centred at (cx, cy), `s` across.
float Check(float x, float y, float cx, float cy, float s, float w) {
    // Both strokes meet at the low corner, so the union has no gap. The centre lines span 0.74 of
    // s, from -0.36 to +0.38. The stroke width w is not scaled by s, so a larger mark needs a
    // larger w from its caller.
    return std::min(Segment(x, y, cx - 0.36f * s, cy + 0.02f * s, cx - 0.1f * s, cy - 0.24f * s, w),
                    Segment(x, y, cx - 0.1f * s, cy - 0.24f * s, cx + 0.38f * s, cy + 0.26f * s, w));
}

// The slot is the caller's function-local static, so draw runs only while it is empty. The static
// keeps its own reference, and the sprite therefore outlives the callers that drop theirs.
std::shared_ptr<engine::Sprite> Cached(std::shared_ptr<engine::Sprite>& slot, const std::function<ShapePainter()>& draw) {
    if (!slot) slot = draw().Sprite();
    return slot;
}

ShapePainter PaletteIcon(const Color& body, const Color& dots) {
    ShapePainter c(92);
    // The hole's far edge lies about 0.29 from the centre, inside the 0.40 body, so it stays a
    // closed hole and does not notch the rim.
    c.Fill(body, [](float x, float y) {
        // A round palette with a thumb hole.
        return std::max(Circle(x, y, 0.5f, 0.5f, 0.40f), -Circle(x, y, 0.63f, 0.33f, 0.08f));
    });
    const Color colours[4] = {{0.98f, 0.42f, 0.42f, 1}, {0.99f, 0.80f, 0.30f, 1}, {0.35f, 0.78f, 0.55f, 1}, {0.35f, 0.58f, 0.95f, 1}};
    const float spots[4][2] = {{0.32f, 0.55f}, {0.42f, 0.72f}, {0.60f, 0.74f}, {0.72f, 0.58f}};
    for (int i = 0; i < 4; ++i) {
        // An alpha of zero in dots is the signal to use the four built-in colours; any visible
        // colour paints all the dots alike.
        const Color col = dots.a > 0 ? dots : colours[i];
        const float sx = spots[i][0], sy = spots[i][1];
        c.Fill(col, [sx, sy](float x, float y) { return Circle(x, y, sx, sy, 0.075f); });
    }
    return c;
}

ShapePainter Magnifier(bool plus) {
    ShapePainter c(128);
    const Color ink = SceneColors::kInk;
    c.Fill(ink, [](float x, float y) { return engine::sdf::Ring(x, y, 0.44f, 0.56f, 0.24f, 0.07f); });
    // The handle starts about 0.255 from the lens centre, within the ring's band of 0.205 to
    // 0.275, so the two join without poking into the glass. Moving or resizing the lens means
    // moving this point too.
    c.Fill(ink, [](float x, float y) { return Segment(x, y, 0.62f, 0.38f, 0.80f, 0.20f, 0.09f); });
    c.Fill(ink, [](float x, float y) { return Segment(x, y, 0.33f, 0.56f, 0.55f, 0.56f, 0.06f); });
    // The upright has the same length and midpoint as the bar above, which alone makes the minus
    // sign.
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
        ShapePainter c(160);
        // The shadow goes first so that the face covers its middle. It is slightly smaller than
        // the face but sits 0.03 lower, so it shows mainly along the bottom edge.
        c.Soft(kShadow, 14, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.47f, 0.42f, 0.42f, 0.2f); });
        c.Fill(SceneColors::kPanel, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.5f, 0.44f, 0.44f, 0.22f); });
        // The two head strokes share the tip at (0.41, 0.50). The shaft starts a little to the
        // right of it, which keeps its end from blunting the point.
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
        ShapePainter c(160);
        c.Soft(kShadow, 14, [](float x, float y) { return Circle(x, y, 0.5f, 0.47f, 0.41f); });
        c.Fill(SceneColors::kAccent, [](float x, float y) { return Circle(x, y, 0.5f, 0.5f, 0.43f); });
        c.Fill(SceneColors::kPanel, [](float x, float y) { return Check(x, y, 0.5f, 0.5f, 0.54f, 0.09f); });
        return c;
    });
}

std::shared_ptr<engine::Sprite> SceneArt::OkAllPainted() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        ShapePainter c(160);
        c.Soft(kShadow, 14, [](float x, float y) { return Circle(x, y, 0.5f, 0.47f, 0.41f); });
        c.Fill(SceneColors::kDone, [](float x, float y) { return Circle(x, y, 0.5f, 0.5f, 0.43f); });
        // This translucent ring must follow the disc it lightens. Its radius of 0.37 keeps it
        // inside the disc's 0.43 edge.
        c.Fill({1, 1, 1, 0.35f}, [](float x, float y) { return engine::sdf::Ring(x, y, 0.5f, 0.5f, 0.37f, 0.025f); });
        c.Fill(SceneColors::kPanel, [](float x, float y) { return Check(x, y, 0.5f, 0.5f, 0.54f, 0.1f); });
        return c;
    });
}

std::shared_ptr<engine::Sprite> SceneArt::CheckMark() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        ShapePainter c(96);
        // Pure white lets a tint come through unchanged. The mark nearly fills its canvas, with
        // centre lines from x = 0.176 to 0.842, leaving room for the thick stroke.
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
    // The transparent dots argument selects the coloured spots, so the closed icon is a grey
    // palette with four colours on it.
    return Cached(s, [] { return PaletteIcon({0.85f, 0.86f, 0.89f, 1}, {0, 0, 0, 0}); });
}

std::shared_ptr<engine::Sprite> SceneArt::ResetColor() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        ShapePainter c(120);
        c.Fill(SceneColors::kInk, [](float x, float y) { return engine::sdf::Ring(x, y, 0.5f, 0.5f, 0.30f, 0.07f); });
        // The slash ends about 0.297 from the centre, on the ring's 0.30 midline, so its tips
        // merge with the band.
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
        ShapePainter c(128);
        const Color ink = SceneColors::kInk;
        c.Fill(ink, [](float x, float y) { return Arc(x, y, 0.5f, 0.5f, 0.28f, 0.5f, 3.0f, 0.07f); });
        // This arc is the first one turned by half a turn: 0.5 and 3.0 radians plus 3.14. The
        // second arrowhead likewise mirrors the first through the centre, (0.66, 0.80) becoming
        // (0.34, 0.20), so a change to one half needs the same change in the other.
        c.Fill(ink, [](float x, float y) { return Arc(x, y, 0.5f, 0.5f, 0.28f, 3.64f, 6.14f, 0.07f); });
        c.Fill(ink, [](float x, float y) { return Triangle(x, y, 0.66f, 0.80f, 0.84f, 0.66f, 0.66f, 0.58f); });
        c.Fill(ink, [](float x, float y) { return Triangle(x, y, 0.34f, 0.20f, 0.16f, 0.34f, 0.34f, 0.42f); });
        return c;
    });
}

std::shared_ptr<engine::Sprite> SceneArt::Coin() {
    static std::shared_ptr<engine::Sprite> s;
    return Cached(s, [] {
        ShapePainter c(96);
        c.Fill(SceneColors::kCoin, [](float x, float y) { return Circle(x, y, 0.5f, 0.5f, 0.48f); });
        c.Fill({0.93f, 0.62f, 0.12f, 1}, [](float x, float y) { return engine::sdf::Ring(x, y, 0.5f, 0.5f, 0.34f, 0.06f); });
        c.Fill({1, 0.93f, 0.62f, 1}, [](float x, float y) { return Segment(x, y, 0.5f, 0.36f, 0.5f, 0.64f, 0.08f); });
        return c;
    });
}

std::shared_ptr<engine::Sprite> SceneArt::Ring(int diameter, int width) {
    ShapePainter c(diameter);
    // The radius runs to the middle of the stroke, and one pixel is left free for the anti-aliased
    // outer edge. With diameter 100 and width 10, r is 0.44 and the outer edge lies at 0.49. The
    // diameter must be above zero because it divides both values.
    const float r = 0.5f - float(width) / float(diameter) * 0.5f - 1.0f / float(diameter);
    const float w = float(width) / float(diameter);
    c.Fill({1, 1, 1, 1}, [r, w](float x, float y) { return engine::sdf::Ring(x, y, 0.5f, 0.5f, r, w); });
    return c.Sprite();
}

std::shared_ptr<engine::Sprite> SceneArt::RoundedFrame(int size, int radius, int width) {
    ShapePainter c(size);
    const float w = float(width) / float(size), r = float(radius) / float(size);
    const float half = 0.5f - w * 0.5f - 1.0f / float(size);
    c.Fill({1, 1, 1, 1}, [w, r, half](float x, float y) {
        // Taking the absolute distance turns the filled box into a band centred on its outline.
        // The radius therefore belongs to the midline: radius 20 with width 10 gives an outer
        // corner of 25 and an inner one of 15.
        return std::fabs(RoundBox(x, y, 0.5f, 0.5f, half, half, r)) - w * 0.5f;
    });
    return c.Sprite();
}

std::shared_ptr<engine::Texture2D> SceneArt::PlaneTexture() {
    static std::shared_ptr<engine::Texture2D> t;
    // The same draw-once pattern as Cached, written out because the result is a texture and not a
    // sprite.
    if (!t) {
        ShapePainter p(256);
        // A soft edge 18 pixels deep.
        p.Fade({1, 1, 1, 0.85f}, 18, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.5f, 0.5f, 0.5f, 0.08f); });
        t = p.Texture();
    }
    return t;
}

std::shared_ptr<engine::Texture2D> SceneArt::SoftDot() {
    static std::shared_ptr<engine::Texture2D> t;
    if (!t) {
        // The fade depth of 32 pixels equals the circle's radius on this 64-pixel canvas, so the
        // dot has no flat core. Change the two sizes together.
        ShapePainter p(64);
        // Fading from the middle outwards, squared.
        p.Fade({1, 1, 1, 1}, 32, [](float x, float y) { return Circle(x, y, 0.5f, 0.5f, 0.5f); }, 2);
        t = p.Texture();
    }
    return t;
}

}  // namespace kiln
