/*
 * Builds the tool interface of the painting scene in code and connects it to its controllers.
 * BuildToolPanel creates the controllers first, then turns the tool table into a column of
 * buttons, adds bubbles, combo panel, paint mask and paint-all button, and hands the finished
 * objects to the controllers that drive them. At run time a press goes from a button, the bomb
 * toggle or one of two small pointer components to ToolController::Instance, looked up at each
 * event. The animators find their targets by object name, so names used in the clips and in the
 * builders have to agree.
 */
#include "tools/tool_panel.h"

#include "shell/ui_kit.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/mv_vox_model.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "painting/game_controller.h"
#include "painting/main_scene.h"
#include "painting/main_scene_art.h"
#include "painting/number_texture.h"
#include "shell/ui_controller.h"
#include "tools/combo_controller.h"
#include "tools/optimized_combo_manager.h"
#include "tools/prop_button.h"
#include "tools/property_manager.h"
#include "tools/tool_art.h"
#include "tools/tool_descriptor.h"
#include "tools/tool_controller.h"
#include "tools/tool_services.h"

namespace kiln {

namespace {

using engine::AnimatedProperty;
using engine::AnimationClip;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::UiImage;
using engine::Vector2;

// ---------------------------------------------------------------- layout (design units)

constexpr float kButtonSize = 150;   // the face at full (selected) size; 135 when not selected
constexpr float kButtonGap = 16;
constexpr float kPanelRight = 26;    // from the right edge
constexpr float kPanelBottom = 660;  // above the colour-switch button and its open bar
constexpr float kBubbleGap = 14;     // between a bubble's tail and its button
constexpr Vector2 kBubbleSize{460, 132};
constexpr Vector2 kOverAllBubbleSize{480, 150};
constexpr Vector2 kComboPanelSize{360, 150};
// Paint-all, top left under the camera and island buttons.
constexpr Vector2 kPaintAllPos{40, -700};
constexpr Vector2 kPaintAllSize{260, 110};
constexpr float kComboPanelTop = 236;
constexpr Color kTrack{0.90f, 0.92f, 0.95f, 1};

// ---------------------------------------------------------------- interface helpers

// The painting scene's interface building blocks.
using ui_kit::Centre;
using ui_kit::Label;
using ui_kit::Localized;
using ui_kit::Picture;
using ui_kit::Place;
using ui_kit::Shadow;
using ui_kit::Ui;

constexpr auto kCentred = engine::TextAnchor::MiddleCenter;

// Makes a clip that pops the child at `path` in: scale 0.6 at the start, slightly too large at
// 1.06 after 0.14 s, settled at 1 after 0.24 s. An empty path gives a clip without curves, which
// serves as an idle state that moves nothing.
std::shared_ptr<AnimationClip> Pop(const std::string& name, const std::string& path) {
    auto clip = std::make_shared<AnimationClip>(name);
    if (!path.empty())
        clip->AddCurve(path, AnimatedProperty::Scale, {{0, 0.6f}, {0.14f, 1.06f}, {0.24f, 1}},
                       AnimationClip::Interpolation::Smooth);
    return clip;
}

// ---------------------------------------------------------------- small components

// The hint button's selected look while the finger is down.
class HintButtonPress : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    // A Button's click comes only with the release, so the pressed look needs the pointer events
    // themselves. The controller checks whether the button is interactable.
    void OnPointerDown(engine::PointerEventData&) override {
        if (ToolController* t = ToolController::Instance) t->OnPressDownClickHintButton();
    }
    void OnPointerUp(engine::PointerEventData&) override {
        if (ToolController* t = ToolController::Instance) t->OnPressUpClickHintButton();
    }
};

// The bomb toggle: joins the palette's toggle group once the palette is there (so the group
// never turns the bomb on by itself when it starts), and reports a press on the bomb while it
// is on (the group keeps it on, so the toggle itself reports nothing).
class BombToggleBinding : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerClickHandler {
public:
    // Both are set by BuildToolPanel after the component is added. The group stays null when the
    // scene has no palette content, and the toggle then works on its own.
    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::ToggleGroup> group;

    void Start() override {
        if (engine::Toggle* t = toggle.get(); t && group) t->SetGroup(group.get());
    }
    void OnPointerDown(engine::PointerEventData&) override {
        // The state is taken at the press, because by the time of the click the toggle may already
        // have changed. A first press stores false and the click turns the bomb on, so it is no
        // repeat; the next press stores true.
        engine::Toggle* t = toggle.get();
        wasOn_ = t && t->isOn();
    }
    void OnPointerClick(engine::PointerEventData&) override {
        engine::Toggle* t = toggle.get();
        // A repeat needs the toggle on both before and after the click. A click that turned the
        // bomb on fails the first test, one that turned it off fails the second; both are reported
        // through onValueChanged instead.
        const bool repeated = wasOn_ && t && t->isOn() && t->IsInteractable();
        // Cleared after use, so that each repeat needs a press of its own.
        wasOn_ = false;
        if (repeated)
            if (ToolController* tools = ToolController::Instance) tools->OnClickBombButton(true, /*repeated=*/true);
    }

private:
    bool wasOn_ = false;
};

// ---------------------------------------------------------------- builders

struct ToolButton {
    // The parts of a finished button that BuildToolPanel wires up later. The pointers do not own
    // anything; the objects live in the scene's tree.
    RectTransform* root = nullptr;
    PropButton* look = nullptr;
    GameObject* badge = nullptr;
    engine::Text* badgeLabel = nullptr;
};

// `y` is the height of the button's centre above the panel's lower edge. Children are created from
// back to front: the shadow first, then the face, the icon and the hidden tags.
ToolButton BuildToolButton(const std::string& name, Transform* panel, float y, std::shared_ptr<engine::Sprite> icon) {
    ToolButton b;
    b.root = Place(Ui(name, panel), {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, y}, {kButtonSize, kButtonSize});
    Transform* t = &b.root->transform();
    // The shadow is sized for the unselected face, the state the button starts in. Half of the
    // shown size as corner radius makes it round.
    const float shown = kButtonSize * PropButton::kUnselectedBGScale;
    Shadow(t, {shown, shown}, int(shown * 0.5f), UiStyle::kShadow);
    UiImage* face = Picture(Centre(Ui("Face", t), {0, 0}, {kButtonSize, kButtonSize}),
                            engine::UiSprites::Circle(int(kButtonSize)), SceneColors::kPanel);
    UiImage* iconImage = Picture(Centre(Ui("Icon", t), {0, 0}, {kButtonSize * 0.62f, kButtonSize * 0.62f}), std::move(icon),
                                 Color::white(), false, false);
    // The count badge, the price and the empty-stock tag: part of the button, kept hidden.
    RectTransform* badge = Centre(Ui("Badge", t), {48, 48}, {56, 56});
    UiImage* badgeBG = Picture(badge, engine::UiSprites::Circle(56), SceneColors::kAccent, false, false);
    b.badgeLabel = Label(Centre(Ui("Label", &badge->transform()), {0, 0}, {56, 56}), "0", 34, Color::white(), kCentred, true);
    badge->gameObject().SetActive(false);
    RectTransform* cost = Centre(Ui("Cost", t), {0, -70}, {120, 48});
    UiImage* costBG = Picture(cost, engine::UiSprites::RoundedRect(24), SceneColors::kInk, true, false);
    UiImage* coin = Picture(Place(Ui("Coin", &cost->transform()), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {6, 0}, {36, 36}),
                            SceneArt::Coin(), Color::white(), false, false);
    cost->gameObject().SetActive(false);
    RectTransform* zero = Centre(Ui("ZeroInventory", t), {48, 48}, {52, 52});
    UiImage* zeroTag = Picture(zero, engine::UiSprites::Circle(52), SceneColors::kDone, false, false);
    zero->gameObject().SetActive(false);

    b.look = b.root->gameObject().AddComponent<PropButton>();
    b.look->buttonBG = face;
    b.look->propIcon = iconImage;
    b.look->propNumBG = badgeBG;
    b.look->propNumText = b.badgeLabel;
    b.look->costBG = costBG;
    b.look->costSmallCoinLogo = coin;
    b.look->zeroInventoryTag = zeroTag;
    // Comes after the images are assigned, since the look is applied to them; it puts a new button
    // into its unselected state.
    b.look->SetPropSelectedState(false);
    b.badge = &badge->gameObject();
    return b;
}

// The bubble hangs on the panel's left edge by the middle of its own right side, so a wider one
// grows away from the buttons. With a gap of 14 its body ends 14 + 18 = 32 units left of the
// column. `y` is the same height as that of the button it belongs to.
GameObject* BuildBubble(const std::string& name, Transform* panel, float y, Vector2 size, const ui_kit::Caption& text) {
    RectTransform* root = Place(Ui(name, panel), {0, 0}, {0, 0}, {1, 0.5f}, {-kBubbleGap - 18, y}, size);
    Transform* t = &root->transform();
    Shadow(t, size, UiStyle::kCardRadius, UiStyle::kShadow);
    Picture(Centre(Ui("Body", t), {0, 0}, size), engine::UiSprites::RoundedRect(UiStyle::kCardRadius), SceneColors::kPanel, true, false);
    // The tail starts 2 units inside the body, so no seam shows between the two.
    Picture(Place(Ui("Tail", t), {1, 0.5f}, {1, 0.5f}, {0, 0.5f}, {-2, 0}, {26, 40}), ToolArt::BubbleTail(),
            SceneColors::kPanel, false, false);
    // The label stretches with the body and is smaller by 48 and 24 in total: a bubble of 460 by
    // 132 leaves 412 by 108 for the text, which wraps inside that.
    engine::Text* label = Label(Place(Ui("Text", t), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-48, -24}), text, 38,
                                SceneColors::kInk);
    label->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    root->gameObject().SetActive(false);
    return &root->gameObject();
}

// Built on the first call and shared from then on. Each state except Idle pops one bubble, and its
// path is the bubble's object name as given to BuildBubble; renaming one without the other leaves
// the clip without a target.
std::shared_ptr<engine::AnimatorController> ToolPanelAnimator() {
    static std::shared_ptr<engine::AnimatorController> ctl = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("Idle", Pop("Idle", ""));
        c->AddState("OverAll", Pop("OverAll", "OverAllWordBubble"));
        c->AddState("Bomb", Pop("Bomb", "BombWordBubble"));
        c->AddState("Bucket", Pop("Bucket", "BucketWordBubble"));
        c->AddState("Hint", Pop("Hint", "HintWordBubble"));
        // Idle has no curves, so the panel starts without moving any bubble.
        c->defaultState = "Idle";
        return c;
    }();
    return ctl;
}

// Rests in Idle and plays Shake when the trigger fires. Also built once and shared.
std::shared_ptr<engine::AnimatorController> ComboPanelAnimator() {
    static std::shared_ptr<engine::AnimatorController> ctl = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("Idle", Pop("Idle", ""));
        auto shake = std::make_shared<AnimationClip>("Shake");
        // An empty path means the animator's own object, so the whole combo panel swells and, with
        // the next curve, tilts from side to side. Both curves end at 0.22 s in the rest pose,
        // scale 1 and rotation 0, so the return to Idle leaves nothing askew.
        shake->AddCurve("", AnimatedProperty::Scale, {{0, 1}, {0.06f, 1.16f}, {0.14f, 0.96f}, {0.22f, 1}},
                        AnimationClip::Interpolation::Smooth);
        shake->AddCurve("", AnimatedProperty::RotationZ, {{0, 0}, {0.05f, 4}, {0.1f, -4}, {0.15f, 2}, {0.22f, 0}},
                        AnimationClip::Interpolation::Smooth);
        c->AddState("Shake", shake);
        c->AddParameter(ComboController::kShakeTrigger, engine::AnimatorParameterType::Trigger);
        auto& toShake = c->AddAnyStateTransition("Shake").When(ComboController::kShakeTrigger);
        // Lets a trigger that arrives during a shake start the shake anew; without it, fast combo
        // steps would not each show.
        toShake.canTransitionToSelf = true;
        // An exit time of 1.0 is the end of the clip, so Shake plays its full 0.22 s before it
        // returns to Idle.
        c->AddTransition("Shake", "Idle").AfterExitTime(1.0f);
        c->defaultState = "Idle";
        return c;
    }();
    return ctl;
}

// Builds the combo display, centred under the top edge, and gives its changing parts to the
// ComboController: the panel, the count, the countdown bar and the glow. Panel and glow start
// hidden.
GameObject* BuildComboPanel(Transform* inGame, ComboController& combo) {
    RectTransform* panel = Place(Ui("ComboPanel", inGame), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -kComboPanelTop},
                                 kComboPanelSize);
    Transform* t = &panel->transform();
    // The glow reaches 30 units beyond the panel on each side, 420 by 210 around 360 by 150. It is
    // created first so that it lies behind the shadow and the background.
    RectTransform* glow = Centre(Ui("Glow", t), {0, 0}, {kComboPanelSize.x + 60, kComboPanelSize.y + 60});
    UiImage* glowImage = Picture(glow, engine::UiSprites::Shadow(60, 30, 0.9f), SceneColors::kCoin, true, false);
    Shadow(t, kComboPanelSize, 44, UiStyle::kShadow);
    Picture(Centre(Ui("Background", t), {0, 0}, kComboPanelSize), engine::UiSprites::RoundedRect(44), SceneColors::kPanel,
            true, false);
    Label(Place(Ui("Title", t), {0, 1}, {1, 1}, {0.5f, 1}, {0, -14}, {0, 40}), Localized("ID_COMBO", "COMBO"), 32,
          SceneColors::kAccent);
    engine::Text* count = Label(Place(Ui("Count", t), {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, -4}, {0, 70}), "x0", 64,
                                SceneColors::kInk, kCentred, true);
    RectTransform* bar = Place(Ui("CountDownBar", t), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 18}, {280, 16});
    Picture(bar, engine::UiSprites::RoundedRect(8), kTrack, true, false);
    UiImage* fill = Picture(Place(Ui("Fill", &bar->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
                            engine::UiSprites::RoundedRect(8), SceneColors::kAccent, false, false);
    // A filled image is cut off by fillAmount instead of being resized, so the countdown only has
    // to change one number between 1 (full) and 0 (empty).
    fill->type = UiImage::Type::Filled;
    fill->fillMethod = UiImage::FillMethod::Horizontal;
    fill->fillAmount = 1;
    auto* animator = panel->gameObject().AddComponent<engine::Animator>();
    animator->controller = ComboPanelAnimator();

    combo.currentComboPanel = &panel->gameObject();
    combo.comboNumText = count;
    combo.countDownProgressBar = fill;
    combo.comboFadeImage = glowImage;
    glow->gameObject().SetActive(false);
    panel->gameObject().SetActive(false);
    return &panel->gameObject();
}

}  // namespace

// ---------------------------------------------------------------- the panel

ToolPanelObjects BuildToolPanel(MainSceneObjects& scene) {
    ToolPanelObjects out;
    GameController* gc = scene.gameController;
    // Without a game controller, an in-game group or a canvas nothing is built, and the returned
    // pointers are left as ToolPanelObjects initialises them.
    if (!gc || !scene.inGameGroup || !scene.canvas) return out;
    Transform* inGame = &scene.inGameGroup->transform();

    // The controller sits on the game controller's own object, where its Awake can also find the
    // GameController; the reference is set here in any case.
    out.tools = gc->gameObject().AddComponent<ToolController>();
    out.tools->gameController = gc;
    out.propertyManager = GameObject::Create("PropertyManager")->AddComponent<PropertyManager>();
    out.combo = GameObject::Create("ComboController")->AddComponent<ComboController>();
    out.optimizedCombo = GameObject::Create("OptimizedComboManager")->AddComponent<OptimizedComboManager>();

    // The column of tool buttons, in the tool table's order from the top.
    const auto& table = ToolTable();
    const int count = int(table.size());
    // The buttons and the gaps between them: three rows make 3 * 150 + 2 * 16 = 482 units.
    const float height = float(count) * kButtonSize + float(count - 1) * kButtonGap;
    // Pinned by its lower right corner, so the column keeps its distance from that corner of the
    // screen and a further row would extend it upwards.
    RectTransform* panel = Place(Ui("ToolPanel", inGame), {1, 0}, {1, 0}, {1, 0}, {-kPanelRight, kPanelBottom},
                                 {kButtonSize, height});
    Transform* p = &panel->transform();
    std::map<ToolKind, ToolButton> buttons;
    std::map<ToolKind, float> rowY;
    for (int i = 0; i < count; ++i) {
        const ToolDescriptor& d = table[size_t(i)];
        // Heights are measured from the panel's lower edge, so the first row gets the largest one:
        // for three rows 75 + 2 * 166 = 407, then 241, then 75.
        const float y = kButtonSize * 0.5f + float(count - 1 - i) * (kButtonSize + kButtonGap);
        rowY[d.kind] = y;
        buttons[d.kind] = BuildToolButton(std::string(d.buttonName), p, y, d.icon());
    }
    // These lookups rely on the table having a row for each of the three kinds. For a missing one
    // the map would insert an empty ToolButton, whose null root is used just below. The references
    // stay valid because a std::map does not move its entries.
    const ToolButton& hint = buttons[ToolKind::Hint];
    const ToolButton& bucket = buttons[ToolKind::Bucket];
    const ToolButton& bomb = buttons[ToolKind::Bomb];
    const float yHint = rowY[ToolKind::Hint], yBucket = rowY[ToolKind::Bucket], yBomb = rowY[ToolKind::Bomb];

    out.hintButton = hint.root->gameObject().AddComponent<engine::Button>();
    out.hintButton->targetGraphic = hint.look->buttonBG.get();
    // Adds the pressed look beside the Button, which itself reports only the finished click.
    hint.root->gameObject().AddComponent<HintButtonPress>();
    out.bucketButton = bucket.root->gameObject().AddComponent<engine::Button>();
    out.bucketButton->targetGraphic = bucket.look->buttonBG.get();
    out.bombButton = bomb.root->gameObject().AddComponent<engine::Toggle>();
    out.bombButton->targetGraphic = bomb.look->buttonBG.get();
    // The toggle changes nothing in its own appearance; the selected look of the bomb comes from
    // PropButton.
    out.bombButton->transition = engine::Selectable::Transition::None;
    auto* binding = bomb.root->gameObject().AddComponent<BombToggleBinding>();
    binding->toggle = out.bombButton;
    // Only remembered here; the toggle joins the group in BombToggleBinding::Start.
    if (engine::RectTransform* content = scene.paletteContent)
        binding->group = content->gameObject().GetComponent<engine::ToggleGroup>();

    // Word bubbles beside the buttons.
    PropertyManager& pm = *out.propertyManager;
    // The bubbles are children of the panel that also carries the animator, which is what makes
    // their bare names valid clip paths.
    pm.hintWordBubble = BuildBubble("HintWordBubble", p, yHint, kBubbleSize,
                                    Localized("ID_TOOL_TIP_HINT", "The magnifier finds a block you missed!"));
    pm.bucketWordBubble = BuildBubble("BucketWordBubble", p, yBucket, kBubbleSize,
                                      Localized("ID_TOOL_TIP_BUCKET", "The bucket paints a whole colour!"));
    pm.bombWordBubble = BuildBubble("BombWordBubble", p, yBomb, kBubbleSize,
                                    Localized("ID_TOOL_TIP_BOMB", "The bomb paints a whole area at once!"));
    // The general tip sits at the bucket's height, the middle of the column, as it speaks for all
    // the tools.
    pm.overAllWordBubble = BuildBubble("OverAllWordBubble", p, yBucket, kOverAllBubbleSize,
                                       Localized("ID_TOOL_TIP_ALL", "Stuck? These tools paint for you!"));
    pm.toolPanelAnimator = panel->gameObject().AddComponent<engine::Animator>();
    pm.toolPanelAnimator->controller = ToolPanelAnimator();

    // The combo panel, and the mask over everything.
    out.comboPanel = BuildComboPanel(inGame, *out.combo);
    // A child of the canvas and not of the in-game group, so that it covers the whole screen and
    // not just the in-game controls.
    RectTransform* mask = Ui("PaintMask", &scene.canvas->transform());
    mask->StretchToParent();
    // Alpha 0 leaves the painting visible while the active mask still catches the touches. It
    // stays inactive until SetPaintMaskPanelState turns it on.
    Picture(mask, nullptr, {1, 1, 1, 0});
    mask->gameObject().SetActive(false);
    out.paintMask = &mask->gameObject();

    // Paint-all: a development button the interface root shows in the scene's test mode only.
    out.paintAllButton = ui_kit::PillButton("PaintAllButton", inGame, {0, 0}, kPaintAllSize, Localized("ID_PAINT_ALL", "Paint all"));
    // Places the button a second time, now pinned by its upper left corner: 40 units from the left
    // edge and 700 below the top.
    Place(out.paintAllButton->gameObject().GetComponent<RectTransform>(), {0, 1}, {0, 1}, {0, 1}, kPaintAllPos, kPaintAllSize);
    out.paintAllButton->gameObject().SetActive(false);
    if (UIController* ui = scene.ui) ui->paintAllButton = &out.paintAllButton->gameObject();
    out.paintAllButton->onClick.AddListener([] {
        // The listener captures nothing and asks for the controller at each click, so it holds no
        // pointer that could outlive the controller. The listeners further down do the same.
        if (ToolController* t = ToolController::Instance) t->OnPaintAllButtonClick();
    });

    // The controller's references.
    ToolController& tools = *out.tools;
    // ToolController tests each of these references before use, so one left out here raises no
    // error: that look, badge or mask would simply never change.
    tools.bombPropButton = bomb.look;
    tools.bucketPropButton = bucket.look;
    tools.hintPropButton = hint.look;
    tools.bombBadgeView = bomb.badge;
    tools.bucketBadgeView = bucket.badge;
    tools.hintBadgeView = hint.badge;
    tools.bombRestLabel = bomb.badgeLabel;
    tools.restBucketNumText = bucket.badgeLabel;
    tools.hintRestLabel = hint.badgeLabel;
    tools.paintMaskPanel = out.paintMask;
    out.toolPanel = &panel->gameObject();
    gc->toolPanel = out.toolPanel;
    // SetOtherToolsInteractable reaches the buttons through the game controller; without these
    // references a mode could not lock the other tools.
    gc->hintButton = out.hintButton;
    gc->bombButton = out.bombButton;
    gc->bucketButton = out.bucketButton;
    // Where the icon of a hint or bomb reward flies to.
    if (UIController* ui = scene.ui) {
        ui->hintBtn = &out.hintButton->gameObject();
        ui->bombBtn = &out.bombButton->gameObject();
    }

    // Buttons.
    out.bombButton->onValueChanged.AddListener([](bool on) {
        // Receives on and off alike, including the off caused by a colour chosen in the palette. A
        // second press on the active bomb does not come this way but through BombToggleBinding.
        if (ToolController* t = ToolController::Instance) t->OnClickBombButton(on);
    });
    out.bucketButton->onClick.AddListener([] {
        if (ToolController* t = ToolController::Instance) t->OnBucketButtonClick();
    });
    out.hintButton->onClick.AddListener([] {
        if (ToolController* t = ToolController::Instance) t->OnClickHintButton();
    });
    // Called last, when the tool controller, its views and the game controller's button references
    // are all in place.
    InstallToolServices(*gc);
    return out;
}

}  // namespace kiln
