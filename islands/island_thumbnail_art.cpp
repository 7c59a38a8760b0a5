/*
 * Paints the thumbnail bar's cards and badges in code and hands them out as sprites by path. Load
 * splits the path into numbers and passes them to Card or Badge, which check them, draw the
 * picture at the first request and keep it in a static table. Later requests get the same sprite,
 * so a change to one shows wherever it is used. The tables have no lock, so calls must not overlap
 * on several threads. Drawing works in pixels with y growing upwards.
 */
#include "islands/island_thumbnail_art.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/shape_painter.h"
#include "engine/ui/sprite.h"
#include "shell/ui_style.h"

namespace kiln {

namespace {

using engine::Color;
using engine::ShapePainter;
using namespace engine::sdf;

// Sizes the tables and limits the numbers Load accepts. Another island also needs its entry in
// kLooks, and since Digit reads one character, Load cannot reach an index above 9.
constexpr int kIslands = 2;
constexpr int kStates = 3;
const Color kShade{0.10f, 0.12f, 0.20f, 0.22f};
const Color kGrassLight{0.55f, 0.80f, 0.42f, 1};
const Color kGrassDark{0.45f, 0.72f, 0.36f, 1};
const Color kEarthLeft{0.72f, 0.55f, 0.38f, 1};
const Color kEarthRight{0.60f, 0.44f, 0.30f, 1};
const Color kWater{0.45f, 0.74f, 0.92f, 1};
const Color kTrunk{0.50f, 0.36f, 0.24f, 1};
const Color kLeaves{0.22f, 0.58f, 0.30f, 1};
const Color kLockedCard{0.90f, 0.91f, 0.93f, 1};
const Color kLock{0.42f, 0.44f, 0.50f, 1};
const Color kNewBadge{0.93f, 0.33f, 0.31f, 1};

// How each island looks from above: its side of areas, how wide it is drawn (of the card), and
// what stands on it.
struct IslandLook {
    int areas;
    float halfWidth;
    bool pond;
    int trees;
};
constexpr IslandLook kLooks[kIslands] = {{3, 0.31f, false, 1}, {4, 0.36f, true, 2}};

struct Point {
    float x, y;
};

// The island's top diamond seen from above at an angle: grid point (u, v), both 0..1, from the
// near corner along its right and left edges.
struct Diamond {
    Point near, right, left;
    // At(0, 0) is the near corner, At(1, 0) the right, At(0, 1) the left and At(1, 1) the far one.
    // Equal steps in u or v give equal lengths on the picture.
    Point At(float u, float v) const {
        return {near.x + u * (right.x - near.x) + v * (left.x - near.x), near.y + u * (right.y - near.y) + v * (left.y - near.y)};
    }
};

float QuadAt(float x, float y, Point a, Point b, Point c, Point d) {
    const float corners[8] = {a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y};
    return Quad(x, y, corners);
}

// The ground of island `look` centred at (cx, cy) in a picture `size` pixels wide.
void DrawIsland(ShapePainter& p, const IslandLook& look, float cx, float cy, float size) {
    // Everything scales with the picture: at 100 pixels the first look gets w = 31, h = 16.12 and
    // an earth edge 9 deep.
    const float w = look.halfWidth * size, h = w * 0.52f, depth = 0.09f * size;
    const Point top{cx, cy + h}, right{cx + w, cy}, bottom{cx, cy - h}, left{cx - w, cy};
    const Point rightLow{right.x, right.y - depth}, bottomLow{bottom.x, bottom.y - depth}, leftLow{left.x, left.y - depth};
    p.FillPixels(kEarthLeft, [&](float x, float y) { return QuadAt(x, y, left, leftLow, bottomLow, bottom); });
    p.FillPixels(kEarthRight, [&](float x, float y) { return QuadAt(x, y, bottom, bottomLow, rightLow, right); });
    p.FillPixels(kGrassLight, [&](float x, float y) { return QuadAt(x, y, bottom, right, top, left); });
    // The areas as a checker of two greens.
    const Diamond d{bottom, right, left};
    const float n = float(look.areas);
    for (int i = 0; i < look.areas; ++i)
        for (int j = 0; j < look.areas; ++j) {
            // Only the odd fields are painted, since the light green already covers the whole top.
            // With 3 areas a side, 4 of the 9 turn dark.
            if ((i + j) % 2 == 0) continue;
            const Point a = d.At(float(i) / n, float(j) / n), b = d.At(float(i + 1) / n, float(j) / n);
            const Point c = d.At(float(i + 1) / n, float(j + 1) / n), e = d.At(float(i) / n, float(j + 1) / n);
            p.FillPixels(kGrassDark, [&](float x, float y) { return QuadAt(x, y, a, b, c, e); });
        }
    if (look.pond) {
        const Point a = d.At(0.62f, 0.12f), b = d.At(0.88f, 0.12f), c = d.At(0.88f, 0.38f), e = d.At(0.62f, 0.38f);
        // Taking 1.5 off the distance widens the pond by that many pixels and softens its corners.
        p.FillPixels(kWater, [&](float x, float y) { return QuadAt(x, y, a, b, c, e) - 1.5f; });
    }
    // There are two places, so a look must not ask for more than two trees.
    const Point spots[2] = {d.At(0.22f, 0.70f), d.At(0.72f, 0.78f)};
    for (int t = 0; t < look.trees; ++t) {
        const Point s = spots[t];
        const float r = 0.055f * size;
        p.FillPixels(kTrunk, [&](float x, float y) { return Segment(x, y, s.x, s.y, s.x, s.y + 1.2f * r, 0.45f * r); });
        p.FillPixels(kLeaves, [&](float x, float y) { return Circle(x, y, s.x, s.y + 1.9f * r, r); });
    }
}

// A card of `size` pixels: a rounded face over its soft shadow, with the island drawn on it.
std::shared_ptr<engine::Sprite> DrawCard(int islandIndex, int state) {
    const int size = state == 1 ? IslandThumbnailArt::kSelectedCardSize : IslandThumbnailArt::kCardSize;
    // Margin and corner radius are fixed in pixels, so they stay the same on the selected card
    // while the island grows with it.
    const float s = float(size), half = s / 2, margin = 14, radius = 38;
    ShapePainter p(size);
    // The shadow's centre lies 7 pixels below that of the face, so it shows mainly along the lower
    // edge.
    p.SoftPixels(kShade, 16, [&](float x, float y) { return RoundBox(x, y, half, half - 5, half - margin, half - margin, radius); });
    // The corner radius shrinks with the box to keep nested outlines parallel: inset 9 turns 38
    // into 29. A negative inset enlarges the box, which is how the edge of an unselected card is
    // made.
    auto face = [&](float inset) {
        return [=](float x, float y) {
            return RoundBox(x, y, half, half + 2, half - margin - inset, half - margin - inset, std::max(4.0f, radius - inset));
        };
    };
    if (state == 1) {
        p.FillPixels(SceneColors::kAccent, face(0));
        // The smaller panel box covers all of the accent box but a frame 9 pixels wide.
        p.FillPixels(SceneColors::kPanel, face(9));
    } else {
        p.FillPixels(UiStyle::kEdge, face(-UiStyle::kEdgeWidth));
        p.FillPixels(state == 2 ? kLockedCard : SceneColors::kPanel, face(0));
    }
    DrawIsland(p, kLooks[islandIndex], half, half + 8, s);
    if (state == 2) {
        // Must come after the island and before the lock, so that the lock keeps its own colours.
        p.Grey();
        // A lock in the card's lower right corner.
        const float lx = s - margin - 36, ly = margin + 34;
        p.FillPixels(SceneColors::kPanel, [&](float x, float y) { return Circle(x, y, lx, ly + 4, 27); });
        p.FillPixels(kLock, [&](float x, float y) { return Arc(x, y, lx, ly + 10, 9, 0, 3.14159265f, 5); });
        p.FillPixels(kLock, [&](float x, float y) { return Segment(x, y, lx - 9, ly + 10, lx - 9, ly + 6, 5); });
        p.FillPixels(kLock, [&](float x, float y) { return Segment(x, y, lx + 9, ly + 10, lx + 9, ly + 6, 5); });
        p.FillPixels(kLock, [&](float x, float y) { return RoundBox(x, y, lx, ly - 2, 15, 11, 4); });
    }
    auto sprite = p.Sprite();
    sprite->name = "IslandThumbnail/" + std::to_string(islandIndex) + "_" + std::to_string(state);
    return sprite;
}

std::shared_ptr<engine::Sprite> DrawBadge(int state) {
    const float w = float(IslandThumbnailArt::kBadgeWidth), h = float(IslandThumbnailArt::kBadgeHeight);
    ShapePainter p(IslandThumbnailArt::kBadgeWidth, IslandThumbnailArt::kBadgeHeight);
    p.FillPixels(state == 2 ? SceneColors::kMuted : kNewBadge,
                 [&](float x, float y) { return RoundBox(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 1); });
    auto sprite = p.Sprite();
    sprite->name = "IslandThumbnail/" + std::to_string(state);
    return sprite;
}

// The whole part of `text` when it is a single digit in 0..max; else -1.
int Digit(std::string_view text, int max) {
    return text.size() == 1 && text[0] >= '0' && text[0] <= char('0' + max) ? text[0] - '0' : -1;
}

}  // namespace

std::shared_ptr<engine::Sprite> IslandThumbnailArt::Card(int islandIndex, int state) {
    static std::array<std::shared_ptr<engine::Sprite>, kIslands * kStates> cards;
    if (islandIndex < 0 || islandIndex >= kIslands || state < 0 || state >= kStates) return nullptr;
    // The range check above has to come first. States of one island lie side by side: island 1 in
    // state 2 is slot 1 * 3 + 2 = 5, the last of six.
    auto& slot = cards[size_t(islandIndex * kStates + state)];
    if (!slot) slot = DrawCard(islandIndex, state);
    return slot;
}

std::shared_ptr<engine::Sprite> IslandThumbnailArt::Badge(int state) {
    static std::array<std::shared_ptr<engine::Sprite>, kStates> badges;
    // State 1 shows no badge, so its slot stays empty and asking for it gives null.
    if (state != 0 && state != 2) return nullptr;
    auto& slot = badges[size_t(state)];
    if (!slot) slot = DrawBadge(state);
    return slot;
}

std::shared_ptr<engine::Sprite> IslandThumbnailArt::Load(std::string_view path) {
    constexpr std::string_view prefix = "IslandThumbnail/";
    std::shared_ptr<engine::Sprite> sprite;
    if (path.substr(0, prefix.size()) == prefix) {
        const std::string_view rest = path.substr(prefix.size());
        const size_t cut = rest.find('_');
        // Without an underscore the rest names a badge, as in "IslandThumbnail/2";
        // "IslandThumbnail/1_2" becomes Card(1, 2). A part that is no valid digit arrives as -1,
        // which both functions answer with null, so it ends in the same error as an unknown
        // prefix.
        if (cut == std::string_view::npos) sprite = Badge(Digit(rest, kStates - 1));
        else sprite = Card(Digit(rest.substr(0, cut), kIslands - 1), Digit(rest.substr(cut + 1), kStates - 1));
    }
    if (!sprite) engine::Log::Error("IslandThumbnailArt: no sprite resource '" + std::string(path) + "'");
    return sprite;
}

}  // namespace kiln
