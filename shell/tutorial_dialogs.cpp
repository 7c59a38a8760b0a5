/*
 * Builds the tutorial's dialogs, hint bubble and overlay as object trees in code, and runs the
 * dialogs' animations. RegisterTutorialTemplates ties the builders to resource paths, and
 * BuildTutorialOverlay calls it before handing templates and widgets to the TutorialManager. The
 * dialogs animate in coroutines that step once per frame and report back through the manager's
 * callback or its scene link. The victory dialog is a small state machine: it appears, the first
 * tap opens the box, and the second sends the rewards flying and leaves the scene, with animating
 * and taps deciding which taps count.
 */
#include "shell/tutorial_dialogs.h"

#include <cmath>

#include "economy/economy_art.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "host/kiln_native_method.h"
#include "host/scene_flow_state.h"
#include "host/scene_names.h"
#include "shell/mir_localize_mgr.h"
#include "shell/ui_kit.h"
#include "shell/tutorial_manager.h"

namespace kiln {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using namespace ui_kit;

// The two ends of every text fade here: transparent white and opaque white. The builder also
// creates the victory texts with kFrom, so they are invisible before AppearRoutine runs.
constexpr Color kFrom{1, 1, 1, 0};
constexpr Color kTo{1, 1, 1, 1};

// Accepts null, so the routines can pass a Ref's get() straight in without a check at each call.
void SetScale(GameObject* go, float s) {
    if (go) go->transform().SetLocalScale({s, s, s});
}
void SetColor(engine::Text* t, Color c) {
    if (t) t->color = c;
}
Color Lerp(Color a, Color b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t}; }
// Eases from 0 to 1 but overshoots on the way: t = 0.5 gives about 1.09, which makes a growing
// object swell past its size and settle back.
float OutBack(float t) {
    const float c1 = 1.70158f, c3 = c1 + 1;
    return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}
// The mirror of OutBack: it dips below 0 before rising to 1, with t = 0.5 giving about -0.09.
// OpenRoutine uses 1 minus this, so the box swells slightly before it shrinks.
float InBack(float t) {
    const float c1 = 1.70158f, c3 = c1 + 1;
    return c3 * t * t * t - c1 * t * t;
}
// A point on the Catmull-Rom curve through a, b, c (ends repeated) at t in 0..1.
Vector3 CatmullRom(Vector3 a, Vector3 b, Vector3 c, float t) {
    // One segment running from p1 at u = 0 to p2 at u = 1; p0 and p3 only shape the tangents.
    auto seg = [](Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
        const float u2 = u * u, u3 = u2 * u;
        return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 + (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
               0.5f;
    };
    // The first half of t covers a to b and the second half b to c, so t = 0.25 is halfway along
    // the first segment and t = 0.5 lands exactly on b.
    if (t < 0.5f) return seg(a, a, b, c, t * 2);
    return seg(a, b, c, c, (t - 0.5f) * 2);
}

GameObject* DialogRoot(const std::string& name) {
    GameObject* root = RootCanvas(name, 20);
    Picture(Fill("Dim", &root->transform()), nullptr, {0, 0, 0, 0.55f}, false, true);
    return root;
}

// The parent argument is unused because the dialog makes its own root canvas; it is there to fit
// the builder signature that RegisterTutorialTemplates expects. The name "Panel" must stay, since
// CloseRoutine looks the panel up by it.
GameObject* BuildTitleDialog(Transform*) {
    GameObject* root = DialogRoot("TutorialTitleDialog");
    engine::RectTransform* panel = Centre(Ui("Panel", &root->transform()), {0, 0}, {820, 700});
    Picture(panel, engine::UiSprites::RoundedRect(56), SceneColors::kPanel, true, true);
    Label(Centre(Ui("Title", &panel->transform()), {0, 220}, {760, 90}), Localized("ID_TUTORIAL_TITLE", "欢迎来到3D涂色"), 60, SceneColors::kInk);
    Label(Centre(Ui("Info", &panel->transform()), {0, 40}, {760, 200}), Localized("ID_TUTORIAL_INFO", "跟着提示学会五个手势"), 42, SceneColors::kInk);
    engine::Button* close = PillButton("Close", &panel->transform(), {0, -230}, {420, 140}, Localized("ID_START", "开始"), {.shadow = false});
    auto* dialog = root->AddComponent<TutorialTitleDialog>();
    // The listener holds a Ref and tests it on each click instead of keeping the raw pointer,
    // since the dialog destroys itself. The other buttons built here follow the same pattern.
    engine::Ref<TutorialTitleDialog> self(dialog);
    close->onClick.AddListener([self] {
        if (TutorialTitleDialog* d = self.get()) d->OnCloseBtnClick();
    });
    return root;
}

GameObject* BuildPropDialog(Transform*) {
    GameObject* root = DialogRoot("TutorialPropDlg");
    engine::RectTransform* panel = Centre(Ui("Panel", &root->transform()), {0, 0}, {860, 760});
    Picture(panel, engine::UiSprites::RoundedRect(56), SceneColors::kPanel, true, true);
    Label(Centre(Ui("Title", &panel->transform()), {0, 270}, {800, 90}), Localized("ID_PROP_TUTOR", "道具"), 60, SceneColors::kInk);
    const char* names[3] = {"炸弹", "油漆桶", "放大镜"};
    for (int i = 0; i < 3; ++i) {
        // Cells are centred at x = -260, 0 and 260. Icon types run from 1 to 3, so names must stay
        // in the order bomb, bucket, magnifier.
        engine::RectTransform* cell = Centre(Ui("Tool" + std::to_string(i + 1), &panel->transform()), {float(i - 1) * 260.0f, 40}, {220, 260});
        Picture(Centre(Ui("Icon", &cell->transform()), {0, 30}, {150, 150}), EconomyArt::PropIcon(i + 1), {1, 1, 1, 1}, false, false)->preserveAspect = true;
        Label(Centre(Ui("Name", &cell->transform()), {0, -90}, {220, 60}), names[i], 40, SceneColors::kInk);
    }
    engine::Button* close = PillButton("Close", &panel->transform(), {0, -270}, {420, 140}, Localized("ID_CLOSE", "关闭"), {.shadow = false});
    auto* dialog = root->AddComponent<TutorialPropDlg>();
    engine::Ref<TutorialPropDlg> self(dialog);
    close->onClick.AddListener([self] {
        if (TutorialPropDlg* d = self.get()) d->OnCloseBtnClick();
    });
    return root;
}

// Builds the whole victory scene at once, with box and item row at the same centre, and stores in
// the component the objects its routines animate. Visibility is then driven by scale and colour,
// so a new part that should start hidden also needs a line in AppearRoutine.
GameObject* BuildVictoryDialog(Transform*) {
    GameObject* root = RootCanvas("TutorialVictoryDlg", 20);
    engine::RectTransform* dim = Fill("Mask", &root->transform());
    Picture(dim, nullptr, {0, 0, 0, 0.6f}, false, true);
    // FlyRoutine fades the mask through this group's alpha.
    dim->gameObject().AddComponent<engine::CanvasGroup>();
    auto* dlg = root->AddComponent<TutorialVictoryDlg>();
    dlg->dim = &dim->gameObject();
    dlg->title = Label(Centre(Ui("Title", &root->transform()), {0, 620}, {1000, 110}), Localized("ID_TUTORIAL_WIN", "恭喜完成！"), 84, kFrom);
    dlg->description = Label(Centre(Ui("Description", &root->transform()), {0, 500}, {1000, 80}), Localized("ID_TUTORIAL_GIFT", "送你一份新手礼包"), 48, kFrom);
    dlg->clickText = Label(Centre(Ui("Click", &root->transform()), {0, -520}, {1000, 80}), Localized("ID_CLICK_CONTINUE", "点击继续"), 48, kFrom);
    // The box: a body, a lid and a ribbon, with two sparkles.
    engine::RectTransform* box = Centre(Ui("Box", &root->transform()), {0, 40}, {420, 380});
    Picture(Centre(Ui("Body", &box->transform()), {0, -50}, {380, 280}), engine::UiSprites::RoundedRect(36), {0.99f, 0.55f, 0.24f, 1}, true, false);
    Picture(Centre(Ui("Lid", &box->transform()), {0, 110}, {420, 110}), engine::UiSprites::RoundedRect(30), {1.0f, 0.68f, 0.30f, 1}, true, false);
    Picture(Centre(Ui("Ribbon", &box->transform()), {0, 0}, {70, 380}), engine::UiSprites::RoundedRect(20), {0.95f, 0.30f, 0.35f, 1}, true, false);
    for (const char* name : {"Sparkle1", "Sparkle2"}) {
        // name[7] is the digit after the seven letters of "Sparkle", so it picks both the side and
        // the field to fill.
        engine::RectTransform* s = Centre(Ui(name, &box->transform()), {name[7] == '1' ? -240.0f : 240.0f, 170}, {40, 40});
        Picture(s, engine::UiSprites::Circle(40), {1.0f, 0.92f, 0.45f, 1}, false, false);
        (name[7] == '1' ? dlg->sparkle1 : dlg->sparkle2) = &s->gameObject();
    }
    dlg->box = &box->gameObject();
    engine::RectTransform* panel = Centre(Ui("Items", &root->transform()), {0, 40}, {1000, 300});
    // FlyRoutine repeats this order in targetTypes to find where each item lands; change both
    // together.
    const int types[4] = {0, 1, 3, 2};  // coins, bomb, hint, bucket
    for (int i = 0; i < 4; ++i) {
        // Spreads the four items evenly around the centre, at x = -360, -120, 120 and 360.
        engine::RectTransform* item = Centre(Ui("Item" + std::to_string(i + 1), &panel->transform()), {(float(i) - 1.5f) * 240.0f, 0}, {220, 260});
        Picture(item, engine::UiSprites::RoundedRect(40), {1, 1, 1, 1}, true, false);
        Picture(Centre(Ui("Icon", &item->transform()), {0, 30}, {140, 140}), EconomyArt::PropIcon(types[i]), {1, 1, 1, 1}, false, false)->preserveAspect = true;
        // These amounts are fixed text, separate from the kCoins and 1 that FlyRoutine passes to
        // GrantStarterPack, so a change to the pack has to be made in both places.
        Label(Centre(Ui("Num", &item->transform()), {0, -85}, {200, 60}), i == 0 ? "x60" : "x1", 48, SceneColors::kInk);
        dlg->items[size_t(i)] = &item->gameObject();
    }
    dlg->itemPanel = &panel->gameObject();
    // The button sits on the root rather than on a visible control; OnClick works out from its own
    // state what a tap means.
    auto* button = root->AddComponent<engine::Button>();
    engine::Ref<TutorialVictoryDlg> self(dlg);
    button->onClick.AddListener([self] {
        if (TutorialVictoryDlg* d = self.get()) d->OnClick();
    });
    return root;
}

// Unlike the dialogs, the tip is attached to the given parent and has no canvas of its own. Its
// message starts out empty.
GameObject* BuildTip(Transform* parent) {
    engine::RectTransform* rt = Centre(Ui("Tip", parent), {0, -420}, {760, 120});
    Picture(rt, engine::UiSprites::RoundedRect(60), {1, 1, 1, 0.96f}, true, false);
    Picture(Centre(Ui("Edge", &rt->transform()), {0, -62}, {60, 20}), engine::UiSprites::RoundedRect(10), {1, 1, 1, 0.96f}, true, false);
    Label(Fill("Message", &rt->transform()), "", 46, SceneColors::kInk);
    return &rt->gameObject();
}

// A guide: a translucent card with finger marks drawn for its gesture and a caption.
GameObject* Guide(Transform* parent, int index) {
    // The object is named after its index, which is also its slot in TutorailUI.
    engine::RectTransform* rt = Centre(Ui(std::to_string(index), parent), {0, -150}, {560, 360});
    rt->gameObject().AddComponent<engine::CanvasGroup>();
    Picture(rt, engine::UiSprites::RoundedRect(48), {1, 1, 1, 0.35f}, true, false);
    auto finger = [&](const std::string& name, Vector2 pos) {
        Picture(Centre(Ui(name, &rt->transform()), pos, {90, 90}), engine::UiSprites::Circle(90), {0.16f, 0.70f, 0.78f, 0.85f}, false, false);
    };
    auto arrow = [&](const std::string& name, Vector2 pos, Vector2 size) {
        Picture(Centre(Ui(name, &rt->transform()), pos, size), engine::UiSprites::RoundedRect(10), {0.16f, 0.70f, 0.78f, 0.55f}, true, false);
    };
    // The cases are the manager's guide constants, so they have to agree with the slots 0 to 3
    // that BuildTutorialOverlay passes in. An index with no case yields a plain card.
    switch (index) {
        case TutorialManager::kRotateGuide: finger("Finger", {-120, 0}); arrow("Arrow", {60, 0}, {260, 20}); break;
        case TutorialManager::kPanGuide: finger("Finger1", {-90, 40}); finger("Finger2", {90, 40}); arrow("Arrow", {0, -90}, {300, 20}); break;
        case TutorialManager::kZoomGuide: finger("Finger1", {-70, 0}); finger("Finger2", {70, 0}); arrow("ArrowL", {-190, 0}, {120, 20}); arrow("ArrowR", {190, 0}, {120, 20}); break;
        case TutorialManager::kTapGuide: finger("Finger", {0, 20}); Picture(Centre(Ui("Ring", &rt->transform()), {0, 20}, {150, 150}), engine::UiSprites::Circle(150), {0.16f, 0.70f, 0.78f, 0.25f}, false, false); break;
        default: break;
    }
    return &rt->gameObject();
}

}  // namespace

// ---- title ----

void TutorialTitleDialog::OnCloseBtnClick() {
    // Lets one click through, so a second one cannot start another CloseRoutine and fire the
    // callback twice.
    if (closing_) return;
    closing_ = true;
    StartCoroutine(CloseRoutine());
}

// Shrinks the panel over 0.3 seconds, waits out the rest of two seconds, then notifies the manager
// and destroys the dialog. Destroy comes last because this routine runs on the object being
// removed.
engine::Routine TutorialTitleDialog::CloseRoutine() {
    engine::GameObject* panel = transform().Find("Panel") ? &transform().Find("Panel")->gameObject() : nullptr;
    for (float t = 0; t < 0.3f; t += engine::Time::deltaTime()) {
        SetScale(panel, 1 - t / 0.3f);
        co_await engine::NextFrame();
    }
    // The loop ends once t reaches 0.3, without drawing that value, so the final scale is set by
    // hand. The other timed loops here do the same.
    SetScale(panel, 0);
    co_await engine::WaitForSeconds(2.0f - 0.3f);
    if (TutorialManager::onCloseTutorialDialog) TutorialManager::onCloseTutorialDialog();
    engine::Destroy(&gameObject());
}

// ---- tool introduction ----

void TutorialPropDlg::OnCloseBtnClick() { engine::Destroy(&gameObject()); }

// ---- victory ----

void TutorialVictoryDlg::Start() { StartCoroutine(AppearRoutine()); }

// Fades in the title, then the description, pops up the box and finally fades in the prompt: about
// 1 + 1 + 0.4 + 1 = 3.4 seconds. Taps are ignored until the end because animating stays true.
engine::Routine TutorialVictoryDlg::AppearRoutine() {
    for (engine::Text* t : {title.get(), description.get(), clickText.get()}) SetColor(t, kFrom);
    // The box and the item row start at zero scale; the row stays hidden until OpenRoutine.
    SetScale(box.get(), 0);
    SetScale(itemPanel.get(), 0);
    animating = true;
    co_await engine::NextFrame();
    for (engine::Text* text : {title.get(), description.get()}) {
        for (float t = 0; t < 1; t += engine::Time::deltaTime()) {
            SetColor(text, Lerp(kFrom, kTo, t));
            co_await engine::NextFrame();
        }
        SetColor(text, kTo);
    }
    // The sparkles are children of the box, so they remain invisible while its scale is 0 and grow
    // along with it.
    SetScale(sparkle1.get(), 3);
    SetScale(sparkle2.get(), 3);
    for (float t = 0; t < 0.4f; t += engine::Time::deltaTime()) {  // the box pops up
        SetScale(box.get(), OutBack(t / 0.4f));
        co_await engine::NextFrame();
    }
    SetScale(box.get(), 1);
    for (float t = 0; t < 1; t += engine::Time::deltaTime()) {
        SetColor(clickText.get(), Lerp(kFrom, kTo, t));
        co_await engine::NextFrame();
    }
    SetColor(clickText.get(), kTo);
    animating = false;
}

// Acts on two taps at most. Setting animating here blocks further taps until OpenRoutine clears
// it; after the second tap nothing clears it, as the dialog is on its way out.
void TutorialVictoryDlg::OnClick() {
    if (animating || taps >= 2) return;
    ++taps;
    animating = true;
    if (taps == 1) {
        if (TutorialManager* m = TutorialManager::instace; m && m->link) m->link->ShowToolPanelLocked();
        StartCoroutine(OpenRoutine());
    } else {
        // Both routines run side by side. The flight takes about 0.5 + 0.8 = 1.3 seconds and
        // grants the pack at its end, while LeaveRoutine changes scene after 2 seconds, so a
        // longer flight needs a longer wait there.
        StartCoroutine(FlyRoutine());
        StartCoroutine(LeaveRoutine());
    }
}

engine::Routine TutorialVictoryDlg::OpenRoutine() {
    // The box shakes open.
    for (float t = 0; t < 1; t += engine::Time::deltaTime()) {
        // A swing of up to 6 degrees that dies away over the second: at t = 0.5 the limit is 3
        // degrees.
        if (GameObject* b = box.get()) b->transform().SetLocalEulerAngles({0, 0, std::sin(t * 40) * 6 * (1 - t)});
        co_await engine::NextFrame();
    }
    if (GameObject* b = box.get()) b->transform().SetLocalEulerAngles({0, 0, 0});
    // The row goes to full size and its items to zero with no wait in between, so no frame shows
    // the items before their turn to pop in.
    SetScale(itemPanel.get(), 1);
    for (auto& item : items) SetScale(item.get(), 0);
    if (engine::Text* c = clickText.get()) {
        c->text.clear();
        c->gameObject().SetActive(false);
    }
    for (float t = 0; t < 0.3f; t += engine::Time::deltaTime()) {
        const float k = 1 - InBack(t / 0.3f);
        // The sparkles rest at scale 3, hence the factor. As children they also inherit the box's
        // scale and vanish with it.
        for (GameObject* g : {box.get(), sparkle1.get(), sparkle2.get()}) SetScale(g, g == box.get() ? k : 3 * k);
        SetColor(title.get(), Lerp(kTo, kFrom, t / 0.3f));
        SetColor(description.get(), Lerp(kTo, kFrom, t / 0.3f));
        co_await engine::NextFrame();
    }
    SetScale(box.get(), 0);
    SetColor(title.get(), kFrom);
    SetColor(description.get(), kFrom);
    // The items appear one after another, 0.2 seconds each, so the row takes about 0.8 seconds.
    for (auto& item : items) {
        for (float t = 0; t < 0.2f; t += engine::Time::deltaTime()) {
            SetScale(item.get(), OutBack(t / 0.2f));
            co_await engine::NextFrame();
        }
        SetScale(item.get(), 1);
    }
    if (engine::Text* c = clickText.get()) {
        c->gameObject().SetActive(true);
        c->text = Localized("ID_CLICK_COLLECT", "点击领取");
        for (float t = 0; t < 1; t += engine::Time::deltaTime()) {
            // The first pass has t = 0 and sets the transparent colour before any wait, so the
            // reactivated prompt does not flash at the full opacity left by AppearRoutine.
            c->color = Lerp(kFrom, kTo, t);
            co_await engine::NextFrame();
        }
        c->color = kTo;
    }
    animating = false;
}

// Fades out the mask, flies each item along a curve to its target, then grants the pack and ends
// the tutorial state. The grant and SetInTutorial need the scene link and are skipped without one;
// the native flag is cleared either way.
engine::Routine TutorialVictoryDlg::FlyRoutine() {
    if (engine::Text* c = clickText.get()) c->gameObject().SetActive(false);
    auto* group = dim ? dim->GetComponent<engine::CanvasGroup>() : nullptr;
    for (float t = 0; t < 0.5f; t += engine::Time::deltaTime()) {
        if (group) group->alpha = 1 - t / 0.5f;
        co_await engine::NextFrame();
    }
    if (GameObject* d = dim.get()) d->SetActive(false);
    TutorialManager* manager = TutorialManager::instace;
    TutorialSceneLink* link = manager ? manager->link.get() : nullptr;
    const float h = float(engine::Screen::height());
    const int targetTypes[4] = {0, 1, 3, 2};
    std::array<Vector3, 4> from{}, control{}, to{};
    for (size_t i = 0; i < 4; ++i) {
        GameObject* item = items[i].get();
        from[i] = item ? item->transform().position() : Vector3{};
        // Without a link an item's target is its own start, so it loops out and back.
        to[i] = link ? link->RewardTarget(targetTypes[i]) : from[i];
    }
    // The control points scale with screen height, so the arcs keep their proportions: on a height
    // of 1000 the coins first move 60 right and 100 up. The third item gets the midpoint and
    // therefore flies straight.
    control[0] = from[0] + Vector3{0.06f * h, 0.1f * h, 0};
    control[1] = from[1] - Vector3{0.05f * h, 0.1f * h, 0};
    control[2] = (from[2] + to[2]) * 0.5f;
    control[3] = from[3] + Vector3{0.05f * h, -0.1f * h, 0};
    for (float t = 0; t < 0.8f; t += engine::Time::deltaTime()) {
        const float u = t / 0.8f;
        for (size_t i = 0; i < 4; ++i)
            if (GameObject* item = items[i].get()) {
                // Halfway, at 0.4 seconds, u is 0.5: the item is at its control point with scale
                // 0.75. It arrives at half size.
                item->transform().SetPosition(CatmullRom(from[i], control[i], to[i], u));
                SetScale(item, 1 - 0.5f * u);
            }
        co_await engine::NextFrame();
    }
    for (auto& item : items)
        if (GameObject* g = item.get()) engine::Destroy(g);
    if (link) {
        link->GrantStarterPack(kCoins, 1);
        link->SetInTutorial(false);
    }
    if (KilnNativeMethod* native = KilnNativeMethod::Instance) native->isTutorialEnabled = false;
}

engine::Routine TutorialVictoryDlg::LeaveRoutine() {
    co_await engine::WaitForSeconds(2.0f);
    // Recorded before the load, while the active scene is still the one being left.
    SceneFlowState::lastSceneName = engine::SceneManager::GetActiveScene().name();
    engine::SceneManager::LoadScene(std::string(scene_names::kAttendance));
}

// ---- templates and overlay ----

void RegisterTutorialTemplates() {
    // Skips a path that already has a template, so repeated calls are harmless and a template
    // registered earlier keeps its place.
    auto add = [](const char* path, std::function<GameObject*(Transform*)> builder) {
        if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(path, std::move(builder));
    };
    add(kTutorialTitleDialogPath, BuildTitleDialog);
    add(kTutorialVictoryDlgPath, BuildVictoryDialog);
    add(kTutorialPropDlgPath, BuildPropDialog);
    add(kTutorialTipPath, BuildTip);
}

// Creates the tutorial canvas and fills the manager's widget fields. Everything the player would
// see starts inactive, leaving it to the manager to switch parts on.
void BuildTutorialOverlay(TutorialManager& m) {
    RegisterTutorialTemplates();
    GameObject* canvas = RootCanvas("TutorialCanvas", 5);
    Transform* root = &canvas->transform();
    engine::RectTransform* mask = Fill("Mask", root);
    Picture(mask, nullptr, {0, 0, 0, 0.45f}, false, true);
    mask->gameObject().SetActive(false);
    m.mask = &mask->gameObject();
    engine::RectTransform* guides = Centre(Ui("Guides", root), {0, 0}, UiStyle::kDesignSize);
    // Slots 0 to 3 are the gesture guides and slot 4 is the closing panel below, so the loop bound
    // and that index belong together.
    for (int i = 0; i < 4; ++i) {
        m.TutorailUI[size_t(i)] = Guide(&guides->transform(), i);
        m.TutorailUI[size_t(i)]->SetActive(false);
    }
    engine::RectTransform* finalPanel = Centre(Ui("4", &guides->transform()), {0, 0}, {820, 560});
    Picture(finalPanel, engine::UiSprites::RoundedRect(56), SceneColors::kPanel, true, true);
    Label(Centre(Ui("Title", &finalPanel->transform()), {0, 170}, {760, 90}), Localized("ID_TUTOR_DONE", "你已经学会了！"), 60, SceneColors::kInk);
    Label(Centre(Ui("Info", &finalPanel->transform()), {0, 40}, {760, 80}), Localized("ID_TUTOR_FINISH", "把模型涂完吧"), 44, SceneColors::kInk);
    engine::Button* go = PillButton("Go", &finalPanel->transform(), {0, -170}, {420, 140}, Localized("ID_GO", "出发"), {.shadow = false});
    engine::Ref<TutorialManager> self(&m);
    go->onClick.AddListener([self] {
        if (TutorialManager* t = self.get()) t->OnClickGo();
    });
    finalPanel->gameObject().SetActive(false);
    m.TutorailUI[4] = &finalPanel->gameObject();

    engine::Button* skip = PillButton("Skip", root, {400, 700}, {200, 110}, Localized("ID_SKIP", "跳过"), {.faceColour = {0.45f, 0.48f, 0.55f, 0.9f}, .shadow = false});
    skip->onClick.AddListener([self] {
        if (TutorialManager* t = self.get()) t->OnClickSkipBtn();
    });
    skip->gameObject().SetActive(false);
    m.SkipUI = &skip->gameObject();

    engine::RectTransform* message = Centre(Ui("Message", root), {0, 560}, {900, 220});
    Picture(message, engine::UiSprites::RoundedRect(48), {1, 1, 1, 0.92f}, true, false);
    // Both message texts begin empty and with zero alpha, so activating the message shows just its
    // card until a text and colour are set.
    m.messageTitleText = Label(Centre(Ui("Title", &message->transform()), {0, 40}, {860, 80}), "", 56, {0, 0, 0, 0});
    m.messageInfoText = Label(Centre(Ui("Info", &message->transform()), {0, -50}, {860, 70}), "", 40, {0, 0, 0, 0});
    message->gameObject().SetActive(false);
    m.MessageUI = &message->gameObject();

    engine::RectTransform* fade = Fill("Fade", root);
    Picture(fade, nullptr, {1, 1, 1, 0.85f}, false, false);
    fade->gameObject().SetActive(false);
    m.FadeAnimation = &fade->gameObject();
    m.fadeTime = 1.0f;
    m.tipParent = canvas;
    // These paths resolve to the builders registered at the top of this function.
    m.hintBubbleTemplate = engine::Template(kTutorialTipPath);
    m.victoryDialogTemplate = engine::Template(kTutorialVictoryDlgPath);
    m.propDialogTemplate = engine::Template(kTutorialPropDlgPath);
}

}  // namespace kiln
