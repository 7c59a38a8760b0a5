/*
 * Draws the economy's icons and button faces in code, so no image files are loaded for them. Each
 * getter keeps its sprite in a static slot and goes through Once, which paints on the first
 * request and returns the shared sprite afterwards. Painting stacks shapes in a unit square, each
 * given as a distance function, with later fills covering earlier ones, so the order of the calls
 * is the order of the layers. Load maps resource paths to these getters.
 */
#include "economy/economy_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/shape_painter.h"
#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"

namespace kiln {

namespace {

using engine::Color;
using engine::ShapePainter;
using namespace engine::sdf;

// The slot is the caller's static variable, so the sprite lives as long as the program. If make
// returns null the slot stays empty and the next call tries again.
std::shared_ptr<engine::Sprite> Once(std::shared_ptr<engine::Sprite>& slot, const std::function<std::shared_ptr<engine::Sprite>()>& make) {
    if (!slot) slot = make();
    return slot;
}

const Color kShade{0.1f, 0.12f, 0.2f, 0.18f};

// The shadow goes down first and sits slightly lower than the body, 0.38 against 0.42, as y grows
// upwards. The highlight, neck, fuse and spark follow, each over the one before.
void DrawBomb(ShapePainter& p) {
    p.Soft(kShade, 6, [](float x, float y) { return Circle(x, y, 0.47f, 0.38f, 0.33f); });
    p.Fill({0.22f, 0.24f, 0.33f, 1}, [](float x, float y) { return Circle(x, y, 0.46f, 0.42f, 0.33f); });
    p.Fill({0.36f, 0.39f, 0.50f, 1}, [](float x, float y) { return Circle(x, y, 0.36f, 0.52f, 0.09f); });
    p.Fill({0.22f, 0.24f, 0.33f, 1}, [](float x, float y) { return RoundBox(x, y, 0.64f, 0.70f, 0.07f, 0.06f, 0.02f); });
    p.Fill({0.55f, 0.42f, 0.30f, 1}, [](float x, float y) { return Segment(x, y, 0.68f, 0.75f, 0.78f, 0.85f, 0.035f); });
    p.Fill({1.0f, 0.62f, 0.18f, 1}, [](float x, float y) { return Star5(x, y, 0.80f, 0.87f, 0.10f, 0.45f); });
    p.Fill({1.0f, 0.93f, 0.55f, 1}, [](float x, float y) { return Circle(x, y, 0.80f, 0.87f, 0.035f); });
}

void DrawBucket(ShapePainter& p) {
    // Four corners as x, y pairs: top left, bottom left, bottom right, top right. The top is 0.52
    // wide and the bottom 0.40, which gives the bucket its taper.
    const float body[8] = {0.24f, 0.66f, 0.30f, 0.16f, 0.70f, 0.16f, 0.76f, 0.66f};
    // Adding 0.03 to y before sampling moves the shape down by 0.03, so the shadow shows beneath
    // the body.
    p.Soft(kShade, 6, [&](float x, float y) { return Quad(x, y - -0.03f, body); });
    // The handle is the upper part of a ring: below 0.66 a whole unit is added to the distance,
    // which puts those points outside the shape. It is drawn before the body and rim so that they
    // cover its ends.
    p.Fill({0.45f, 0.50f, 0.60f, 1}, [](float x, float y) { return Ring(x, y, 0.5f, 0.62f, 0.24f, 0.04f) + (y < 0.66f ? 1.0f : 0.0f); });
    p.Fill({0.80f, 0.84f, 0.90f, 1}, [&](float x, float y) { return Quad(x, y, body); });
    p.Fill({0.92f, 0.94f, 0.97f, 1}, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.66f, 0.27f, 0.045f, 0.04f); });
    p.Fill(EconomyColors::kAccent, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.665f, 0.22f, 0.025f, 0.02f); });
    p.Fill(EconomyColors::kAccent, [](float x, float y) {
        // The smaller of two distances is the union of the shapes, so both drips of paint are laid
        // down in one fill.
        return std::min(RoundBox(x, y, 0.40f, 0.56f, 0.035f, 0.10f, 0.035f), RoundBox(x, y, 0.58f, 0.58f, 0.035f, 0.07f, 0.035f));
    });
}

void DrawHint(ShapePainter& p) {
    p.Soft(kShade, 6, [](float x, float y) { return Circle(x, y, 0.44f, 0.52f, 0.26f); });
    p.Fill({0.86f, 0.94f, 0.98f, 1}, [](float x, float y) { return Circle(x, y, 0.43f, 0.57f, 0.22f); });
    p.Fill({0.30f, 0.34f, 0.45f, 1}, [](float x, float y) { return Ring(x, y, 0.43f, 0.57f, 0.22f, 0.07f); });
    // The same cut as for the bucket's handle leaves only the upper left piece of the ring, x up
    // to 0.40 and y from 0.6, as a glint on the glass.
    p.Fill({0.98f, 0.99f, 1.0f, 0.9f}, [](float x, float y) { return Ring(x, y, 0.43f, 0.57f, 0.14f, 0.035f) + (x > 0.40f || y < 0.6f ? 1.0f : 0.0f); });
    p.Fill({0.55f, 0.40f, 0.30f, 1}, [](float x, float y) { return Segment(x, y, 0.60f, 0.40f, 0.78f, 0.20f, 0.10f); });
}

// The dark disc reaches down to 0.02 and the bright one only to 0.08, while at the top the bright
// one reaches higher (0.96 against 0.94). The dark colour therefore shows as a thick edge at the
// bottom.
void DrawCoin(ShapePainter& p) {
    p.Fill(EconomyColors::kCoinDark, [](float x, float y) { return Circle(x, y, 0.5f, 0.48f, 0.46f); });
    p.Fill(EconomyColors::kCoin, [](float x, float y) { return Circle(x, y, 0.5f, 0.52f, 0.44f); });
    p.Fill({0.93f, 0.62f, 0.12f, 1}, [](float x, float y) { return Ring(x, y, 0.5f, 0.52f, 0.32f, 0.05f); });
    p.Fill({1, 0.93f, 0.62f, 1}, [](float x, float y) { return Segment(x, y, 0.5f, 0.38f, 0.5f, 0.66f, 0.09f); });
}

}  // namespace

std::shared_ptr<engine::Sprite> EconomyArt::Coin() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [] {
        ShapePainter p(96);
        DrawCoin(p);
        return p.Sprite();
    });
}

std::shared_ptr<engine::Sprite> EconomyArt::Star() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [] {
        ShapePainter p(128);
        p.Soft(kShade, 8, [](float x, float y) { return Star5(x, y, 0.5f, 0.46f, 0.44f, 0.5f); });
        // Subtracting a constant from the distance grows the star outwards by that amount and
        // rounds its points. The darker star is larger and slightly lower than the yellow one, so
        // it remains visible as an outline.
        p.Fill({0.96f, 0.62f, 0.10f, 1}, [](float x, float y) { return Star5(x, y, 0.5f, 0.49f, 0.45f, 0.5f) - 0.02f; });
        p.Fill(EconomyColors::kStar, [](float x, float y) { return Star5(x, y, 0.5f, 0.50f, 0.40f, 0.5f) - 0.01f; });
        p.Fill({1, 0.93f, 0.6f, 1}, [](float x, float y) { return Circle(x, y, 0.42f, 0.62f, 0.06f); });
        return p.Sprite();
    });
}

std::shared_ptr<engine::Sprite> EconomyArt::StarSlot() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [] {
        ShapePainter p(128);
        // Same centre, size and growth as the dark outline in Star, so a star laid over its slot
        // at equal size covers it.
        p.Fill({0.86f, 0.87f, 0.90f, 1}, [](float x, float y) { return Star5(x, y, 0.5f, 0.49f, 0.45f, 0.5f) - 0.02f; });
        return p.Sprite();
    });
}

std::shared_ptr<engine::Sprite> EconomyArt::Bomb() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [] {
        ShapePainter p(192);
        DrawBomb(p);
        return p.Sprite();
    });
}

std::shared_ptr<engine::Sprite> EconomyArt::Bucket() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [] {
        ShapePainter p(192);
        DrawBucket(p);
        return p.Sprite();
    });
}

std::shared_ptr<engine::Sprite> EconomyArt::Hint() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [] {
        ShapePainter p(192);
        DrawHint(p);
        return p.Sprite();
    });
}

// Colour and grey versions have separate slots, so asking for one never changes the other. An
// index outside 0..3 gives null without a log. These sprites are also separate from those of Coin,
// Bomb, Bucket and Hint, although the drawings are the same.
std::shared_ptr<engine::Sprite> EconomyArt::PropIcon(int index, bool grey) {
    static std::shared_ptr<engine::Sprite> colour[4], greys[4];
    if (index < 0 || index > 3) return nullptr;
    auto& slot = grey ? greys[index] : colour[index];
    return Once(slot, [index, grey] {
        ShapePainter p(index == 0 ? 128 : 192);
        switch (index) {
            case 0: DrawCoin(p); break;
            case 1: DrawBomb(p); break;
            case 2: DrawBucket(p); break;
            default: DrawHint(p); break;
        }
        // Greying comes after the whole drawing so that it affects every layer at once.
        if (grey) p.Grey();
        return p.Sprite();
    });
}

std::shared_ptr<engine::Sprite> EconomyArt::Plus() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [] {
        ShapePainter p(64);
        p.Fill({0.33f, 0.78f, 0.45f, 1}, [](float x, float y) { return Circle(x, y, 0.5f, 0.5f, 0.46f); });
        p.Fill({1, 1, 1, 1}, [](float x, float y) {
            // Two crossing strokes joined by the minimum form the plus; as one fill, their overlap
            // is not painted twice.
            return std::min(Segment(x, y, 0.3f, 0.5f, 0.7f, 0.5f, 0.12f), Segment(x, y, 0.5f, 0.3f, 0.5f, 0.7f, 0.12f));
        });
        return p.Sprite();
    });
}

std::shared_ptr<engine::Sprite> EconomyArt::Close() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [] {
        ShapePainter p(64);
        p.Fill({0.62f, 0.64f, 0.69f, 1}, [](float x, float y) {
            return std::min(Segment(x, y, 0.3f, 0.3f, 0.7f, 0.7f, 0.09f), Segment(x, y, 0.3f, 0.7f, 0.7f, 0.3f, 0.09f));
        });
        return p.Sprite();
    });
}

namespace {

// A pill-shaped button face with a lighter top half, sliced.
std::shared_ptr<engine::Sprite> Pill(const Color& base, const Color& light) {
    ShapePainter p(96);
    // The darkened pill spans 0 to 0.94 in height and the base pill 0.06 to 1, so a dark lip of
    // 0.06, about 6 of the 96 pixels, stays visible at the bottom.
    p.Fill(base * Color(0.85f, 0.85f, 0.85f, 1), [](float x, float y) { return RoundBox(x, y, 0.5f, 0.47f, 0.5f, 0.47f, 0.45f); });
    p.Fill(base, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.53f, 0.5f, 0.47f, 0.45f); });
    p.Fill(light, [](float x, float y) { return RoundBox(x, y, 0.5f, 0.72f, 0.42f, 0.2f, 0.2f); });
    // Borders of 44 leave a middle strip of 96 - 88 = 8 pixels to stretch. The corner radius is
    // 0.45 x 96 = 43.2 pixels, so the round ends fit inside the borders; a larger radius would
    // need larger borders.
    return p.Sprite({44, 44, 44, 44});
}

}  // namespace

// Both button faces share Pill and differ in base colour and in how strong the white sheen is.
std::shared_ptr<engine::Sprite> EconomyArt::GetDoubleButtonBG() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [] { return Pill(EconomyColors::kReward, {1, 1, 1, 0.16f}); });
}

std::shared_ptr<engine::Sprite> EconomyArt::GetButtonBG() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [] { return Pill(EconomyColors::kAccent, {1, 1, 1, 0.14f}); });
}

std::shared_ptr<engine::Sprite> EconomyArt::SoftDot() {
    static std::shared_ptr<engine::Sprite> s;
    return Once(s, [] {
        ShapePainter p(64);
        // A small disc with a wide soft edge, so it fades out instead of ending in a line.
        p.Soft({1, 0.95f, 0.7f, 0.9f}, 26, [](float x, float y) { return Circle(x, y, 0.5f, 0.5f, 0.2f); });
        return p.Sprite();
    });
}

// Paths must match exactly. A path that fits no rule is logged and gives null, so the caller has
// to cope with a missing sprite.
std::shared_ptr<engine::Sprite> EconomyArt::Load(std::string_view path) {
    // Accepts the prefix followed by exactly one digit from 0 to 3: "PropIcon/2" gives 2, while
    // "PropIcon/4" and "PropIcon/12" give -1 and fall through to the error. The length is compared
    // first, so the prefix and the last character can be read without running past the end.
    auto indexAfter = [&](std::string_view prefix) -> int {
        if (path.size() != prefix.size() + 1 || path.substr(0, prefix.size()) != prefix) return -1;
        const char c = path.back();
        return c >= '0' && c <= '3' ? c - '0' : -1;
    };
    if (path == "CoinSystem/GetDoubleButtonBG") return GetDoubleButtonBG();
    if (int i = indexAfter("PropIcon/"); i >= 0) return PropIcon(i, false);
    if (int i = indexAfter("PropGreyIcon/"); i >= 0) return PropIcon(i, true);
    engine::Log::Error("EconomyArt: no sprite resource '" + std::string(path) + "'");
    return nullptr;
}

}  // namespace kiln
