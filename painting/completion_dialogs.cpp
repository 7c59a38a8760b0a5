/*
 * Builds six dialogs and the flying coin as object trees in code, and registers each builder under
 * a resource path so that they can be created like stored templates. A dialog builder starts with
 * MakeShell, adds its dialog component to the root, then creates the parts on the content panel
 * and stores pointers to them in the component's fields. Those fields are complete only when the
 * builder returns, so the component must not count on them while it is being added. Texts such as
 * "0" and pictures without a sprite are starting values for the dialog to replace.
 */
#include "painting/completion_dialogs.h"

#include "economy/number_increase.h"
#include "economy/cross_scene_data_manager.h"
#include "economy/economy_art.h"
#include "economy/fly_to_target_2d.h"
#include "economy/paint_complete_firstly_dialog.h"
#include "economy/paint_complete_repeatly_dialog.h"
#include "economy/paint_complete_star_area.h"
#include "economy/reward_complete_dialog.h"
#include "economy/tool_tutorial_dialogs.h"
#include "economy/ui_fly.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "shell/ui_kit.h"
#include "painting/main_scene_art.h"
#include "shell/ui_controller.h"

namespace kiln::CompletionDialogs {

namespace {

using namespace ui_kit;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::UiImage;
using engine::Vector2;

constexpr Color kMuted{0.52f, 0.54f, 0.60f, 1};

// What a builder needs from the common frame: the root takes the dialog component, the content
// panel takes the visible parts, and the animator goes to dialogs that keep it in contentAnim.
// These are plain pointers into the object tree and own nothing.
struct Shell {
    GameObject* root = nullptr;
    RectTransform* content = nullptr;
    engine::Animator* animator = nullptr;
};

// The dialog's canvas, its dim layer and its white panel.
Shell MakeShell(const std::string& name, Transform* parent, Vector2 size, Vector2 pos = {0, 40}) {
    // Parts are later placed from the centre of the content panel, so a size of 880 by 940 puts
    // its edges at 440 to the sides and 470 above and below. The panel itself sits 40 above the
    // middle unless the caller passes another position.
    Shell s;
    s.root = RootCanvas(name, 20, parent);
    Dim(&s.root->transform());
    s.content = Panel("Content", &s.root->transform(), pos, size, 64);
    s.content->gameObject().AddComponent<engine::CanvasGroup>();
    s.animator = s.content->gameObject().AddComponent<engine::Animator>();
    s.animator->controller = DialogAnimator();
    return s;
}

engine::Text* Title(Transform* parent, const Caption& text, float y, int size = 76) {
    return Label(Centre(Ui("Title", parent), {0, y}, {800, 110}), text, size, SceneColors::kInk);
}

// A row "label ........ number" on a soft grey band.
engine::Text* ComboRow(Transform* parent, const std::string& name, const Caption& label, float y) {
    RectTransform* band = Centre(Ui(name, parent), {0, y}, {640, 100});
    // The corner radius of 50 is half the band's height, which gives round ends. The picture takes
    // no raycasts, so it cannot catch taps meant for something else; the other decorative pictures
    // here do the same.
    Picture(band, engine::UiSprites::RoundedRect(50), {0.95f, 0.96f, 0.98f, 1}, true)->raycastTarget = false;
    engine::Text* l = Label(Place(Ui("Label", &band->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, 0}), label, 40,
                            kMuted, engine::TextAnchor::MiddleLeft);
    (void)l;
    // Label and number share one rectangle, stretched over the band and 80 narrower, which leaves
    // 40 free at each end. Only their alignment keeps them apart, so a long translation can run
    // into the number. The number's text is returned because the dialog fills it in.
    return Label(Place(Ui("Value", &band->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, 0}), "0", 52,
                 SceneColors::kInk, engine::TextAnchor::MiddleRight, true);
}

GameObject* BuildFirstly(Transform* parent) {
    Shell s = MakeShell("PaintCompleteFirstlyDialog", parent, {880, 940});
    auto* d = s.root->AddComponent<PaintCompleteFirstlyDialog>();
    Transform* c = &s.content->transform();
    d->contentAnim = s.animator;

    // The stars sit on the panel's top edge.
    RectTransform* stars = Centre(Ui("StarArea", c), {0, 470}, {520, 200});
    // Offsets from the star area, whose centre lies on the panel's top edge at 940 / 2 = 470. The
    // larger middle star spans 470 + 14 - 95 = 389 to 579, just clear of the title box, which ends
    // at 330 + 55 = 385.
    const Vector2 starPos[3] = {{-170, -20}, {0, 14}, {170, -20}};
    const float starSize[3] = {150, 190, 150};
    for (int i = 0; i < 3; ++i) {
        RectTransform* slot = Centre(Ui("Star" + std::to_string(i), &stars->transform()), starPos[i], {starSize[i], starSize[i]});
        Picture(slot, EconomyArt::Star())->raycastTarget = false;
    }
    // Added once the three star slots exist, so they are already its children when it arrives.
    d->starArea = stars->gameObject().AddComponent<PaintCompleteStarArea>();

    Title(c, Localized("ID_COMPLETED", "Well done!"), 330);
    d->getRewardText = Label(Centre(Ui("RewardText", c), {0, 219}, {700, 70}), Localized("ID_REWARD", "Your reward"), 44, kMuted);

    // The coins: icon, count, the doubling badge.
    RectTransform* icon = Centre(Ui("CoinIcon", c), {-85, 0}, {150, 150});
    d->coinIconImage = Picture(icon, EconomyArt::Coin());
    d->coinIconImage->raycastTarget = false;
    RectTransform* count = Centre(Ui("CoinCount", c), {100, -19}, {220, 140});
    d->coinCountText = Label(count, "0", 110, SceneColors::kInk, engine::TextAnchor::MiddleLeft, true);
    // The counting component sits on the same object as the text it belongs to.
    d->coinCountUp = count->gameObject().AddComponent<NumberIncrease>();
    RectTransform* badge = Place(Ui("DoubleLogo", c), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {270, 60}, {150, 84});
    Picture(badge, engine::UiSprites::RoundedRect(42), EconomyColors::kReward, true)->raycastTarget = false;
    Label(Place(Ui("Label", &badge->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 2}, {0, 0}), "x2", 52, Color::white(),
          engine::TextAnchor::MiddleCenter, true);
    badge->transform().SetLocalRotation(engine::Quaternion::Euler({0, 0, -12}));
    // The badge starts hidden, and the dialog gets a direct pointer with which to show it.
    badge->gameObject().SetActive(false);
    d->doubleLogo = &badge->gameObject();

    d->maxComboNumText = ComboRow(c, "BestCombo", Localized("ID_BEST_COMBO", "Best combo"), -140);

    d->getImmediatelyButton = PillButton("GetButton", c, {0, -282}, {480, 150}, Localized("ID_COLLECT", "Collect"),
                                         {.face = EconomyArt::GetButtonBG()});
    // Both collect buttons occupy the same place, and the doubling one starts hidden. Code that
    // shows one has to hide the other, or they overlap.
    d->getDoubleButton = PillButton("GetDoubleButton", c, {0, -282}, {480, 150}, Localized("ID_COLLECT", "Collect"),
                                    {.face = EconomyArt::GetDoubleButtonBG()});
    d->getDoubleButton->gameObject().SetActive(false);
    d->closeButton = CloseCross(c, {370, 400});
    return s.root;
}

// The builder adds no button, so closing is left to the dialog component. The rows are 130 apart
// and 100 high, which leaves 30 between them, and the record badge stays hidden until the dialog
// turns it on.
GameObject* BuildRepeatly(Transform* parent) {
    Shell s = MakeShell("PaintCompleteRepeatlyDialog", parent, {840, 640});
    auto* d = s.root->AddComponent<PaintCompleteRepeatlyDialog>();
    Transform* c = &s.content->transform();
    d->contentAnim = s.animator;
    Title(c, Localized("ID_COMPLETED", "Well done!"), 210);
    d->historyMaxComboNumText = ComboRow(c, "BestCombo", Localized("ID_BEST_COMBO", "Best combo"), 50);
    d->thisMaxComboNumText = ComboRow(c, "ThisCombo", Localized("ID_THIS_COMBO", "This time"), -80);
    RectTransform* best = Centre(Ui("BestComboLogo", c), {0, -215}, {420, 84});
    Picture(best, engine::UiSprites::RoundedRect(42), EconomyColors::kReward, true)->raycastTarget = false;
    Label(Place(Ui("Label", &best->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 2}, {0, 0}),
          Localized("ID_NEW_RECORD", "New record!"), 42, Color::white());
    best->gameObject().SetActive(false);
    d->bestComboLogo = &best->gameObject();
    return s.root;
}

// A picture frame holding a tool icon over a small cube (3D) or a flat grid (2D).
GameObject* Illustration(const std::string& name, Transform* parent, std::shared_ptr<engine::Sprite> tool, bool flat) {
    RectTransform* frame = Centre(Ui(name, parent), {0, 60}, {520, 320});
    Picture(frame, engine::UiSprites::RoundedRect(40), {0.93f, 0.97f, 0.98f, 1}, true)->raycastTarget = false;
    const Color cells[4] = {{0.98f, 0.55f, 0.45f, 1}, {0.45f, 0.72f, 0.95f, 1}, {0.55f, 0.85f, 0.55f, 1}, {1.0f, 0.82f, 0.35f, 1}};
    for (int i = 0; i < 4; ++i) {
        // i % 2 is the column and i / 2 the row. In the 3D version the upper row moves 30 to the
        // right, which suggests depth: cell 3 lies at (-30, 50) there and at (-60, 50) when flat.
        // Cells are 84 wide at a spacing of 90, so 6 stays free between neighbours.
        const float x = -150.0f + float(i % 2) * 90 + (flat ? 0 : float(i / 2) * 30);
        const float y = -40.0f + float(i / 2) * 90;
        Picture(Centre(Ui("Cell", &frame->transform()), {x, y}, {84, 84}), engine::UiSprites::RoundedRect(flat ? 8 : 18), cells[i],
                true)
            ->raycastTarget = false;
    }
    // The tool is added after the cells so that it covers them where they meet: in the 3D version
    // cell 3 reaches x = 12, while the tool starts at x = 0.
    Picture(Centre(Ui("Tool", &frame->transform()), {110, 0}, {220, 220}), std::move(tool))->raycastTarget = false;
    return &frame->gameObject();
}

// Shared by the tool tutorials. Dialog must have a closeButton field; the two pictures come back
// through references because each dialog type names its own fields for them. The tool number
// indexes both the name and the description array without a check, so it has to be valid in both.
template <typename Dialog>
GameObject* BuildToolTutorial(Transform* parent, const std::string& name, int tool, std::shared_ptr<engine::Sprite> icon,
                              Dialog*& out, GameObject*& twoD, GameObject*& threeD) {
    Shell s = MakeShell(name, parent, {860, 900});
    out = s.root->AddComponent<Dialog>();
    Transform* c = &s.content->transform();
    Title(c, CrossSceneDataManager::allPropNameArray[size_t(tool)], 340);
    // Both pictures are built at the same spot and left active, so the dialog has to hide the one
    // that does not fit the model. The icon is copied into each call because both need it.
    twoD = Illustration("Illustration2D", c, icon, true);
    threeD = Illustration("Illustration3D", c, icon, false);
    engine::Text* t = Label(Centre(Ui("Description", c), {0, -170}, {720, 120}),
                            CrossSceneDataManager::allPropDescriptionArray[size_t(tool)], 44, kMuted);
    // Wrapping keeps a long translation inside the 720 wide box instead of letting it run off the
    // panel.
    t->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    out->closeButton = PillButton("OK", c, {0, -340}, {440, 140}, Localized("ID_OK", "OK"));
    return s.root;
}

GameObject* BuildHintTutorial(Transform* parent) {
    HintTutorial* d = nullptr;
    GameObject *twoD = nullptr, *threeD = nullptr;
    // The index 3 selects the texts and the sprite is passed separately, so the two must be
    // changed together.
    GameObject* root = BuildToolTutorial(parent, "HintTutorial", 3, EconomyArt::Hint(), d, twoD, threeD);
    d->hint2dTutorial = twoD;
    d->hint3dTutorial = threeD;
    return root;
}

GameObject* BuildBombTutorial(Transform* parent) {
    BombTutorialDialog* d = nullptr;
    GameObject *twoD = nullptr, *threeD = nullptr;
    GameObject* root = BuildToolTutorial(parent, "BombTutorialDialog", 1, EconomyArt::Bomb(), d, twoD, threeD);
    d->bomb2dTutorial = twoD;
    d->bomb3dTutorial = threeD;
    return root;
}

// One controller is built on the first call and shared by every fly image, so a change to it
// affects them all.
std::shared_ptr<engine::AnimatorController> FlyAnimator() {
    static std::shared_ptr<engine::AnimatorController> ctl = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        // The default state has no clip, so the icon keeps its size until FlyAnimation is played.
        c->AddState("Idle");
        auto fly = std::make_shared<engine::AnimationClip>("FlyAnimation");
        // The empty path addresses the animated object itself. Its scale swells from 1 to 1.3 by
        // time 0.2, then shrinks to 0.5 by time 1.2.
        fly->AddCurve("", engine::AnimatedProperty::Scale, {{0, 1}, {0.2f, 1.3f}, {1.2f, 0.5f}},
                      engine::AnimationClip::Interpolation::Smooth);
        c->AddState("FlyAnimation", fly);
        c->defaultState = "Idle";
        return c;
    }();
    return ctl;
}

GameObject* BuildRewardComplete(Transform* parent) {
    Shell s = MakeShell("RewardCompleteDialog", parent, {760, 640});
    auto* d = s.root->AddComponent<RewardCompleteDialog>();
    Transform* c = &s.content->transform();
    Title(c, Localized("ID_RECEIVED", "You won!"), 210);
    RectTransform* image = Centre(Ui("RewardImage", c), {-60, -30}, {200, 200});
    d->rewardImage = Picture(image, nullptr);
    d->rewardImage->raycastTarget = false;
    Label(Centre(Ui("Times", c), {90, -40}, {60, 100}), "x", 60, kMuted);
    RectTransform* count = Centre(Ui("Count", c), {170, -40}, {140, 120});
    d->_count = Label(count, "2", 96, SceneColors::kInk, engine::TextAnchor::MiddleLeft, true);
    // The dialog holds both sprites, since the reward picture and the fly image are created
    // without one.
    d->bombSprite = EconomyArt::Bomb();
    d->hintSprite = EconomyArt::Hint();
    // The icon that flies to its button, over the panel.
    RectTransform* fly = Centre(Ui("FlyImage", &s.root->transform()), {-60, 10}, {160, 160});
    // The fly image hangs on the root, so the panel's animation does not move it. It starts
    // exactly over the reward picture: the panel's offset (0, 40) plus the picture's (-60, -30)
    // gives (-60, 10). Moving either means changing this position too.
    d->flyImage = Picture(fly, nullptr);
    d->flyImage->raycastTarget = false;
    d->flyToTarget = fly->gameObject().AddComponent<FlyToTarget2D>();
    auto* anim = fly->gameObject().AddComponent<engine::Animator>();
    anim->controller = FlyAnimator();
    // The flight component plays its animation through this pointer, so the animator has to be on
    // the image that flies.
    d->flyToTarget->_ani = anim;
    return s.root;
}

GameObject* BuildComment(Transform* parent) {
    Shell s = MakeShell("CommentDialog", parent, {860, 900});
    auto* d = s.root->AddComponent<CommentDialog>();
    Transform* c = &s.content->transform();
    RectTransform* stars = Centre(Ui("Stars", c), {0, 320}, {520, 120});
    // The stars run from -200 to 200 in steps of 100, centred on the row, and are decoration only:
    // the rating is not chosen by tapping them.
    for (int i = 0; i < 5; ++i)
        Picture(Centre(Ui("Star", &stars->transform()), {-200.0f + 100.0f * float(i), 0}, {96, 96}), EconomyArt::Star())
            ->raycastTarget = false;
    Title(c, Localized("ID_RATE_TITLE", "Enjoying the game?"), 190, 64);
    engine::Text* t = Label(Centre(Ui("Text", c), {0, 90}, {720, 100}),
                            Localized("ID_RATE_TEXT", "A rating helps others find it."), 42, kMuted);
    t->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    d->rateButton = PillButton("Rate", c, {0, -60}, {520, 140}, Localized("ID_RATE", "Rate us"), {.face = EconomyArt::GetDoubleButtonBG()});
    d->mailButton = PillButton("Mail", c, {0, -210}, {520, 120}, Localized("ID_MAIL", "Write to us"));
    d->refuseButton = PillButton("Refuse", c, {0, -340}, {400, 96}, Localized("ID_NOT_NOW", "Not now"),
                                 {.face = engine::UiSprites::RoundedRect(48), .textColour = kMuted});
    // The tint is set on the button's target graphic after creation, which together with the muted
    // text makes refusing look quieter than the two buttons above.
    d->refuseButton->targetGraphic->color = {0.95f, 0.96f, 0.97f, 1};
    return s.root;
}

// Unlike the dialogs, the coin gets no canvas, dim layer or panel, so its parent has to lie under
// a canvas for it to be drawn. The coin picture and UIFly share the root object, and the wider
// trail is its child, so it follows the coin's movement.
GameObject* BuildFlyCoin(Transform* parent) {
    GameObject* go = engine::CreateUiObject("FlyCoin", parent);
    go->GetComponent<RectTransform>()->SetSizeDelta({76, 76});
    RectTransform* trail = Centre(Ui("Trail", &go->transform()), {0, 0}, {150, 150});
    Picture(trail, EconomyArt::SoftDot(), {1, 0.9f, 0.5f, 0.7f})->raycastTarget = false;
    Picture(go->GetComponent<RectTransform>(), EconomyArt::Coin(), Color::white(), false, false);
    go->AddComponent<UIFly>();
    return go;
}

}  // namespace

void Register() {
    using engine::Resources;
    // A new dialog needs a path constant and a row here; its builder takes the parent and returns
    // the root it created.
    const std::pair<const char*, engine::TemplateBuilder> templates[] = {
        {kPaintCompleteFirstly, BuildFirstly}, {kPaintCompleteRepeatly, BuildRepeatly}, {kHintTutorial, BuildHintTutorial},
        {kBombTutorial, BuildBombTutorial},    {kRewardComplete, BuildRewardComplete},  {kComment, BuildComment},
        {kFlyCoin, BuildFlyCoin}};
    // A path that already has a template keeps it, so calling this again changes nothing and a
    // builder registered earlier takes precedence.
    for (const auto& [path, builder] : templates)
        if (!Resources::HasTemplate(path)) Resources::RegisterTemplate(path, builder);
}

}  // namespace kiln::CompletionDialogs
