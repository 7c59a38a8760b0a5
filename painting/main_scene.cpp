/*
 * Builds the whole painting scene in code and connects its parts. Builder functions are registered
 * as templates first, because the particle pools and controllers refer to them by path.
 * BuildMainScene then makes the camera rig, materials, managers, ground and pools, gets the
 * widgets from BuildInterface as a struct of pointers, and hands these to the controllers. A
 * construction batch keeps the controllers from waking until their fields are set. The button
 * listeners come last and hold weak references, which they test before each call.
 */
#include "painting/main_scene.h"

#include "shell/ui_kit.h"

#include <string>
#include <vector>

#include "core/instanced_vox_model_voxel.h"
#include "core/mv_vox_model.h"
#include "economy/coin_manager.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/instance_batch.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/ui.h"
#include "host/android_native_code.h"
#include "host/scene_names.h"
#include "painting/achievement_manager.h"
#include "painting/button_shaker.h"
#include "painting/color_toggle.h"
#include "painting/game_controller.h"
#include "painting/game_controller_2d.h"
#include "painting/main_scene_art.h"
#include "painting/number_texture.h"
#include "painting/paint_effects.h"
#include "painting/palette_row_layout.h"
#include "painting/switch_color_bar_controller.h"
#include "shell/mir_localize_mgr.h"
#include "shell/res_mgr.h"
#include "shell/sounds_manager.h"
#include "shell/tutorial_manager.h"
#include "shell/ui_controller.h"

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


// ---------------------------------------------------------------- interface helpers

// The shared building blocks of the painting scene's interface.
using ui_kit::Centre;
using ui_kit::Label;
using ui_kit::Picture;
using ui_kit::Place;
using ui_kit::Shadow;
using ui_kit::Ui;

// A white round button with a soft shadow and an icon.
engine::Button* RoundButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pivot, Vector2 pos,
                            float size, std::shared_ptr<engine::Sprite> icon, UiImage** iconImage = nullptr) {
    // One anchor serves as both minimum and maximum, so the button keeps its fixed size on any
    // screen. The children are made back to front: shadow, face, icon.
    RectTransform* rt = Place(Ui(name, parent), anchor, anchor, pivot, pos, {size, size});
    Shadow(&rt->transform(), {size, size}, int(size * 0.5f), UiStyle::kShadow);
    UiImage* face = Picture(Centre(Ui("Face", &rt->transform()), {0, 0}, {size, size}), engine::UiSprites::Circle(int(size)),
                            SceneColors::kPanel);
    // The button sits on the root, but its target graphic is the face, since the root itself has
    // no image.
    auto* button = rt->gameObject().AddComponent<engine::Button>();
    button->targetGraphic = face;
    // The icon takes 72 percent of the face, so a button of 124 gets an icon of about 89 units.
    UiImage* img = Picture(Centre(Ui("Icon", &rt->transform()), {0, 0}, {size * 0.72f, size * 0.72f}), icon);
    // Touches pass through the icon to the face behind it.
    img->raycastTarget = false;
    // Only callers that change the icon later ask for it; the others leave the pointer null.
    if (iconImage) *iconImage = img;
    return button;
}

// Makes a clip from scale curves. Each pair is a child path, with "" for the animated object
// itself, and its keys as time in seconds and scale. A single key gives a fixed pose: {0, 1} puts
// the object back to normal size.
std::shared_ptr<AnimationClip> Clip(const std::string& name, std::vector<std::pair<std::string, std::vector<engine::Keyframe>>> scales) {
    auto clip = std::make_shared<AnimationClip>(name);
    for (auto& [path, keys] : scales) clip->AddCurve(path, AnimatedProperty::Scale, keys, AnimationClip::Interpolation::Smooth);
    return clip;
}

// ---------------------------------------------------------------- templates

std::shared_ptr<engine::AnimatorController> ToggleAnimator() {
    // Built on the first call and then shared by every palette entry; only the Animator components
    // are separate, so a change to a clip here reaches all of them.
    static std::shared_ptr<engine::AnimatorController> ctl = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        // The mark's path is resolved from the entry's root, so it has to match the nesting made
        // in BuildColorLook. Moving or renaming the Complete object means changing the constant
        // too.
        const char* mark = ColorToggle::kComplete;
        c->AddState(ColorToggle::kNumberUnSelectedState, Clip("NumberUnSelected", {{"", {{0, 1}}}}));
        c->AddState(ColorToggle::kNumberSelectedState,
                    Clip("NumberSelected", {{"", {{0, 1}, {0.1f, 1.14f}, {0.22f, 1.08f}}}}));
        // Both completed states pin the mark at scale 1, so that it shows at full size even when
        // the conversion clip, which starts it at 0, was cut short.
        c->AddState(ColorToggle::kCompleteUnSelectedState, Clip("CompleteUnSelected", {{"", {{0, 1}}}, {mark, {{0, 1}}}}));
        c->AddState(ColorToggle::kCompleteSelectedState,
                    Clip("CompleteSelected", {{"", {{0, 1}, {0.1f, 1.12f}, {0.22f, 1.08f}}}, {mark, {{0, 1}}}}));
        // The swatch is held at 1.08, the size at which NumberSelected ends, so a selected entry
        // does not jump when its colour is finished. Meanwhile the mark pops from 0 to 1.3 and
        // settles at 1 after 0.3 seconds.
        c->AddState(ColorToggle::kNumberConvertCompleteState,
                    Clip("NumberConvertComplete", {{"", {{0, 1.08f}}}, {mark, {{0, 0}, {0.16f, 1.3f}, {0.3f, 1}}}}));
        c->defaultState = ColorToggle::kNumberUnSelectedState;
        return c;
    }();
    return ctl;
}

// The look of one palette entry: the colour swatch, its selected face, the completion mark, the
// selection border and the number.
GameObject* BuildColorLook(const std::string& name, Transform* parent, bool withToggle) {
    // The layers are centred on each other and differ only in size: an edge of 128 behind a swatch
    // of 122 leaves a rim of 3 units on every side.
    RectTransform* root = Centre(Ui(name, parent), {0, 0}, {150, 150});
    // A faint edge, so that white and very light colours stand out from the white bar.
    Picture(Centre(Ui("Edge", &root->transform()), {0, 0}, {128, 128}), engine::UiSprites::RoundedRect(UiStyle::kSwatchRadius),
            UiStyle::kEdge, true, false);
    RectTransform* background = Centre(Ui("Background", &root->transform()), {0, 0}, {122, 122});
    UiImage* bg = Picture(background, engine::UiSprites::RoundedRect(29), Color::white(), true);
    // The selected face is 132 wide against the swatch's 122, so it covers the swatch and reaches
    // 5 units beyond it. The completion mark and the border are its children and therefore move
    // and scale with it.
    RectTransform* checkmarkRt = Centre(Ui("Checkmark", &background->transform()), {0, 0}, {132, 132});
    UiImage* checkmark = Picture(checkmarkRt, engine::UiSprites::RoundedRect(32), Color::white(), true);
    checkmark->raycastTarget = false;
    UiImage* complete = Picture(Centre(Ui("Complete", &checkmarkRt->transform()), {0, 0}, {76, 76}), SceneArt::CheckMark());
    complete->raycastTarget = false;
    // A new entry starts uncompleted; the mark's object must be activated before the clips that
    // scale it can be seen.
    complete->gameObject().SetActive(false);
    UiImage* border = Picture(Centre(Ui("Border", &checkmarkRt->transform()), {0, 0}, {150, 150}),
                              SceneArt::RoundedFrame(150, 40, 8), SceneColors::kAccent);
    border->raycastTarget = false;
    border->gameObject().SetActive(false);
    Label(Centre(Ui("Label", &root->transform()), {0, 0}, {150, 150}), "", 60, Color::white(),
          engine::TextAnchor::MiddleCenter, true);
    // The animator sits on the root, so a curve with the path "" scales the edge, swatch, mark and
    // number together.
    auto* animator = root->gameObject().AddComponent<engine::Animator>();
    animator->controller = ToggleAnimator();
    // Palette entries can be selected. The next-colour hint uses the same look without a toggle,
    // and its swatch then ignores touches so that it does not block what lies below.
    if (withToggle) {
        auto* toggle = root->gameObject().AddComponent<engine::Toggle>();
        toggle->targetGraphic = bg;
        toggle->graphic = checkmark;
        // No tint on press: the swatch shows a paint colour, which a tint would falsify.
        toggle->transition = engine::Selectable::Transition::None;
    } else {
        bg->raycastTarget = false;
    }
    // Added last, when the children, the animator and the optional toggle are already in place for
    // it to find.
    root->gameObject().AddComponent<ColorToggle>();
    return &root->gameObject();
}

GameObject* BuildSwitchToggle(Transform* parent) {
    // The root is as wide as the stride of the switch row, so neighbouring entries meet without
    // overlapping.
    RectTransform* root = Centre(Ui("SwitchColorToggle", parent), {0, 0}, {SwitchColorBarController::kToggleWidth, 172});
    // The accent plate is made before the swatch and so lies behind it. At 88 by 168 against 72 by
    // 150 it shows as a frame, 8 units wide at the sides and 9 at top and bottom, while the toggle
    // is on.
    UiImage* selected = Picture(Centre(Ui("Selected", &root->transform()), {0, 0}, {88, 168}),
                                engine::UiSprites::RoundedRect(24), SceneColors::kAccent, true);
    selected->raycastTarget = false;
    UiImage* bg = Picture(Centre(Ui("Background", &root->transform()), {0, 0}, {72, 150}),
                          engine::UiSprites::RoundedRect(20), Color::white(), true);
    auto* toggle = root->gameObject().AddComponent<engine::Toggle>();
    toggle->targetGraphic = bg;
    toggle->graphic = selected;
    toggle->transition = engine::Selectable::Transition::None;
    return &root->gameObject();
}

GameObject* BuildVoxel(Transform* parent) {
    // No mesh filter or mesh renderer is added; the instanced voxel component is the only one this
    // template gives the object.
    GameObject* go = GameObject::Create("Voxel", parent);
    go->SetLayer(GameController::modelLayer);
    go->AddComponent<InstancedVoxModelVoxel>();
    return go;
}

// Sets what the sparks and the glow have in common; BuildEffect adjusts the result afterwards.
// Gravity is passed as a positive strength and applied downwards, so 6 becomes a pull of -6 along
// y.
engine::ParticleSystem* Burst(GameObject* go, int count, engine::MinMax speed, engine::MinMax life, engine::MinMax size,
                              float gravity) {
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->burstCount = count;
    ps->startSpeed = speed;
    ps->startLifetime = life;
    ps->startSize = size;
    ps->duration = 0.6f;
    ps->gravity = {0, -gravity, 0};
    ps->shape = engine::ParticleShape::Sphere;
    ps->shapeRadius = 0.35f;
    // Particles already released stay where they are in the world when the effect object is moved,
    // for instance when it is used again elsewhere.
    ps->simulationSpace = engine::SimulationSpace::World;
    ps->endSize = 0.3f;
    // Particles fade out completely by the end of their life, so none vanishes abruptly.
    ps->endAlpha = 0.0f;
    ps->texture = SceneArt::SoftDot().get();
    ps->maxParticles = count * 2;
    return ps;
}

// An effect of a few bright sparks and a soft glow, both tinted with the colour.
GameObject* BuildEffect(const std::string& name, Transform* parent, int sparks, float speed, float size, bool loop) {
    GameObject* go = GameObject::Create(name, parent);
    // Speed and size are upper limits and the lower ones are derived from them: speed 5 and size
    // 0.6 give sparks of speed 2.5 to 5 and size 0.36 to 0.6.
    engine::ParticleSystem* main = Burst(go, sparks, {speed * 0.5f, speed}, {0.35f, 0.6f}, {size * 0.6f, size}, 6.0f);
    main->looping = loop;
    if (loop) {
        main->burstCount = 0;
        main->rateOverTime = 8;
        main->duration = 1.0f;
    }
    // The glow is a second system on a child object. The child's name comes from a shared
    // constant, which must stay in step with the code that tints it.
    GameObject* glow = GameObject::Create(kTintedChildSystem, &go->transform());
    engine::ParticleSystem* g = Burst(glow, 1, {0.0f}, {0.3f}, {size * 2.2f}, 0.0f);
    // With no radius, no speed and no gravity the single glow particle stays at the centre while
    // it lives.
    g->shapeRadius = 0;
    g->endSize = 1.8f;
    g->looping = loop;
    return go;
}

std::shared_ptr<engine::Mesh> PlaneMesh() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Plane";
    // A square of 10 by 10 units lying flat at height 0 around the origin, with the texture spread
    // across it once.
    mesh->SetVertices({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}});
    mesh->SetUV({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // Both sides, whichever way round the engine culls.
    mesh->SetTriangles({0, 2, 1, 0, 3, 2, 0, 1, 2, 0, 2, 3});
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

// ---------------------------------------------------------------- the interface

struct Interface {
    // These pointers own nothing: the objects belong to the scene, and the struct only carries
    // them from BuildInterface to BuildMainScene, which distributes them.
    RectTransform* canvas = nullptr;
    RectTransform* inGame = nullptr;
    RectTransform* topBar = nullptr;
    engine::Button* back = nullptr;
    engine::Button* ok = nullptr;
    UiImage* okImage = nullptr;
    engine::Text* coinText = nullptr;
    engine::Button* resetCamera = nullptr;
    UiImage* resetCameraIcon = nullptr;
    engine::Button* flip = nullptr;
    RectTransform* restPanel = nullptr;
    UiImage* restIndicator = nullptr;
    engine::Text* restLabel = nullptr;
    engine::Animator* restLabelAnimator = nullptr;
    engine::Button* switchButton = nullptr;
    UiImage* switchIcon = nullptr;
    RectTransform* switchPanel = nullptr;
    RectTransform* switchContent = nullptr;
    engine::Toggle* resetToggle = nullptr;
    engine::ToggleGroup* switchGroup = nullptr;
    engine::Animator* switchAnimator = nullptr;
    // Kept apart from its animator because the switch bar controller is given the clip itself as
    // well as the animator.
    std::shared_ptr<AnimationClip> switchHideClip;
    RectTransform* paletteContent = nullptr;
    RectTransform* loadFailed = nullptr;
    RectTransform* totalPanel = nullptr;
    engine::Text* totalText = nullptr;
};

// Siblings are drawn in the order of their creation, so the order of the blocks matters where
// panels overlap. In the Place calls, equal anchors mean a fixed size; with stretched anchors the
// size is added to the anchored span, so a width of -48 leaves 24 units free on each side.
Interface BuildInterface() {
    Interface ui;
    GameObject* canvasObject = ui_kit::RootCanvas("Canvas", 0);
    ui.canvas = canvasObject->GetComponent<RectTransform>();
    Transform* canvas = &canvasObject->transform();

    // Everything used while painting hangs below this one object, so the controller can show or
    // hide it in one step.
    ui.inGame = Ui("InGame", canvas);
    ui.inGame->StretchToParent();
    Transform* inGame = &ui.inGame->transform();

    // Top bar: back, coins, OK.
    ui.topBar = Place(Ui("TopBar", inGame), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 220});
    Transform* top = &ui.topBar->transform();
    {
        RectTransform* rt = Place(Ui("Back", top), {0, 1}, {0, 1}, {0, 1}, {30, -34}, {160, 160});
        UiImage* face = Picture(rt, SceneArt::BackButton());
        ui.back = rt->gameObject().AddComponent<engine::Button>();
        ui.back->targetGraphic = face;
    }
    {
        // The corner radius of 56 is half the height of 112, which gives the plate round ends.
        RectTransform* coins = Place(Ui("Coins", top), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -58}, {300, 112});
        Picture(coins, engine::UiSprites::RoundedRect(56), {0.16f, 0.18f, 0.26f, 0.30f}, true)->raycastTarget = false;
        Picture(Place(Ui("Icon", &coins->transform()), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {18, 0}, {80, 80}),
                SceneArt::Coin())->raycastTarget = false;
        ui.coinText = Label(Place(Ui("Count", &coins->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "0",
                            54, Color::white(), engine::TextAnchor::MiddleCenter, true);
        // The coin icon covers 18 to 98 from the left, so the count starts at 104 and is centred
        // in the 172 units left between the icon and the right margin.
        ui.coinText->rectTransform()->SetOffsetMin({104, 0});
        ui.coinText->rectTransform()->SetOffsetMax({-24, 0});
    }
    {
        // Here the image is on the button's own object. It is also handed out as okImage, so that
        // the controller can change the picture later.
        RectTransform* rt = Place(Ui("OK", top), {1, 1}, {1, 1}, {1, 1}, {-30, -34}, {160, 160});
        ui.okImage = Picture(rt, SceneArt::OkPainting());
        ui.ok = rt->gameObject().AddComponent<engine::Button>();
        ui.ok->targetGraphic = ui.okImage;
        rt->gameObject().AddComponent<ButtonShaker>();
    }

    // The camera buttons on the left, below the back button.
    {
        // The back button ends 194 units below the top edge and this column starts at 236, so they
        // stay 42 units apart.
        RectTransform* column = Place(Ui("CameraButtons", inGame), {0, 1}, {0, 1}, {0, 1}, {50, -236}, {124, 280});
        ui.resetCamera = RoundButton("ResetCamera", &column->transform(), {0, 1}, {0, 1}, {0, 0}, 124, SceneArt::ZoomIn(),
                                     &ui.resetCameraIcon);
        // The offset of 152 is the first button's 124 plus a gap of 28. Both buttons together need
        // 276 of the column's 280 units.
        ui.flip = RoundButton("Flip", &column->transform(), {0, 1}, {0, 1}, {0, -152}, 124, SceneArt::Flip());
    }

    // The palette bar along the bottom: a white panel whose row of toggles scrolls sideways.
    {
        RectTransform* bar = Place(Ui("PaletteBar", inGame), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 250});
        ui_kit::ShadowBehind(&bar->transform(), UiStyle::kBarRadius, UiStyle::kBarShadow);
        // The edge reaches 4 units above the panel and 2 beyond each side, and its radius is
        // larger by the edge width so that the curves run alongside each other.
        Picture(Place(Ui("Edge", &bar->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -22}, {4, 52}),
                engine::UiSprites::RoundedRect(UiStyle::kBarRadius + int(UiStyle::kEdgeWidth)), UiStyle::kEdge, true, false);
        // The panel is 298 high and spans from 48 units below the screen's lower edge up to 250.
        // Its lower round corners are thereby out of view, and the bar looks rounded at the top
        // only.
        RectTransform* panel = Place(Ui("Panel", &bar->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -24}, {0, 48});
        Picture(panel, engine::UiSprites::RoundedRect(UiStyle::kBarRadius), SceneColors::kPanel, true);
        // Inset by 12 units at the sides and 10 at top and bottom; the 230 units of height that
        // remain hold the 200 high row.
        RectTransform* viewport = Place(Ui("Viewport", &bar->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-24, -20});
        // The viewport takes drags anywhere over the bar, also between toggles.
        Picture(viewport, nullptr, {1, 1, 1, 0});
        // Cuts off toggles scrolled past the ends of the bar.
        viewport->gameObject().AddComponent<engine::RectMask2D>();
        auto* scroll = viewport->gameObject().AddComponent<engine::ScrollRect>();
        // Anchored at the left middle, so the row grows to the right. The starting width is the
        // margin alone, as there are no toggles yet.
        ui.paletteContent = Place(Ui("Content", &viewport->transform()), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0},
                                  {GameController::kBarMargin, 200});
        auto* group = ui.paletteContent->gameObject().AddComponent<engine::ToggleGroup>();
        // Tapping the selected colour again keeps it selected, so painting is not left without a
        // colour.
        group->allowSwitchOff = false;
        auto* row = ui.paletteContent->gameObject().AddComponent<PaletteRowLayout>();
        // The stride is the controller's own constant, so the layout and any position the
        // controller computes from it agree.
        row->stride = GameController::kToggleStride;
        row->padding = GameController::kBarMargin * 0.5f;
        scroll->content = ui.paletteContent;
        scroll->viewport = viewport;
        scroll->horizontal = true;
        scroll->vertical = false;
    }

    // The remaining panel: the selected colour and how many of its voxels are left.
    {
        // Stands at 278, which is 24 units above the palette bar's upper edge line at 254.
        ui.restPanel = Place(Ui("RestColorPanel", inGame), {0, 0}, {0, 0}, {0, 0}, {36, 278}, {250, 108});
        Shadow(&ui.restPanel->transform(), {250, 108}, 54, UiStyle::kShadow);
        Picture(Centre(Ui("Background", &ui.restPanel->transform()), {0, 0}, {250, 108}), engine::UiSprites::RoundedRect(54),
                SceneColors::kPanel, true)->raycastTarget = false;
        ui.restIndicator = Picture(Place(Ui("Indicator", &ui.restPanel->transform()), {0, 0.5f}, {0, 0.5f}, {0, 0.5f},
                                         {18, 0}, {72, 72}),
                                   engine::UiSprites::Circle(72));
        ui.restIndicator->raycastTarget = false;
        ui.restLabel = Label(Place(Ui("Label", &ui.restPanel->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
                             "0", 50, SceneColors::kInk, engine::TextAnchor::MiddleCenter, true);
        // The indicator ends at 90 from the left; the number starts at 96 and cannot run into it.
        ui.restLabel->rectTransform()->SetOffsetMin({96, 0});
        ui.restLabel->rectTransform()->SetOffsetMax({-12, 0});
        // The number has its own animator, so it can pulse while the panel's animator scales the
        // panel around it. On a shared object the two would both write the same scale.
        ui.restLabelAnimator = ui.restLabel->gameObject().AddComponent<engine::Animator>();
        auto labelCtl = std::make_shared<engine::AnimatorController>();
        labelCtl->AddState("Idle", Clip("Idle", {{"", {{0, 1}}}}));
        labelCtl->AddState("ResetTextChangeOnce", Clip("ResetTextChangeOnce", {{"", {{0, 1}, {0.08f, 1.3f}, {0.2f, 1}}}}));
        ui.restLabelAnimator->controller = labelCtl;
        auto* panelAnimator = ui.restPanel->gameObject().AddComponent<engine::Animator>();
        auto panelCtl = std::make_shared<engine::AnimatorController>();
        panelCtl->AddState("RestPanelDefaultAni", Clip("RestPanelDefaultAni", {{"", {{0, 0.7f}, {0.14f, 1.06f}, {0.24f, 1}}}}));
        // Ends at scale 0, which hides the panel but leaves its object active.
        panelCtl->AddState("Disappear", Clip("Disappear", {{"", {{0, 1}, {0.08f, 1.08f}, {0.25f, 0}}}}));
        panelAnimator->controller = panelCtl;
    }

    // The colour-switch button and its bar.
    {
        ui.switchButton = RoundButton("SwitchColorButton", inGame, {1, 0}, {1, 0}, {-36, 270}, 128, SceneArt::SwitchInactive(),
                                      &ui.switchIcon);
        // Replaces the 72 percent size set by RoundButton with the sprite's own size.
        ui.switchIcon->SetNativeSize();
        // The switch button reaches up to 270 + 128 = 398, so the open panel at 420 stays clear of
        // it by 22 units.
        ui.switchPanel = Place(Ui("SwitchColorPanel", inGame), {0, 0}, {1, 0}, {0.5f, 0}, {0, 420}, {-48, 212});
        {
            ui_kit::ShadowBehind(&ui.switchPanel->transform(), UiStyle::kCardRadius, UiStyle::kShadow);
            ui_kit::EdgeBehind(&ui.switchPanel->transform(), UiStyle::kCardRadius);
            RectTransform* face = Place(Ui("Background", &ui.switchPanel->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            Picture(face, engine::UiSprites::RoundedRect(UiStyle::kCardRadius), SceneColors::kPanel, true);
        }
        // The Show and Hide clips animate the alpha of the panel object; the group passes that
        // alpha on to everything inside it.
        ui.switchPanel->gameObject().AddComponent<engine::CanvasGroup>();
        ui.switchGroup = ui.switchPanel->gameObject().AddComponent<engine::ToggleGroup>();
        // Unlike in the palette, no selection is a valid state here: a colour need not have been
        // switched.
        ui.switchGroup->allowSwitchOff = true;
        {
            // The reset entry is a child of the panel, not of the scrolling content, so it stays
            // in reach however far the colours are scrolled. It ends at 150 and the viewport
            // begins at 164.
            RectTransform* reset = Place(Ui("Toggle", &ui.switchPanel->transform()), {0, 0.5f}, {0, 0.5f}, {0, 0.5f},
                                         {20, 0}, {130, 172});
            UiImage* selected = Picture(Centre(Ui("Selected", &reset->transform()), {0, 0}, {126, 168}),
                                        engine::UiSprites::RoundedRect(26), SceneColors::kAccent, true);
            selected->raycastTarget = false;
            UiImage* bg = Picture(Centre(Ui("Background", &reset->transform()), {0, 0}, {110, 150}),
                                  engine::UiSprites::RoundedRect(22), {0.94f, 0.95f, 0.97f, 1}, true);
            Picture(Centre(Ui("Icon", &reset->transform()), {0, 0}, {84, 84}), SceneArt::ResetColor())->raycastTarget = false;
            ui.resetToggle = reset->gameObject().AddComponent<engine::Toggle>();
            ui.resetToggle->targetGraphic = bg;
            ui.resetToggle->graphic = selected;
            ui.resetToggle->transition = engine::Selectable::Transition::None;
            // Reset and the colour entries share this group, which the bar controller receives
            // too, so choosing one clears the other.
            ui.resetToggle->SetGroup(ui.switchGroup);
        }
        RectTransform* viewport = Place(Ui("Viewport", &ui.switchPanel->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // With 20 units off at top and bottom, 172 of the panel's 212 remain, exactly the height
        // of a switch entry.
        viewport->SetOffsetMin({164, 20});
        viewport->SetOffsetMax({-20, -20});
        Picture(viewport, nullptr, {1, 1, 1, 0});
        viewport->gameObject().AddComponent<engine::RectMask2D>();
        auto* scroll = viewport->gameObject().AddComponent<engine::ScrollRect>();
        ui.switchContent = Place(Ui("Content", &viewport->transform()), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0},
                                 {SwitchColorBarController::kToggleWidth, SwitchColorBarController::kBarHeight});
        auto* row = ui.switchContent->gameObject().AddComponent<PaletteRowLayout>();
        // Entries follow each other at their full width without padding; the visible gaps come
        // from the swatches being narrower than their roots.
        row->stride = SwitchColorBarController::kToggleWidth;
        row->padding = 0;
        scroll->content = ui.switchContent;
        scroll->viewport = viewport;
        scroll->horizontal = true;
        scroll->vertical = false;
        // Show and hide: a short rise and fade.
        ui.switchAnimator = ui.switchPanel->gameObject().AddComponent<engine::Animator>();
        auto ctl = std::make_shared<engine::AnimatorController>();
        auto show = std::make_shared<AnimationClip>("Show");
        // The panel rises from 380 past its place to 430 and settles at 420. That is the height
        // given to Place above, so moving the panel means changing this clip and the Hide clip as
        // well.
        show->AddCurve("", AnimatedProperty::PositionY, {{0, 380}, {0.16f, 430}, {0.24f, 420}}, AnimationClip::Interpolation::Smooth);
        show->AddCurve("", AnimatedProperty::Alpha, {{0, 0}, {0.16f, 1}});
        ui.switchHideClip = std::make_shared<AnimationClip>("Hide");
        // Starts at the resting height where Show ends, so closing an open panel begins without a
        // jump.
        ui.switchHideClip->AddCurve("", AnimatedProperty::PositionY, {{0, 420}, {0.2f, 380}}, AnimationClip::Interpolation::Smooth);
        ui.switchHideClip->AddCurve("", AnimatedProperty::Alpha, {{0, 1}, {0.2f, 0}});
        ctl->AddState("Show", show);
        ctl->AddState("Hide", ui.switchHideClip);
        ctl->defaultState = "Show";
        ui.switchAnimator->controller = ctl;
    }

    // Shown when the model cannot be opened.
    {
        // A child of the canvas, not of the in-game group, so the message can stay visible while
        // that group is hidden. It is made after the group and therefore drawn over it.
        ui.loadFailed = Centre(Ui("LoadFailed", canvas), {0, 120}, {820, 360});
        Picture(ui.loadFailed, engine::UiSprites::RoundedRect(48), SceneColors::kPanel, true);
        const ui_kit::Caption text = ui_kit::Localized("ID_MODEL_OPEN_FAILED", "This model could not be opened.");
        engine::Text* t = Label(Place(Ui("Text", &ui.loadFailed->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-80, -60}),
                                text, 48, SceneColors::kInk, engine::TextAnchor::MiddleCenter);
        // Translations differ in length; the text breaks within the 740 units left inside the
        // panel.
        t->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
        ui.loadFailed->gameObject().SetActive(false);
    }
    // The voxel total, shown in test mode only.
    {
        // Overlaps the lower end of the top bar, which is 220 high, and starts switched off.
        ui.totalPanel = Place(Ui("TotalVoxelNum", inGame), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -190}, {300, 70});
        ui.totalText = Label(Place(Ui("Text", &ui.totalPanel->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
                             "", 40, SceneColors::kInk, engine::TextAnchor::MiddleCenter, true);
        ui.totalPanel->gameObject().SetActive(false);
    }
    return ui;
}

}  // namespace

// ---------------------------------------------------------------- registration

void RegisterMainSceneTemplates() {
    using engine::Resources;
    // A template already registered under a path is kept. The function can therefore be called
    // again, and a caller can put in its own template beforehand.
    if (!Resources::HasTemplate(MainSceneTemplates::kVoxel)) Resources::RegisterTemplate(MainSceneTemplates::kVoxel, BuildVoxel);
    if (!Resources::HasTemplate(MainSceneTemplates::kColorToggle))
        Resources::RegisterTemplate(MainSceneTemplates::kColorToggle,
                                    [](Transform* parent) { return BuildColorLook("ColorToggle", parent, true); });
    if (!Resources::HasTemplate(MainSceneTemplates::kNextColorHint))
        Resources::RegisterTemplate(MainSceneTemplates::kNextColorHint,
                                    [](Transform* parent) { return BuildColorLook("NextColorHint", parent, false); });
    if (!Resources::HasTemplate(MainSceneTemplates::kSwitchColorToggle))
        Resources::RegisterTemplate(MainSceneTemplates::kSwitchColorToggle, BuildSwitchToggle);
    struct Effect {
        const char* path;
        int sparks;
        float speed, size;
        bool loop;
    };
    // One row per effect: path, sparks, speed, size and whether it loops. The tap row's size of
    // 0.6 also gives a glow of 0.6 * 2.2 = 1.32.
    const Effect effects[] = {{MainSceneTemplates::kTapEffect, 14, 5.0f, 0.6f, false},
                              {MainSceneTemplates::kDragEffect, 8, 3.5f, 0.45f, false},
                              {MainSceneTemplates::kLongPressEffect, 24, 7.0f, 0.7f, false},
                              {MainSceneTemplates::kHintEffect, 0, 1.5f, 0.4f, true}};
    for (const Effect& e : effects)
        if (!Resources::HasTemplate(e.path))
            Resources::RegisterTemplate(e.path, [e](Transform* parent) {
                // The row was captured by value because the table is local and gone by the time a
                // template is built. The object is named after the last part of the path.
                return BuildEffect(engine::FileName(e.path), parent, e.sparks, e.speed, e.size, e.loop);
            });
    // The picture mode's cells and cubes come from GameController2D, so they are registered there
    // and not repeated here.
    GameController2D::RegisterDefaultTemplates();
}

MainSceneObjects BuildMainScene() {
    // Has to come first: the pools below create their effects from these templates.
    RegisterMainSceneTemplates();
    MainSceneObjects scene;
    engine::EventSystem::current();

    // Camera rig and gesture routing.
    PaintingCameraRigSettings rigSettings;
    // The same list goes to the controller further down, so the first frame shows one of the
    // colours the controller works with.
    rigSettings.background = SceneColors::Backgrounds()[0];
    scene.rig = BuildPaintingCameraRig(rigSettings);

    // Materials: the unpainted one shows the number texture.
    scene.materials = VoxelMaterials::Create(NumberTexture::Get());
    // Flat pictures draw with the same two materials as voxel models. These are static fields and
    // must be set before a picture is opened.
    GameController2D::cellMaterial = scene.materials.initMat;
    GameController2D::cubeMaterial = scene.materials.correctMat;

    // Singletons of the scene.
    GameObject::Create("AchievementManager")->AddComponent<AchievementManager>();
    // Kept in a variable because its text field and its callback can only be connected once the
    // interface and the controller exist.
    auto* coins = GameObject::Create("CoinManager")->AddComponent<CoinManager>();
    GameObject::Create("TutorialManager")->AddComponent<TutorialManager>();
    GameObject::Create("SoundsManager")->AddComponent<SoundsManager>();
    auto* res = GameObject::Create("ResMgr")->AddComponent<ResMgr>();
    // The OK, switch and camera buttons were given the first picture of each pair as they were
    // built; the manager holds both, so that code can swap them as the state changes.
    res->paintedSprite = SceneArt::OkPainting();
    res->allPaintSprite = SceneArt::OkAllPainted();
    res->switchColorActiveSprite = SceneArt::SwitchActive();
    res->switchColorUnactiveSprite = SceneArt::SwitchInactive();
    res->zoomInSprite = SceneArt::ZoomIn();
    res->zoomOutSprite = SceneArt::ZoomOut();

    // The ground plane and the lights.
    GameObject* plane = GameObject::Create("Plane");
    plane->AddComponent<engine::MeshFilter>()->mesh = PlaneMesh();
    // An unlit material: the plane shows its texture as it is, whatever lights are in use.
    auto planeMat = std::make_shared<engine::Material>("Unlit/Transparent");
    planeMat->SetMainTexture(SceneArt::PlaneTexture());
    plane->AddComponent<engine::MeshRenderer>()->SetMaterial(planeMat);
    // Hidden at the start; the controller holds the pointer and can switch it on.
    plane->SetActive(false);
    // The two light objects carry no components here. The scene starts with the 3D one active and
    // the 2D one off, and the controller receives both.
    GameObject* light3D = GameObject::Create("Light3D");
    GameObject* light2D = GameObject::Create("Light2D");
    light2D->SetActive(false);

    // Particle pools.
    GameObject* poolers = GameObject::Create("Poolers");
    // The position in this array is the pool's index in the controller. Templates, names and
    // GameController::kHintPool have to keep the same order.
    const char* poolTemplates[4] = {MainSceneTemplates::kTapEffect, MainSceneTemplates::kDragEffect,
                                    MainSceneTemplates::kLongPressEffect, MainSceneTemplates::kHintEffect};
    const char* poolNames[4] = {"Tap", "Drag", "LongPress", "Hint"};
    std::array<ParticlePooler*, 4> pools{};
    {
        engine::ConstructionBatch batch;  // the pools fill themselves once their templates are set
        for (int i = 0; i < 4; ++i) {
            pools[size_t(i)] = GameObject::Create(poolNames[i], &poolers->transform())->AddComponent<ParticlePooler>();
            pools[size_t(i)]->particleTemplate = engine::Template(poolTemplates[i]);
            // Six effects are prepared for each painting tool pool and one for hints, 19 in all.
            pools[size_t(i)]->initialCount = i == GameController::kHintPool ? 1 : 6;
        }
    }

    // The interface.
    Interface ui = BuildInterface();
    scene.canvas = &ui.canvas->gameObject();
    scene.inGameGroup = &ui.inGame->gameObject();
    scene.topBar = &ui.topBar->gameObject();
    scene.paletteContent = ui.paletteContent;
    scene.switchColorPanel = &ui.switchPanel->gameObject();
    // The count label exists only now, after BuildInterface has run.
    coins->totalCoinText = ui.coinText;

    // The controller, wired to the scene before it wakes.
    engine::ConstructionBatch batch;
    // The batch above stays open until this function returns, so the components added from here on
    // wake with their pointers, listeners and active states complete. A component moved ahead of
    // the batch would wake before its fields are filled.
    UIController* uic = scene.canvas->AddComponent<UIController>();
    scene.ui = uic;
    uic->backBtn = &ui.back->gameObject();
    uic->okBtn = &ui.ok->gameObject();
    uic->topBar = scene.topBar;
    uic->resetCameraBtn = &ui.resetCamera->gameObject();
    // The icon is passed separately from its button, so the picture can change while the button
    // stays the same.
    uic->resetBtnImage = ui.resetCameraIcon;
    uic->totalVoxelNumPanel = &ui.totalPanel->gameObject();
    uic->totalVoxelNumText = ui.totalText;
    uic->nextColorHintTemplate = engine::Template(MainSceneTemplates::kNextColorHint);

    GameObject* controllerObject = GameObject::Create("GameController");
    GameController* gc = controllerObject->AddComponent<GameController>();
    controllerObject->AddComponent<GameController2D>();
    scene.gameController = gc;
    gc->mainCamera = scene.rig.mainCamera;
    gc->bottomContent = ui.paletteContent;
    gc->inGameGroup = scene.inGameGroup;
    gc->backgroundColors = SceneColors::Backgrounds();
    // Copied index by index, which keeps the order of the pool tables.
    for (int i = 0; i < 4; ++i) gc->poolers[size_t(i)] = pools[size_t(i)];
    gc->OKBtnImage = ui.okImage;
    gc->restColorIndicator = ui.restIndicator;
    gc->restLabel = ui.restLabel;
    gc->_resetTextAni = ui.restLabelAnimator;
    gc->restColorPanel = &ui.restPanel->gameObject();
    gc->colorToggleTemplate = engine::Template(MainSceneTemplates::kColorToggle);
    gc->switchColorPanel = scene.switchColorPanel;
    gc->switchColorContent = ui.switchContent;
    gc->switchColorButton = ui.switchButton;
    gc->switchColorButtonIcon = ui.switchIcon;
    gc->voxelTemplate = engine::Template(MainSceneTemplates::kVoxel);
    gc->planeObject = plane;
    gc->correctMat = scene.materials.correctMat;
    gc->initMat = scene.materials.initMat;
    gc->lightMode3D = light3D;
    gc->lightMode2D = light2D;
    gc->loadFailedPanel = &ui.loadFailed->gameObject();
    // A tool stock changed through the coins (AddBomb, AddBucket, AddHint): its badge refreshes.
    coins->onToolCountChanged = [controller = engine::Ref<GameController>(gc)](int toolIndex) {
        // The coin manager may still call this after the controller is gone, so the reference is
        // tested first. The index is cast straight to ToolKind, so both sides must number the
        // tools alike.
        if (GameController* g = controller.get()) g->tools().RefreshPropBadge(ToolKind(toolIndex));
    };

    // The component sits on the panel it opens and closes. It and the controller point at each
    // other, so both links have to be set.
    auto* bar = scene.switchColorPanel->AddComponent<SwitchColorBarController>();
    bar->_aniClip = ui.switchHideClip;
    bar->_ani = ui.switchAnimator;
    bar->baseObject = scene.switchColorPanel;
    bar->switchButtonToggle = engine::Template(MainSceneTemplates::kSwitchColorToggle);
    bar->gameController = gc;
    bar->content = ui.switchContent;
    bar->toggleGroup = ui.switchGroup;
    gc->switchColorBarController = bar;
    // Switched off inside the batch, so the bar is closed from the first frame on and does not
    // flash up.
    scene.switchColorPanel->SetActive(false);

    // Buttons.
    engine::Ref<GameController> ref(gc);
    // The listeners capture a reference object and not the raw pointer: a click after the
    // controller has been destroyed then does nothing.
    ui.back->onClick.AddListener([ref] {
        if (GameController* g = ref.get()) g->OnBackHome();
    });
    ui.resetCamera->onClick.AddListener([ref] {
        GameController* g = ref.get();
        if (!g) return;
        // One button does two things: at minimum zoom it moves in on the model, otherwise it
        // resets the camera. Without a UIController instance it falls back to the reset.
        if (UIController::Instance && UIController::Instance->isMinZoom()) g->ZoomInModel();
        else g->ResetCamera(true);
    });
    ui.flip->onClick.AddListener([ref] {
        if (GameController* g = ref.get()) g->FilpModel();
    });
    ui.switchButton->onClick.AddListener([ref] {
        if (GameController* g = ref.get()) g->OnSwitchColorButtonClick();
    });
    // Called for both changes: the value is passed on, so the controller also learns when choosing
    // a colour switches the reset entry off.
    ui.resetToggle->onValueChanged.AddListener([ref](bool on) {
        if (GameController* g = ref.get()) g->OnResetToggleValueChanged(on);
    });
    // The caller gets pointers to the main objects, while the scene keeps them alive.
    return scene;
}

}  // namespace kiln
