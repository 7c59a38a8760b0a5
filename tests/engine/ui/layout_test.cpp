/*
 * Checks where anchored rectangles land on screen as the window, the parent, the size or the
 * transform changes. Build() lays out a small screen on a 1080 x 1920 design canvas: a stretched
 * bottom bar with inset content, a corner button and a centred box. Expected places are worked out
 * by hand in pixels, as design units times the canvas scale, with y counted up from the bottom.
 * After a window change a Frame() has to run before results are read, while changes to the
 * rectangles themselves can be read at once.
 */
#include <cmath>

#include "ui_test_support.h"

namespace ui_test {
namespace {

// Takes the lower left corner and the size. The tolerance of 0.01 leaves room for float error in
// the 2/3 scale.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

class LayoutTest : public UiWorld {
protected:
    RectTransform* bottomBar = nullptr;
    RectTransform* content = nullptr;
    RectTransform* back = nullptr;
    RectTransform* centre = nullptr;

    void Build() {
        bottomBar = Box("BottomBar", root(), {}, {0, 300});
        // With anchors at both sides, the size's x is added to the parent's width instead of being
        // the width: 1080 + 0. The anchors share one height, so y is the plain 300.
        bottomBar->SetAnchors({0, 0}, {1, 0});
        bottomBar->SetPivot({0.5f, 0});
        bottomBar->SetAnchoredPosition({0, 0});
        // Inset 20 on every side of the bar.
        content = Box("Content", &bottomBar->transform(), {}, {});
        content->SetAnchors({0, 0}, {1, 1});
        content->SetOffsetMin({20, 20});
        content->SetOffsetMax({-20, -20});
        back = Box("Back", root(), {}, {120, 120});
        back->SetAnchors({0, 1}, {0, 1});
        // The pivot matches the anchor corner, so the position below is the gap from the screen's
        // top left to the button's own top left. Its lower edge is then at 1920 - 40 - 120 = 1760.
        back->SetPivot({0, 1});
        back->SetAnchoredPosition({40, -40});
        centre = Box("Centre", root(), {0, 0}, {200, 200});
    }
};

TEST_F(LayoutTest, AnchorsFollowTheScreenAtTwoWindowSizes) {
    Build();
    // Portrait design size: one design unit is one pixel.
    EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-5f);
    ExpectRect(bottomBar->screenRect(), 0, 0, 1080, 300);
    ExpectRect(content->screenRect(), 20, 20, 1040, 260);
    ExpectRect(back->screenRect(), 40, 1920 - 160, 120, 120);
    ExpectRect(centre->screenRect(), 440, 860, 200, 200);

    // A short landscape window: the 0.5 blend gives sqrt(1280/1080 * 720/1920) = 2/3.
    Screen::SetSize(1280, 720);
    // The canvas takes up the new window size during a frame.
    Frame();
    const float s = 2.0f / 3.0f;
    EXPECT_NEAR(canvas->scaleFactor(), s, 1e-4f);
    // The canvas is measured in design units, 1280 / (2/3) = 1920 by 720 / (2/3) = 1080, about its
    // centre.
    ExpectRect(canvasObject->GetComponent<RectTransform>()->rect(), -960, -540, 1920, 1080);
    ExpectRect(bottomBar->screenRect(), 0, 0, 1280, 300 * s);
    ExpectRect(content->screenRect(), 20 * s, 20 * s, 1280 - 40 * s, 260 * s);
    ExpectRect(back->screenRect(), 40 * s, 720 - 160 * s, 120 * s, 120 * s);
    ExpectRect(centre->screenRect(), 640 - 100 * s, 360 - 100 * s, 200 * s, 200 * s);
    // The layout values themselves did not change.
    EXPECT_EQ(back->anchoredPosition(), (Vector2{40, -40}));
    EXPECT_EQ(content->offsetMin(), (Vector2{20, 20}));
}

TEST_F(LayoutTest, MatchModes) {
    auto* scaler = canvasObject->GetComponent<CanvasScaler>();
    struct Case { float match; CanvasScaler::ScreenMatchMode mode; float want; };
    // A match of 0 follows the width, 1 the height, and 0.5 gives the geometric mean. Expand takes
    // the smaller ratio and Shrink the larger. The Expand row also shows that the match value is
    // ignored there, since 0 would otherwise give the width ratio.
    const Case cases[] = {
        {0.0f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1280.0f / 1080.0f},
        {1.0f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 720.0f / 1920.0f},
        {0.5f, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 2.0f / 3.0f},
        {0.0f, CanvasScaler::ScreenMatchMode::Expand, 720.0f / 1920.0f},
        {0.0f, CanvasScaler::ScreenMatchMode::Shrink, 1280.0f / 1080.0f},
    };
    for (const Case& c : cases) {
        scaler->matchWidthOrHeight = c.match;
        scaler->screenMatchMode = c.mode;
        EXPECT_NEAR(scaler->ScaleFor(1280, 720), c.want, 1e-4f);
    }
}

TEST_F(LayoutTest, SizeWithAnchorsTransformMovesAndReparenting) {
    Build();
    // A content width of 162 per entry plus 30, as the palette bar sets it.
    content->SetAnchors({0, 0}, {0, 1});
    content->SetPivot({0, 0.5f});
    // The horizontal anchors now coincide, so the size's x is the width itself: 162 * 3 + 30 =
    // 516.
    content->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 162 * 3 + 30);
    EXPECT_NEAR(content->rect().width, 516, 1e-3f);
    EXPECT_NEAR(content->rect().height, 260, 1e-3f) << "height keeps following the bar, inset 20 + 20";

    // Moving the transform (as a tween does) moves the anchored position with it.
    back->transform().SetPosition({100, 1800, 0});
    EXPECT_NEAR(back->anchoredPosition().x, 100, 1e-3f);
    // The anchor is at the top left, 1920 up, and the pivot was moved to 1800: 1800 - 1920 = -120.
    EXPECT_NEAR(back->anchoredPosition().y, -120, 1e-3f);
    Screen::SetSize(1280, 720);
    Frame();
    EXPECT_NEAR(back->screenRect().x, 100 * (2.0f / 3.0f), 0.01f) << "and stays anchored after a resize";

    // Reparenting without keeping the world position keeps the layout values.
    back->transform().SetParent(&bottomBar->transform(), false);
    EXPECT_NEAR(back->anchoredPosition().x, 100, 1e-3f);
    // The bar starts at the screen's left edge as the canvas does, so the same 100 units give the
    // same pixels.
    EXPECT_NEAR(back->screenRect().x, 100 * (2.0f / 3.0f), 0.01f);
    // A stretched rectangle takes the size of its new parent (nothing stale is kept).
    auto* fill = Box("Fill", &centre->transform(), {}, {});
    fill->StretchToParent();
    EXPECT_NEAR(fill->rect().width, 200, 1e-3f);
    fill->transform().SetParent(&bottomBar->transform(), false);
    EXPECT_NEAR(fill->rect().width, 1920, 1e-3f) << "the bar spans the 1920-unit-wide landscape canvas";
    // The bar is stretched, so -100 narrows it to 1920 - 100 = 1820. The child follows without a
    // frame in between.
    bottomBar->SetSizeDelta({-100, 300});
    EXPECT_NEAR(fill->rect().width, 1820, 1e-3f);
    // Keeping it keeps the place on screen.
    Rect before = centre->screenRect();
    // The bar's centre is 150 units up and the canvas's 540, so keeping the layout values instead
    // would drop the box by 390 units.
    centre->transform().SetParent(&bottomBar->transform(), true);
    ExpectRect(centre->screenRect(), before.x, before.y, before.width, before.height);
}

TEST_F(LayoutTest, WorldCornersRespectScaleAndRotation) {
    Build();
    centre->transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(centre->screenRect(), 490, 910, 100, 100);
    centre->transform().SetLocalEulerAngles({0, 0, 90});
    centre->SetSizeDelta({400, 200});
    // At half scale 400 x 200 becomes 200 x 100, and the quarter turn swaps the sides.
    ExpectRect(centre->screenRect(), 540 - 50, 960 - 100, 100, 200);
    // Both points would give the opposite answer without the rotation: this one is 90 above the
    // centre, where the turned box reaches 100, and the next is 60 to the right, where it reaches
    // only 50.
    EXPECT_TRUE(centre->ContainsScreenPoint({540, 1050}));
    EXPECT_FALSE(centre->ContainsScreenPoint({600, 960}));
}

}  // namespace
}  // namespace ui_test
