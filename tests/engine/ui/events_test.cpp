#include <string>
#include <vector>

#include "engine/input/gestures.h"
#include "ui_test_support.h"

namespace ui_test {
namespace {

class EventsTest : public UiWorld {
protected:
    std::vector<std::string> clicks;

    Button* MakeButton(const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
        auto* b = Widget<Button>(name, parent, pos, size);
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    EventSystem& es() { return EventSystem::current(); }
    void Click(Vector2 p) {
        es().PointerDown(3, p);
        es().PointerUp(3, p);
    }
};

TEST_F(EventsTest, TopmostWidgetTakesThePress) {
    MakeButton("Under", root(), {0, 0}, {400, 400});
    auto* over = MakeButton("Over", root(), {100, 0}, {400, 400});
    Click({540 + 250, 960});  // only Over is there
    Click({540 - 150, 960});  // only Under
    Click({540 + 50, 960});   // both: the later sibling is on top
    EXPECT_EQ(clicks, (std::vector<std::string>{"Over", "Under", "Over"}));

    clicks.clear();
    over->transform().SetAsFirstSibling();
    Click({540 + 50, 960});
    // A graphic without a handler passes the click up to its parent's button.
    auto* icon = Box("Icon", &over->transform(), {0, 0}, {100, 100})->gameObject().AddComponent<UiImage>();
    over->transform().SetAsLastSibling();
    Click(icon->rectTransform()->screenCenter());
    // What does not take the pointer lets it through to what lies below.
    icon->raycastTarget = false;
    over->GetComponent<UiImage>()->raycastTarget = false;
    Click({540 + 50, 960});
    over->GetComponent<UiImage>()->raycastTarget = true;
    over->gameObject().SetActive(false);
    Click({540 + 50, 960});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under", "Over", "Under", "Under"}));
}

TEST_F(EventsTest, CanvasSortingDecidesBeforeSiblingOrder) {
    // A later root canvas with a lower sorting order lies below.
    GameObject* top = CreateUiObject("Popup");
    auto* popupCanvas = top->AddComponent<Canvas>();
    popupCanvas->sortingOrder = 10;
    MakeButton("PopupButton", &top->transform(), {0, 0}, {300, 300});
    MakeButton("Main", root(), {0, 0}, {300, 300});
    Click({540, 960});
    popupCanvas->sortingOrder = -1;
    Click({540, 960});
    // A nested canvas with its own order lifts its subtree above later siblings.
    auto* panel = Box("Panel", root(), {0, 0}, {300, 300});
    auto* nested = panel->gameObject().AddComponent<Canvas>();
    MakeButton("Nested", &panel->transform(), {0, 0}, {300, 300});
    panel->transform().SetAsFirstSibling();
    Click({540, 960});
    nested->overrideSorting = true;
    nested->sortingOrder = 5;
    Click({540, 960});
    nested->SetEnabled(false);  // a disabled canvas hides its subtree from the pointer
    Click({540, 960});
    EXPECT_EQ(clicks, (std::vector<std::string>{"PopupButton", "Main", "Main", "Nested", "Main"}));
}

TEST_F(EventsTest, CanvasGroupBlocksRaycastsAndInteractable) {
    MakeButton("Under", root(), {0, 0}, {400, 400});
    auto* panel = Box("Panel", root(), {0, 0}, {400, 400});
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    auto* over = MakeButton("Over", &panel->transform(), {0, 0}, {400, 400});
    group->blocksRaycasts = false;
    Click({540, 960});
    group->blocksRaycasts = true;
    group->interactable = false;
    Click({540, 960});  // hits Over, which is not interactable: nobody clicks
    EXPECT_FALSE(over->IsInteractable());
    group->interactable = true;
    Click({540, 960});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under", "Over"}));
}

TEST_F(EventsTest, CanvasGroupAlphaMultipliesDownTheTree) {
    auto* outer = Box("Outer", root(), {0, 0}, {400, 400});
    outer->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* inner = Box("Inner", &outer->transform(), {0, 0}, {400, 400});
    auto* innerGroup = inner->gameObject().AddComponent<CanvasGroup>();
    innerGroup->alpha = 0.5f;
    auto* img = Box("Img", &inner->transform(), {0, 0}, {100, 100})->gameObject().AddComponent<UiImage>();
    img->color = {1, 0, 0, 0.8f};
    auto alphaOf = [&]() -> float {
        for (const UiDrawItem& item : UiSystem::Get().BuildDrawItems())
            if (item.graphic == img) return item.vertices.front().color.a;
        return -1;  // not drawn
    };
    EXPECT_NEAR(alphaOf(), 0.8f * 0.25f, 1e-5f);
    innerGroup->ignoreParentGroups = true;
    EXPECT_NEAR(alphaOf(), 0.8f * 0.5f, 1e-5f);
    innerGroup->SetEnabled(false);
    EXPECT_NEAR(alphaOf(), 0.8f * 0.5f, 1e-5f) << "a disabled group does nothing";
    outer->GetComponent<CanvasGroup>()->alpha = 0;
    EXPECT_EQ(alphaOf(), -1.0f) << "fully transparent graphics are not drawn";
}

TEST_F(EventsTest, ButtonIsNotClickedAfterADrag) {
    auto* b = MakeButton("B", root(), {0, 0}, {400, 400});
    Vector2 c = b->rectTransform()->screenCenter();
    float threshold = es().pixelDragThreshold();
    // Small jitter is still a click.
    es().PointerDown(1, c);
    es().PointerMove(1, c + Vector2{threshold * 0.5f, 0});
    es().PointerUp(1, c + Vector2{threshold * 0.5f, 0});
    // Dragging away and back onto it is not.
    es().PointerDown(1, c);
    es().PointerMove(1, c + Vector2{150, 0});
    es().PointerMove(1, c);
    es().PointerUp(1, c);
    // Neither is lifting elsewhere.
    es().PointerDown(1, c);
    es().PointerUp(1, c + Vector2{600, 0});
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
    EXPECT_FALSE(b->isPressed());
}

TEST_F(EventsTest, PressedTintWhileHeldInside) {
    auto* b = MakeButton("B", root(), {0, 0}, {400, 400});
    auto* bg = b->GetComponent<UiImage>();
    Vector2 c = b->rectTransform()->screenCenter();
    es().PointerDown(1, c);
    EXPECT_EQ(b->currentState(), Selectable::State::Pressed);
    EXPECT_EQ(bg->drawColor(), b->colors.pressedColor);
    es().PointerMove(1, c + Vector2{500, 0});
    EXPECT_NE(b->currentState(), Selectable::State::Pressed);
    es().PointerUp(1, c + Vector2{500, 0});
    EXPECT_EQ(bg->drawColor(), b->colors.normalColor);
    b->SetInteractable(false);
    EXPECT_EQ(bg->drawColor(), b->colors.disabledColor);
}

TEST_F(EventsTest, DragOnScrollViewScrollsInsteadOfToggling) {
    auto* viewport = Box("Viewport", root(), {0, 0}, {600, 600});
    viewport->gameObject().AddComponent<UiImage>();
    viewport->gameObject().AddComponent<RectMask2D>();
    auto* scroll = viewport->gameObject().AddComponent<ScrollRect>();
    auto* content = Box("Content", &viewport->transform(), {}, {600, 1800});
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 1800});
    content->SetAnchoredPosition({0, 0});
    scroll->content = content;
    scroll->horizontal = false;
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 9; ++i) {
        auto* t = Widget<Toggle>(std::to_string(i), &content->transform(), {}, {600, 200});
        auto* rt = t->rectTransform();
        rt->SetAnchors({0.5f, 1}, {0.5f, 1});
        rt->SetPivot({0.5f, 1});
        rt->SetAnchoredPosition({0, -200.0f * float(i)});
        toggles.push_back(t);
    }
    Frame();
    Vector2 onFirst = toggles[0]->rectTransform()->screenCenter();
    // Drag up by 400 pixels over 10 frames, starting on toggle 0.
    Input::InjectTouch(0, TouchPhase::Began, onFirst);
    Frame();
    for (int k = 1; k <= 10; ++k) {
        Input::InjectTouch(0, TouchPhase::Moved, onFirst + Vector2{0, 40.0f * float(k)});
        Frame();
    }
    Input::InjectTouch(0, TouchPhase::Ended, onFirst + Vector2{0, 400});
    Frame();
    EXPECT_FALSE(toggles[0]->isOn()) << "a drag is not a click";
    float moved = content->anchoredPosition().y;
    // The drag starts once the finger is past the threshold (the second 40-pixel step); from
    // there the content follows the finger, and the release frame adds a little inertia.
    ASSERT_LT(es().pixelDragThreshold(), 80.0f);
    EXPECT_GT(moved, 320 - 1);
    EXPECT_LT(moved, 400);
    // Inertia carries it on after the release, slowing down.
    Frames(10);
    EXPECT_GT(content->anchoredPosition().y, moved);
    Frames(300);
    float rest = content->anchoredPosition().y;
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
    EXPECT_LE(rest, 1200.5f) << "never past the end: content 1800 - view 600";
    // A tap on a toggle still toggles it, and a tap on the clipped part does nothing.
    Toggle* seen = nullptr;
    for (Toggle* t : toggles)
        if (viewport->ContainsScreenPoint(t->rectTransform()->screenCenter())) {
            seen = t;
            break;
        }
    ASSERT_NE(seen, nullptr);
    Tap(seen->rectTransform()->screenCenter());
    EXPECT_TRUE(seen->isOn());
    Vector2 hidden = toggles[0]->rectTransform()->screenCenter();
    EXPECT_GT(hidden.y, viewport->screenRect().yMax());
    EXPECT_EQ(es().Raycast(hidden).gameObject, nullptr);
}

TEST_F(EventsTest, ElasticContentSpringsBackAndNormalizedPosition) {
    auto* viewport = Box("Viewport", root(), {0, 0}, {600, 600});
    viewport->gameObject().AddComponent<UiImage>();
    auto* scroll = viewport->gameObject().AddComponent<ScrollRect>();
    auto* content = Box("Content", &viewport->transform(), {0, 0}, {2400, 600});
    content->SetPivot({0, 0.5f});
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    content->SetAnchoredPosition({0, 0});  // content's left edge at the view's left edge
    scroll->content = content;
    scroll->vertical = false;
    EXPECT_NEAR(scroll->normalizedPosition().x, 0, 1e-4f);
    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_NEAR(content->anchoredPosition().x, -1800, 0.01f);
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().x, -900, 0.01f);
    // Pull past the start: it gives less than the finger moved, and springs back.
    scroll->SetHorizontalNormalizedPosition(0);
    Vector2 c = viewport->screenCenter();
    es().PointerDown(2, c);
    es().PointerMove(2, c + Vector2{50, 0});
    es().PointerMove(2, c + Vector2{350, 0});
    float pulled = content->anchoredPosition().x;
    EXPECT_GT(pulled, 0);
    EXPECT_LT(pulled, 300);
    es().PointerUp(2, c + Vector2{350, 0});
    Frames(120);
    EXPECT_NEAR(content->anchoredPosition().x, 0, 0.5f);
}

TEST_F(EventsTest, TouchesOnTheInterfaceNeverReachSceneGestures) {
    MakeButton("B", root(), {0, 0}, {300, 300});
    GameObject* scene = GameObject::Create("Gestures");
    auto* tap = scene->AddComponent<TapRecognizer>();
    int taps = 0;
    tap->onGesture = [&](const Gesture& g) {
        if (g.state == GestureState::Recognized) ++taps;
    };
    Frame();
    Tap({540, 960});  // on the button
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));
    Tap({100, 300});  // empty screen
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(clicks.size(), 1u);
    // A plain image with no handler blocks the scene too (a full-screen mask).
    auto* mask = Box("Mask", root(), {}, {});
    mask->StretchToParent();
    mask->gameObject().AddComponent<UiImage>()->color = {0, 0, 0, 0};
    Tap({100, 300});
    EXPECT_EQ(taps, 1);
}

TEST_F(EventsTest, UiTestingClicksByPathThroughThePointer) {
    auto* bar = Box("BottomBar", root(), {0, -700}, {1000, 300});
    auto* group = bar->gameObject().AddComponent<ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
        auto* t = Widget<Toggle>(std::to_string(i), &bar->transform(), {-300.0f + 300.0f * float(i), 0}, {200, 200});
        t->SetGroup(group);
    }
    MakeButton("Back", root(), {-400, 800}, {120, 120});
    Frame();
    EXPECT_TRUE(UiTesting::SetToggle("Canvas/BottomBar/2", true));
    EXPECT_TRUE(GameObject::Find("Canvas/BottomBar/2")->GetComponent<Toggle>()->isOn());
    EXPECT_TRUE(UiTesting::SetToggle("Canvas/BottomBar/0", true));
    EXPECT_FALSE(GameObject::Find("Canvas/BottomBar/2")->GetComponent<Toggle>()->isOn());
    EXPECT_TRUE(UiTesting::Click("Canvas/Back"));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Back"}));
    auto centre = UiTesting::ScreenCenter("Canvas/Back");
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 140, 0.01f);
    EXPECT_NEAR(centre->y, 1760, 0.01f);
    // Covered by a panel: the press lands on the panel, and the call says so.
    auto* cover = Box("Cover", root(), {-400, 800}, {300, 300});
    cover->gameObject().AddComponent<UiImage>();
    EXPECT_FALSE(UiTesting::Click("Canvas/Back"));
    EXPECT_EQ(UiTesting::PathAt(*centre), "Canvas/Cover");
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(UiTesting::Click("Canvas/Nothing"));
    // Not interactable: pressed like a player would, but the call says it did not take.
    DestroyImmediate(&cover->gameObject());
    GameObject::Find("Canvas/Back")->GetComponent<Button>()->SetInteractable(false);
    EXPECT_FALSE(UiTesting::Click("Canvas/Back"));
    EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace
}  // namespace ui_test
