// Headless pixel tests of the interface: canvases reach the screen overlay with their texts,
// images, fills, masks and alpha. (The overlay's own sorting, clipping and blending of raw
// quads are the renderer's tests.)
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/render/render.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"

using namespace engine;

namespace {

// Screen rectangles count from the bottom and image rows from the top, so row 0 here reads the
// last row of the image.
Color32 At(const Image& img, int x, int yFromBottom) { return img.At(x, img.height - 1 - yFromBottom); }

// Compares red, green and blue, each within the tolerance; alpha is ignored.
bool Near(Color32 a, Color32 b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// A 540 x 960 screen: the design canvas at half scale, over a camera's plain background.
class UiPixels : public ::testing::Test {
protected:
    Harness h{[] {
        HarnessOptions o;
        o.screenWidth = 540;
        o.screenHeight = 960;
        return o;
    }()};
    Canvas* canvas = nullptr;
    // Differs from the pure colours the tests draw, so uncovered pixels can be told apart.
    static constexpr Color32 kBackground{200, 220, 240, 255};

    void SetUp() override {
        auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->backgroundColor = kBackground.ToColor();
        GameObject* c = CreateUiObject("Canvas");
        canvas = c->AddComponent<Canvas>();
        // Half of the design size in both directions, so 200 design units cover 100 pixels in
        // these tests.
        c->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
    }
    RectTransform* Box(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        // A null parent means the canvas itself.
        auto* rt = CreateUiObject(name, parent ? parent : &canvas->transform())->GetComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    Image Frame() {
        // Steps once before capturing, so objects created just before the call are in the picture.
        h.Step();
        return Graphics::Get().CaptureFrame();
    }
    // Pixels inside / outside a screen rectangle (grown by `margin`) that differ from `base`.
    struct Ink {
        int inside = 0, outside = 0;
    };
    static Ink CountInk(const Image& img, const Rect& r, Color32 base, float margin = 1) {
        Ink ink;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                // Pixels within 8 of the base colour do not count as ink, which absorbs rounding
                // in the blending.
                if (Near(At(img, x, y), base, 8)) continue;
                // Pixel x covers x to x + 1, so it counts as inside when some part of it overlaps
                // the grown rectangle. With a left edge at 10.5 and no margin, pixel 10 is inside
                // and pixel 9 is not.
                bool in = x + 1 > r.xMin() - margin && x < r.xMax() + margin && y + 1 > r.yMin() - margin &&
                          y < r.yMax() + margin;
                (in ? ink.inside : ink.outside)++;
            }
        return ink;
    }
};

TEST_F(UiPixels, ChineseAndLatinLabelPutsInkInsideItsRectangle) {
    auto* panel = Box("Panel", nullptr, {0, 0}, {800, 300});
    panel->gameObject().AddComponent<UiImage>()->color = Color::white();
    auto* label = Box("Label", &panel->transform(), {0, 0}, {700, 200})->gameObject().AddComponent<Text>();
    label->text = "完成 Done 12";
    label->fontSize = 80;
    label->color = Color::black();
    label->alignment = TextAnchor::MiddleCenter;
    Image frame = Frame();
    ASSERT_FALSE(frame.empty()) << "no headless graphics device";
    Rect r = label->rectTransform()->screenRect();
    EXPECT_NEAR(r.width, 350, 0.5f);  // half scale
    // The label lies on a white panel, so what is not white inside its rectangle is text. The
    // background around the panel counts as outside here, which is why that number is not checked.
    Ink ink = CountInk(frame, r, Color32{255, 255, 255, 255});
    EXPECT_GT(ink.inside, 1500) << "the glyphs show";
    // The same frame against the background colour with no margin: what was painted at all must
    // lie within the panel.
    Ink outside = CountInk(frame, panel->screenRect(), kBackground, 0);
    EXPECT_EQ(outside.outside, 0) << "nothing beyond the panel";
    // Each script has ink of its own: the left part (Chinese) and the right part (Latin, digits).
    const TextLayout& l = label->layout();
    // Two ideographs, four letters and two digits; the two spaces have no quads. Fatal, because
    // the first and the last glyph are picked by index below.
    ASSERT_EQ(l.glyphs.size(), 8u);
    Rect zh = l.glyphs[0].rect, digits = l.glyphs[7].rect;
    Matrix4x4 m = label->transform().localToWorldMatrix();
    auto screen = [&](const Rect& q) {
        // Glyph rectangles are relative to the label, and the matrix takes them to screen pixels.
        // Two opposite corners are enough because nothing here is rotated.
        Vector3 a = m.MultiplyPoint3x4({q.xMin(), q.yMin(), 0}), b = m.MultiplyPoint3x4({q.xMax(), q.yMax(), 0});
        return Rect{a.x, a.y, b.x - a.x, b.y - a.y};
    };
    EXPECT_GT(CountInk(frame, screen(zh), Color32{255, 255, 255, 255}, 0).inside, 100);
    // A lower limit than for the ideograph, since a digit is narrower and has fewer strokes.
    EXPECT_GT(CountInk(frame, screen(digits), Color32{255, 255, 255, 255}, 0).inside, 40);
    // Dark text on the white panel: the darkest pixel is close to black.
    int darkest = 255;
    // Reading red alone is enough, as black on white gives greys with equal channels.
    for (int y = int(r.yMin()); y < int(r.yMax()); ++y)
        for (int x = int(r.xMin()); x < int(r.xMax()); ++x) darkest = std::min(darkest, int(At(frame, x, y).r));
    EXPECT_LT(darkest, 40);
}

TEST_F(UiPixels, ImageAlphaAndCanvasGroupAlphaBlend) {
    // Created first, so the two smaller squares are drawn over it.
    auto* under = Box("Under", nullptr, {0, 0}, {600, 600});
    under->gameObject().AddComponent<UiImage>()->color = Color::blue();
    auto* over = Box("Over", nullptr, {-150, 0}, {200, 200});
    over->gameObject().AddComponent<UiImage>()->color = {1, 0, 0, 0.5f};
    auto* faded = Box("Faded", nullptr, {150, 0}, {200, 200});
    faded->gameObject().AddComponent<UiImage>()->color = Color::red();
    // The same half transparency as the square before it, but taken from the group while the image
    // stays opaque. Both must blend alike.
    faded->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image frame = Frame();
    ASSERT_FALSE(frame.empty());
    Vector2 a = over->screenCenter(), b = faded->screenCenter(), c = under->screenCenter();
    // Half red over blue gives 127.5 in both channels, so 128 and 127 are expected, with 2 allowed
    // for rounding.
    EXPECT_TRUE(Near(At(frame, int(a.x), int(a.y)), {128, 0, 127, 255}, 2)) << At(frame, int(a.x), int(a.y));
    EXPECT_TRUE(Near(At(frame, int(b.x), int(b.y)), {128, 0, 127, 255}, 2)) << At(frame, int(b.x), int(b.y));
    // The smaller squares reach 50 pixels above the centre and the large one 150, so 120 up shows
    // plain blue, which must match exactly.
    EXPECT_EQ(At(frame, int(c.x), int(c.y) + 120), (Color32{0, 0, 255, 255}));
}

TEST_F(UiPixels, RoundedPanelRadialFillAndMask) {
    // A white sliced panel with 40-pixel corners: corners show the background, edges are white.
    auto* panel = Box("Panel", nullptr, {0, 300}, {800, 400});
    auto* img = panel->gameObject().AddComponent<UiImage>();
    img->sprite = UiSprites::RoundedRect(40);
    img->type = UiImage::Type::Sliced;
    // A quarter radial fill of a red square.
    auto* pie = Box("Pie", nullptr, {0, -200}, {400, 400});
    auto* fill = pie->gameObject().AddComponent<UiImage>();
    fill->color = Color::red();
    fill->type = UiImage::Type::Filled;
    fill->fillMethod = UiImage::FillMethod::Radial360;
    fill->fillAmount = 0.25f;
    // A green child far larger than its masked parent.
    auto* window = Box("Window", nullptr, {0, -650}, {200, 100});
    window->gameObject().AddComponent<RectMask2D>();
    Box("Big", &window->transform(), {0, 0}, {1000, 1000})->gameObject().AddComponent<UiImage>()->color = Color::green();
    Image frame = Frame();
    ASSERT_FALSE(frame.empty());

    Rect p = panel->screenRect();
    // The panel spans 70 to 470 across and 530 to 730 up, so this reads pixel (71, 728), just
    // inside the corner where the rounding leaves the background visible.
    EXPECT_TRUE(Near(At(frame, int(p.xMin()) + 1, int(p.yMax()) - 2), kBackground, 8)) << "rounded corner";
    // The same row in the middle of the edge is white, so the background at the corner comes from
    // the rounding and not from a misplaced panel.
    EXPECT_TRUE(Near(At(frame, int(p.center().x), int(p.yMax()) - 2), {255, 255, 255, 255}, 3)) << "top edge";
    EXPECT_TRUE(Near(At(frame, int(p.xMin()) + 1, int(p.center().y)), {255, 255, 255, 255}, 3)) << "left edge";

    Rect q = pie->screenRect();
    int red = 0;
    for (int y = int(q.yMin()); y < int(q.yMax()); ++y)
        for (int x = int(q.xMin()); x < int(q.xMax()); ++x) red += Near(At(frame, x, y), {255, 0, 0, 255}, 8);
    // The square covers 200 x 200 pixels, so about 10000 should be red, give or take 800 for the
    // cut edges.
    EXPECT_NEAR(float(red) / (q.width * q.height), 0.25f, 0.02f);
    // Clockwise from the bottom: the lower-left quarter.
    EXPECT_TRUE(Near(At(frame, int(q.xMin()) + 20, int(q.yMin()) + 20), {255, 0, 0, 255}, 8));
    // The lower right stays empty, which tells a clockwise fill from the bottom apart from one
    // going the other way.
    EXPECT_TRUE(Near(At(frame, int(q.xMax()) - 20, int(q.yMin()) + 20), kBackground, 8));

    Rect w = window->screenRect();
    int green = 0;
    // Scans the whole frame rather than the window, so green that escapes the mask raises the
    // count.
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) green += Near(At(frame, x, y), {0, 255, 0, 255}, 8);
    // The window is 100 x 50 pixels, so 5000 are expected. The slack of 150 amounts to about one
    // row and one column along the edges.
    EXPECT_NEAR(float(green), w.width * w.height, w.width + w.height) << "only the window shows the child";
}

}  // namespace
