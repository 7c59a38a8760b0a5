/*
 * Builds the prize wheel's scene in code and wires its parts together: the painted wheel, one
 * trigger wedge per segment, the pointer that meets the wedges, the buttons and a hidden prize
 * dialog. SpinSegmentNames sets the number and order of segments for both the picture and the
 * triggers, and SegmentCentreDegrees places both, so what the player sees agrees with what the
 * pointer touches. RegisterSpinScene just hands the builder to the scene manager, whose callback
 * runs it.
 */
#include "shell/spin_scene.h"

#include <cmath>

#include "economy/economy_art.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/camera.h"
#include "engine/ui/shape_painter.h"
#include "engine/ui/ui.h"
#include "host/scene_names.h"
#include "shell/mir_localize_mgr.h"
#include "shell/ui_kit.h"
#include "shell/spin_wheel.h"

namespace kiln {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using namespace ui_kit;

constexpr float kRadius = 420.0f;        // the wheel's radius in design units
constexpr float kPi = 3.14159265358979f;
// Used in rotation by segment index. With 8 segments no neighbours match; a count such as 9 would
// put the first colour next to itself where the circle closes.
const Color kFaces[4] = {{1.0f, 0.80f, 0.40f, 1}, {0.55f, 0.82f, 0.93f, 1}, {0.98f, 0.62f, 0.62f, 1}, {0.66f, 0.87f, 0.62f, 1}};

// Segment i spans [90 - (i + 0.5) * step, 90 - (i - 0.5) * step] degrees in the wheel's space.
float SegmentCentreDegrees(size_t i, size_t n) { return 90.0f - 360.0f * float(i) / float(n); }

// Shapes are given in a unit square with the centre at 0.5. The 840 pixels match the wheel's
// diameter of 2 * 420 design units.
std::shared_ptr<engine::Sprite> WheelSprite(size_t n) {
    constexpr int kSize = 840;
    engine::ShapePainter p(kSize);
    const float c = 0.5f, r = 0.5f - 0.012f;
    p.Fill({1, 1, 1, 1}, [&](float x, float y) { return engine::sdf::Circle(x, y, c, c, 0.5f); });
    // Half a wedge in radians: 8 segments give 45 degrees each, so 22.5 here.
    const float half = kPi / float(n);
    for (size_t i = 0; i < n; ++i) {
        const float mid = SegmentCentreDegrees(i, n) * kPi / 180.0f;
        // A fan from the hub with seven points on an arc of radius 0.6. That lies outside the
        // disc, so the straight edges between the points never show.
        std::vector<std::pair<float, float>> corners = {{c, c}};
        for (int k = 0; k <= 6; ++k) {
            const float a = mid - half + 2 * half * float(k) / 6.0f;
            corners.emplace_back(c + std::cos(a) * 0.6f, c + std::sin(a) * 0.6f);
        }
        p.Fill(kFaces[i % 4], [&](float x, float y) {
            // The larger of two signed distances is the intersection of the shapes, which trims
            // the fan to the disc.
            return std::max(engine::sdf::Circle(x, y, c, c, r - 0.02f), engine::sdf::Polygon(x, y, corners));
        });
        // One edge per wedge is enough, as its other edge is drawn by the neighbour.
        const float edge = mid - half;
        p.Fill({1, 1, 1, 1}, [&](float x, float y) {
            return engine::sdf::Segment(x, y, c, c, c + std::cos(edge) * (r - 0.02f), c + std::sin(edge) * (r - 0.02f), 0.008f);
        });
    }
    // Painted last, so that the rim covers the outer ends of the wedges and spokes.
    p.Fill({0.99f, 0.55f, 0.24f, 1}, [&](float x, float y) { return engine::sdf::Ring(x, y, c, c, r - 0.008f, 0.022f); });
    return p.Sprite();
}

// A triangle with its wide side at y 0.95 and its tip at y 0.05.
std::shared_ptr<engine::Sprite> PointerSprite() {
    engine::ShapePainter p(120);
    p.Fill({0.20f, 0.22f, 0.28f, 1}, [](float x, float y) { return engine::sdf::Triangle(x, y, 0.15f, 0.95f, 0.85f, 0.95f, 0.5f, 0.05f); });
    return p.Sprite();
}

// The prize is read from the segment's name, so the caption follows from the same string that
// names the segment object.
std::string PrizeCaption(const std::string& name) {
    const SpinPrize prize = SpinPrize::FromSegmentName(name);
    if (prize.type == 0) return Localized("ID_UH", "谢谢参与");
    if (prize.type == 1) return "放大镜 x" + prize.count;
    if (prize.type == 2) return "炸弹 x" + prize.count;
    return "";
}

void BuildSegments(Transform* wheel) {
    const std::vector<std::string>& names = SpinSegmentNames();
    const size_t n = names.size();
    engine::RectTransform* segments = Fill("Segments", wheel);
    const float half = kPi / float(n);
    for (size_t i = 0; i < n; ++i) {
        // Each segment is as large as the wheel and centred on it, so turning it swings its
        // children around the hub. They can then be placed as if the wedge pointed straight up.
        engine::RectTransform* seg = Centre(Ui(names[i], &segments->transform()), {0, 0}, {2 * kRadius, 2 * kRadius});
        // Subtracting 90 makes segment 0 the unrotated one. Segment 2 of 8 has its centre at 0
        // degrees and is turned by -90, to the right-hand side.
        seg->transform().SetLocalEulerAngles({0, 0, SegmentCentreDegrees(i, n) - 90.0f});
        const SpinPrize prize = SpinPrize::FromSegmentName(names[i]);
        if (prize.type == 1 || prize.type == 2) {
            engine::RectTransform* icon = Centre(Ui("Icon", &seg->transform()), {0, kRadius * 0.70f}, {110, 110});
            Picture(icon, prize.type == 1 ? EconomyArt::Hint() : EconomyArt::Bomb(), {1, 1, 1, 1}, false, false)->preserveAspect = true;
        }
        // Without an icon the caption sits at 0.62 of the radius, about 260 units out. A count
        // moves in to 189, clear of the icon at 294.
        Label(Centre(Ui("Label", &seg->transform()), {0, kRadius * (prize.type == 0 ? 0.62f : 0.45f)}, {260, 60}), prize.type == 0 ? PrizeCaption(names[i]) : "x" + prize.count, 46, SceneColors::kInk);
        // The trigger shape: the segment's wedge, in the segment's own space (centred on +y).
        GameObject* trigger = engine::CreateUiObject("Trigger", &seg->transform());
        auto* collider = trigger->AddComponent<engine::PolygonCollider2D>();
        collider->isTrigger = true;
        // Starts at the hub and follows the rim from 112.5 down to 67.5 degrees in steps of 7.5
        // (for 8 segments). The segment's own rotation then brings the wedge to its place, so the
        // same path serves each of them.
        std::vector<Vector2> path = {{0, 0}};
        for (int k = 0; k <= 6; ++k) {
            const float a = kPi / 2 + half - 2 * half * float(k) / 6.0f;
            path.push_back({std::cos(a) * kRadius, std::sin(a) * kRadius});
        }
        collider->SetPath(path);
    }
}

std::shared_ptr<engine::AnimatorController> DialogController() {
    // Built once and shared by each dialog made afterwards.
    static std::shared_ptr<engine::AnimatorController> ctl = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        auto show = std::make_shared<engine::AnimationClip>("SpinDialogAnimation");
        // Grows from half size, overshoots to 1.06 at 0.18 s and settles at 1 by 0.3 s.
        show->AddCurve("", engine::AnimatedProperty::Scale, {{0, 0.5f}, {0.18f, 1.06f}, {0.3f, 1}},
                       engine::AnimationClip::Interpolation::Smooth);
        c->AddState("SpinDialogAnimation", show);
        auto out = std::make_shared<engine::AnimationClip>("Out");
        out->AddCurve("", engine::AnimatedProperty::Scale, {{0, 1}, {0.3f, 0.2f}}, engine::AnimationClip::Interpolation::Smooth);
        out->AddCurve("", engine::AnimatedProperty::Alpha, {{0, 1}, {0.3f, 0}});
        c->AddState("Out", out);
        return c;
    }();
    return ctl;
}

SpinBonusDialog* BuildBonusDialog() {
    // Order 10 puts the dialog above the scene's own canvas, which has order 0.
    GameObject* root = RootCanvas("SpinBonusDialog", 10);
    Picture(Fill("Dim", &root->transform()), nullptr, {0, 0, 0, 0.45f}, false, true);
    engine::RectTransform* panel = Centre(Ui("Panel", &root->transform()), {0, 0}, {800, 760});
    panel->gameObject().AddComponent<engine::CanvasGroup>();
    Picture(panel, engine::UiSprites::RoundedRect(56), SceneColors::kPanel, true, true);
    auto* dialog = root->AddComponent<SpinBonusDialog>();
    dialog->canvas = root->GetComponent<engine::Canvas>();
    // On the panel and not the root, so the dimmed backdrop, a sibling of the panel, stays out of
    // the scaling.
    auto* animator = panel->gameObject().AddComponent<engine::Animator>();
    animator->controller = DialogController();
    dialog->animator = animator;
    dialog->title = &Centre(Ui("Title", &panel->transform()), {0, 270}, {700, 90})->gameObject();
    Label(dialog->title->GetComponent<engine::RectTransform>(), "", 64, SceneColors::kInk);
    // Has the same place as Title, just as NotReward shares its centre with Bonus; showing both of
    // a pair would overlap them.
    dialog->thankTitleText = &Centre(Ui("ThankTitle", &panel->transform()), {0, 270}, {700, 90})->gameObject();
    Label(dialog->thankTitleText->GetComponent<engine::RectTransform>(), "", 64, SceneColors::kInk);
    engine::RectTransform* bonus = Centre(Ui("Bonus", &panel->transform()), {0, 40}, {600, 320});
    dialog->bonus = &bonus->gameObject();
    dialog->bonusImage = Picture(Centre(Ui("Image", &bonus->transform()), {0, 40}, {220, 220}), EconomyArt::Hint(), {1, 1, 1, 1}, false, false);
    dialog->bonusImage->preserveAspect = true;
    dialog->countText = Label(Centre(Ui("Count", &bonus->transform()), {0, -130}, {400, 80}), "", 64, {0.99f, 0.55f, 0.24f, 1});
    engine::RectTransform* none = Centre(Ui("NotReward", &panel->transform()), {0, 40}, {220, 220});
    Picture(none, engine::UiSprites::RoundedRect(110), {0.85f, 0.87f, 0.90f, 1}, true, false);
    Label(Fill("Face", &none->transform()), ":)", 90, {1, 1, 1, 1});
    dialog->notRewardImage = &none->gameObject();
    engine::Button* receive = PillButton("Receive", &panel->transform(), {0, -270}, {420, 140}, "", {.shadow = false});
    dialog->receiveBtn = receive;
    // Relies on PillButton naming its text child "Label"; another name there would break this
    // lookup.
    dialog->receiveText = receive->transform().Find("Label")->gameObject().GetComponent<engine::Text>();
    dialog->bombSprite = EconomyArt::Bomb();
    dialog->hintSprite = EconomyArt::Hint();
    // The listener keeps this reference instead of a plain pointer and tests it on each click, so
    // a click without a live dialog does nothing.
    engine::Ref<SpinBonusDialog> self(dialog);
    receive->onClick.AddListener([self] {
        if (SpinBonusDialog* d = self.get()) d->OnClickRecive();
    });
    // Hidden once everything is wired; the dialog is built with the scene and waits for a result.
    root->SetActive(false);
    return dialog;
}

void BuildScene() {
    auto* camera = GameObject::Create("Main Camera")->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.93f, 0.90f, 1.0f, 1};
    engine::EventSystem::current();

    GameObject* canvas = RootCanvas("Canvas", 0);
    Transform* root = &canvas->transform();
    Picture(Fill("Background", root), nullptr, {0.93f, 0.90f, 1.0f, 1}, false, false);
    Label(Centre(Ui("Title", root), {0, 760}, {900, 110}), Localized("ID_SPIN", "幸运转盘"), 84, SceneColors::kInk);

    // Lives until the function returns, so its scope spans the wheel, the pointer, the buttons,
    // the dialog and the assignments between them.
    engine::ConstructionBatch batch;
    // Extends 20 units beyond the wheel on each side and sits 14 lower. Its corner radius of 440
    // is half its size of 880, which makes it a circle.
    Picture(Centre(Ui("WheelShadow", root), {0, 86}, {2 * kRadius + 40, 2 * kRadius + 40}), engine::UiSprites::RoundedRect(int(kRadius + 20)), {0, 0, 0, 0.10f}, true, false);
    engine::RectTransform* wheelRect = Centre(Ui("Wheel", root), {0, 100}, {2 * kRadius, 2 * kRadius});
    Picture(wheelRect, WheelSprite(SpinSegmentNames().size()), {1, 1, 1, 1}, false, false);
    // A kinematic body is moved by code, not by forces. The trigger wedges are children of this
    // object and turn with it.
    wheelRect->gameObject().AddComponent<engine::Rigidbody2D>()->bodyType = engine::RigidbodyType2D::Kinematic;
    auto* wheel = wheelRect->gameObject().AddComponent<SpinWheel>();
    BuildSegments(&wheelRect->transform());
    Picture(Centre(Ui("Hub", &wheelRect->transform()), {0, 0}, {90, 90}), engine::UiSprites::RoundedRect(45), {1, 1, 1, 1}, true, false);

    // The pointer above the wheel; its trigger sits just inside the rim.
    engine::RectTransform* pointer = Centre(Ui("Pointer", root), {0, 100 + kRadius + 10}, {100, 100});
    Picture(pointer, PointerSprite(), {1, 1, 1, 1}, false, false);
    auto* pointerCollider = pointer->gameObject().AddComponent<engine::CircleCollider2D>();
    pointerCollider->isTrigger = true;
    pointerCollider->radius = 4;
    // The pointer's centre is at y 530, so the trigger is at 460, 360 units above the wheel's
    // centre and well within the wedges' 420. At that distance its 8 units of width span about 1.3
    // degrees, so it touches two wedges only close to a border.
    pointerCollider->offset = {0, -70};
    // Goes on the same object as the pointer's collider.
    wheel->spinResult = pointer->gameObject().AddComponent<SpinResult>();

    engine::Button* spin = PillButton("SpinButton", root, {0, -560}, {520, 160}, Localized("ID_SPIN_GO", "开始"), {.faceColour = {0.99f, 0.55f, 0.24f, 1}, .shadow = false});
    wheel->spinBtn = &spin->gameObject();
    // Both button listeners below copy this reference and test it before use.
    engine::Ref<SpinWheel> self(wheel);
    spin->onClick.AddListener([self] {
        if (SpinWheel* w = self.get()) w->Spin();
    });
    engine::Button* close = PillButton("Close", root, {420, 860}, {120, 120}, "X", {.faceColour = SceneColors::kInk, .shadow = false});
    wheel->closeBtn = close;
    close->onClick.AddListener([self] {
        if (SpinWheel* w = self.get()) w->OnClickCloseBtn();
    });
    wheel->spinBonusDialog = BuildBonusDialog();
}

}  // namespace

const std::vector<std::string>& SpinSegmentNames() {
    // Runs clockwise from the top: index 0 at 90 degrees, index 1 at 45. The names are parsed into
    // prizes, so their form matters, and "Thks" appears twice, so a name does not identify a
    // single segment.
    static const std::vector<std::string> names = {"Hint_1", "Bomb_1", "Thks", "Hint_2", "Bomb_2", "Thks", "Hint_3", "Bomb_3"};
    return names;
}

void RegisterSpinScene() {
    engine::SceneManager::RegisterScene(std::string(scene_names::kSpin), [](engine::Scene&) { BuildScene(); });
}

}  // namespace kiln
