// An interface that did not change keeps last frame's triangles and GPU buffers; any change of
// what it is drawn from shows on the very next frame, the same as a frame built from scratch.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/engine.h"
#include "engine/render/render.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "tests/engine/render/render_test_support.h"

using namespace engine;
using rendertest::DifferentPixels;

namespace {

// A small interface of every kind of part: images with and without a sprite, a label, a faded
// group, a clipping window and two overlapping siblings.
class UiKeptFrame : public ::testing::Test {
public:  // the change table reaches the parts
    // As the first member, the harness is built before the rest of the fixture and destroyed after
    // it. The lambda fills in the options so that they are complete when the harness is
    // constructed.
    Harness h{[] {
        HarnessOptions o;
        o.screenWidth = 270;
        o.screenHeight = 480;
        return o;
    }()};
    Graphics* g = nullptr;
    UiImage* panel = nullptr;
    UiImage* badge = nullptr;
    UiImage* front = nullptr;
    UiImage* back = nullptr;
    UiImage* inWindow = nullptr;
    Text* label = nullptr;
    CanvasGroup* group = nullptr;
    RectTransform* window = nullptr;

    // The size is in design units. This screen is a quarter of the design size, so 300 units cover
    // 75 pixels.
    RectTransform* Box(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        auto* rt = CreateUiObject(name, parent)->GetComponent<RectTransform>();
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }

    void SetUp() override {
        g = &Graphics::Get();
        g->renderEveryFrame = true;
        auto* cam = GameObject::Create("Main Camera")->AddComponent<Camera>();
        cam->backgroundColor = Color(0.8f, 0.85f, 0.9f, 1);
        GameObject* c = CreateUiObject("Canvas");
        c->AddComponent<Canvas>();
        c->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
        Transform* root = &c->transform();
        panel = Box("Panel", root, {0, 500}, {800, 300})->gameObject().AddComponent<UiImage>();
        panel->sprite = UiSprites::RoundedRect(40);
        panel->type = UiImage::Type::Sliced;
        panel->color = Color(0.2f, 0.4f, 0.9f, 1);
        // The label is a child of the panel, so hiding the panel takes the label with it.
        label = Box("Label", &panel->transform(), {0, 0}, {700, 200})->gameObject().AddComponent<Text>();
        label->text = "Idle 12";
        label->fontSize = 90;
        label->color = Color::white();
        label->alignment = TextAnchor::MiddleCenter;
        RectTransform* faded = Box("Faded", root, {-200, 0}, {300, 300});
        group = faded->gameObject().AddComponent<CanvasGroup>();
        // Neither opaque nor hidden, so the group's alpha is already at work in the first frame
        // and a change to 0.2 is visible.
        group->alpha = 0.6f;
        badge = Box("Badge", &faded->transform(), {0, 0}, {200, 200})->gameObject().AddComponent<UiImage>();
        badge->color = Color(0.9f, 0.2f, 0.1f, 1);
        window = Box("Window", root, {250, 0}, {200, 200});
        window->gameObject().AddComponent<RectMask2D>();
        // Shifted by 60 each way inside a window of the same size, so 140 x 140 units show and the
        // rest is clipped. Disabling or shrinking the mask therefore changes pixels.
        inWindow = Box("Inside", &window->transform(), {60, 60}, {200, 200})->gameObject().AddComponent<UiImage>();
        inWindow->color = Color(0.1f, 0.7f, 0.2f, 1);
        back = Box("Back", root, {0, -500}, {300, 300})->gameObject().AddComponent<UiImage>();
        back->color = Color(0.9f, 0.8f, 0.1f, 1);
        // Overlaps the square before it by 200 x 250 units and is drawn over it as the later
        // sibling. The change of sibling order depends on that overlap.
        front = Box("Front", root, {100, -550}, {300, 300})->gameObject().AddComponent<UiImage>();
        front->color = Color(0.5f, 0.1f, 0.6f, 1);
    }

    // One frame as the player sees it.
    Image Frame() {
        // The step comes first, so the capture shows changes made since the previous call.
        h.Step();
        return g->CaptureFrame();
    }
};

TEST_F(UiKeptFrame, IdleFramesBuildNothingAndSendNothing) {
    Image first = Frame();
    ASSERT_FALSE(first.empty()) << "no headless graphics device";
    // One more frame before counting, so that work left over from starting up does not land in the
    // idle counts.
    Frame();
    for (int i = 0; i < 5; ++i) {
        // Reset inside the loop, so each count belongs to a single frame and the message names the
        // frame that did extra work.
        g->stats().Reset();
        Image idle = Frame();
        EXPECT_EQ(g->stats().interfaceBuilds, 0) << "frame " << i;
        EXPECT_EQ(g->stats().overlayUploads, 0) << "frame " << i;
        EXPECT_EQ(g->stats().bytesUploaded, 0) << "frame " << i;
        EXPECT_GT(g->stats().drawCalls, 0) << "the kept overlay is still drawn";
        EXPECT_EQ(DifferentPixels(idle, first), 0) << "frame " << i;
    }
    // With the switch off every frame builds and sends again, and looks the same.
    g->reuseUnchangedOverlay = false;
    // The counts start again here, as the idle frames left draw calls in them.
    g->stats().Reset();
    Image rebuilt = Frame();
    EXPECT_EQ(g->stats().interfaceBuilds, 1);
    EXPECT_GE(g->stats().overlayUploads, 1);
    EXPECT_GT(g->stats().bytesUploaded, 0);
    EXPECT_EQ(DifferentPixels(rebuilt, first), 0);
}

struct Change {
    // Also serves as the test name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* what;
    // A plain function pointer is enough because the lambdas in the table capture nothing and
    // reach the parts through the fixture they are given.
    void (*apply)(UiKeptFrame& t);
};

// gtest finds this by argument lookup and prints the name of the change in failure messages
// instead of the bytes of the struct.
void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

class UiKeptFrameChange : public UiKeptFrame, public ::testing::WithParamInterface<Change> {};

TEST_P(UiKeptFrameChange, ShowsOnTheNextFrameAfterAnIdleStretch) {
    Image before = Frame();
    ASSERT_FALSE(before.empty()) << "no headless graphics device";
    // These idle frames make sure that the interface is being kept when the change arrives. A
    // change made too early could show merely because the frame was built anyway.
    for (int i = 0; i < 4; ++i) Frame();
    // Reset before the change is applied, so work done by the change itself counts too.
    g->stats().Reset();
    GetParam().apply(*this);
    Image after = Frame();
    EXPECT_EQ(g->stats().interfaceBuilds, 1);
    // The limit is low because some changes are small: "Idle 12" to "Idle 13" alters a single
    // digit.
    EXPECT_GT(DifferentPixels(after, before), 20) << "the change does not show";
    // The same state built from scratch draws the same pixels.
    g->reuseUnchangedOverlay = false;
    // Nothing else changes between the two captures, so a difference would mean that the frame
    // after the change still used something old.
    Image fresh = Frame();
    EXPECT_EQ(DifferentPixels(after, fresh), 0);
    g->reuseUnchangedOverlay = true;
    // And from the frame after, it is kept again.
    Frame();
    // The frame just before this may still build after the switch is turned back on, so counting
    // starts with the one that follows.
    g->stats().Reset();
    Image kept = Frame();
    EXPECT_EQ(g->stats().interfaceBuilds, 0);
    EXPECT_EQ(g->stats().overlayUploads, 0);
    EXPECT_EQ(DifferentPixels(kept, fresh), 0);
}

// Each entry alters one kind of input to the drawing, through the setter or field that game code
// would use. A new input that affects the picture needs its own entry here to be covered.
const Change kChanges[] = {
    {"Colour", [](UiKeptFrame& t) { t.badge->color = Color(0.1f, 0.2f, 0.9f, 1); }},
    {"Tint", [](UiKeptFrame& t) { t.back->SetTintColor(Color(0.3f, 0.3f, 0.3f, 1)); }},
    {"Text", [](UiKeptFrame& t) { t.label->text = "Idle 13"; }},
    {"FontSize", [](UiKeptFrame& t) { t.label->fontSize = 60; }},
    {"AnchoredPosition", [](UiKeptFrame& t) { t.back->rectTransform()->SetAnchoredPosition({-100, -500}); }},
    {"TransformPosition",
     [](UiKeptFrame& t) { t.badge->transform().SetPosition(t.badge->transform().position() + Vector3{12, 0, 0}); }},
    {"Size", [](UiKeptFrame& t) { t.panel->rectTransform()->SetSizeDelta({600, 300}); }},
    {"Anchors", [](UiKeptFrame& t) { t.front->rectTransform()->SetAnchors({0, 0}, {0, 0}); }},
    {"Pivot", [](UiKeptFrame& t) { t.front->rectTransform()->SetPivot({0, 0}); }},
    {"Scale", [](UiKeptFrame& t) { t.front->transform().SetLocalScale({0.5f, 0.5f, 1}); }},
    {"Rotation", [](UiKeptFrame& t) { t.front->transform().SetLocalRotation(Quaternion::Euler(0, 0, 30)); }},
    {"Hide", [](UiKeptFrame& t) { t.panel->gameObject().SetActive(false); }},
    {"GraphicDisabled", [](UiKeptFrame& t) { t.badge->SetEnabled(false); }},
    {"GroupAlpha", [](UiKeptFrame& t) { t.group->alpha = 0.2f; }},
    {"Sprite", [](UiKeptFrame& t) { t.badge->sprite = UiSprites::Circle(64); }},
    {"Fill",
     [](UiKeptFrame& t) {
         t.back->type = UiImage::Type::Filled;
         // At 0.4 more than half of the square disappears, well over the pixel limit of the test.
         t.back->fillAmount = 0.4f;
     }},
    {"SiblingOrder", [](UiKeptFrame& t) { t.back->transform().SetAsLastSibling(); }},
    {"MaskSize", [](UiKeptFrame& t) { t.window->SetSizeDelta({120, 120}); }},
    {"MaskDisabled", [](UiKeptFrame& t) { t.window->gameObject().GetComponent<RectMask2D>()->SetEnabled(false); }},
    {"Parent", [](UiKeptFrame& t) { t.front->transform().SetParent(&t.panel->transform(), false); }},
    {"ScreenSize", [](UiKeptFrame&) { Screen::SetSize(320, 480); }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, UiKeptFrameChange, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<Change>& i) { return std::string(i.param.what); });

TEST_F(UiKeptFrame, HideAndShowAgainAfterIdleStretches) {
    Image shown = Frame();
    ASSERT_FALSE(shown.empty()) << "no headless graphics device";
    for (int i = 0; i < 3; ++i) Frame();
    // The panel covers 200 x 75 pixels, about 15000, so the limit of 1000 below leaves a wide
    // margin.
    panel->gameObject().SetActive(false);
    Image hidden = Frame();
    EXPECT_GT(DifferentPixels(hidden, shown), 1000);
    for (int i = 0; i < 3; ++i) Frame();
    panel->gameObject().SetActive(true);
    // Exact equality: showing the panel again must bring back its label, colours and position, not
    // just something similar.
    EXPECT_EQ(DifferentPixels(Frame(), shown), 0);
}

// Draws a square straight into the overlay every frame while enabled.
class Marker : public Component {
public:
    float x = 10;
    // The quad is added again in each update, and once the component is disabled the square is
    // gone from the next frame.
    void Update() override { OverlayDrawList().AddQuad(Rect{x, 10, 40, 40}, Rect{0, 0, 1, 1}, Color32{0, 0, 0, 255}); }
};

TEST_F(UiKeptFrame, AnotherSubmitterOnTheOverlayShowsWhileTheInterfaceIsKept) {
    Image base = Frame();
    ASSERT_FALSE(base.empty()) << "no headless graphics device";
    // Lets the interface settle into being kept before the other submitter appears.
    Frame();
    auto* marker = GameObject::Create("Marker")->AddComponent<Marker>();
    Image with = Frame();
    // The square is 40 x 40, so about 1600 pixels change.
    EXPECT_GT(DifferentPixels(with, base), 1000);
    for (int i = 0; i < 3; ++i) {
        // Moving by half its width uncovers 20 x 40 pixels and covers as many new ones, again
        // about 1600. The square stands at 30, 50 and 70 in turn.
        marker->x += 20;
        g->stats().Reset();
        Image moved = Frame();
        // The interface is not rebuilt although the overlay it shares with the square is sent
        // again.
        EXPECT_EQ(g->stats().interfaceBuilds, 0);
        EXPECT_EQ(g->stats().overlayUploads, 1) << "the overlay changed, so it is sent";
        EXPECT_GT(DifferentPixels(moved, with), 1000);
        // The next round compares with this position, not with the first one.
        with = moved;
    }
    marker->SetEnabled(false);
    // The kept interface must look untouched once the square is gone.
    EXPECT_EQ(DifferentPixels(Frame(), base), 0);
}

}  // namespace
