/*
 * Drives the guided first run as a chain of gesture steps. Start either opens all the gates, when
 * the level flag is already set, or closes them and waits for the title dialog. From there each
 * step's method sets its latch, opens only the next gesture's gate and leaves the next guide to
 * After, once deleyTime has passed. The latches force the order zoom, tap, rotate, sweep, move in
 * 3D, while 2D goes from the title straight to move. Go and Skip both leave the chain with all
 * gates open, and FinishTutorialLevel sets the flag that later starts check.
 */
#include "shell/tutorial_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/time.h"
#include "engine/io/file_util.h"
#include "engine/io/player_prefs.h"
#include "host/kiln_native_method.h"
#include "engine/ui/ui.h"
#include "host/mir_game_helper.h"
#include "host/tga_event.h"
#include "shell/mir_localize_mgr.h"
#include "shell/ui_controller.h"

namespace kiln {

namespace {
bool ReadFlag(std::string_view key) { return engine::PlayerPrefs::GetInt(key, 0) > 0; }
void WriteFlag(std::string_view key, bool value) {
    engine::PlayerPrefs::SetInt(key, value ? 1 : 0);
    engine::PlayerPrefs::Save();
}
// Adds the CanvasGroup on first use, so a guide needs none of its own to be faded. The group's
// alpha covers the guide's children too.
void SetAlpha(engine::GameObject* go, float a) {
    if (!go) return;
    auto* group = go->GetComponent<engine::CanvasGroup>();
    if (!group) group = go->AddComponent<engine::CanvasGroup>();
    group->alpha = a;
}
}  // namespace

bool TutorialManager::isComplete() { return ReadFlag(kCompleteKey); }
void TutorialManager::SetIsComplete(bool value) { WriteFlag(kCompleteKey, value); }
bool TutorialManager::isTutorialLevelFinished() { return ReadFlag(kTutorialLevelFinishedKey); }
void TutorialManager::SetIsTutorialLevelFinished(bool value) { WriteFlag(kTutorialLevelFinishedKey, value); }
bool TutorialManager::isPropertyTutorFinished() { return ReadFlag(kPropertyTutorFinishedKey); }
void TutorialManager::SetIsPropertyTutorFinished(bool value) { WriteFlag(kPropertyTutorFinishedKey, value); }

void TutorialManager::Awake() {
    if (engine::RegisterSingleton(this, instace)) GestureTutorial::Register(this);
    // A player whom the host sends to a model outside the tutorial counts as past it (a host
    // may open a model before the first run ever reached the tutorial model): otherwise a
    // fresh install would keep a locked palette and unpaid completions for ever. The tutorial
    // model itself (the host's "EnableTutorial") runs as the tutorial.
    const KilnNativeMethod* native = KilnNativeMethod::Instance;
    // Done in Awake so that the flag is already set when Start reads it and chooses between open
    // gates and the guided steps.
    if (native && !native->isTutorialEnabled && !isTutorialLevelFinished()) SetIsTutorialLevelFinished(true);
}

void TutorialManager::OnDestroy() {
    GestureTutorial::Unregister(this);
    // The callback is static and would outlive the scene. A duplicate that is not the registered
    // instance must leave it alone.
    if (instace == this) onCloseTutorialDialog = nullptr;
}

void TutorialManager::Start() {
    isSkip = false;
    if (isTutorialLevelFinished()) {
        // The level flag can be set without the guided steps having run, as Awake does. Setting
        // this one too makes the step methods return at their first check.
        if (!isComplete()) SetIsComplete(true);
        OpenAllGates();
        return;
    }
    // A run broken off before the level was finished starts over. A complete flag left from it
    // would make OnTitleClosed return at once and no step would begin.
    SetIsComplete(false);
    SetIsPropertyTutorFinished(false);
    // Nothing reacts until the title dialog is closed.
    OpenOnly(false, false, false, false, false);
    engine::Ref<TutorialManager> self(this);
    onCloseTutorialDialog = [self] {
        if (TutorialManager* t = self.get()) t->OnTitleClosed();
    };
    UIController* ui = UIController::Instance;
    const bool titleShown = ui && ui->ShowTutorialTitleDialog();
    // ShowTutorialTitleDialog reports the tutorial to the painting side itself, even when it
    // returns false, so the link is told here only when there is no controller.
    if (!ui && link) link->SetInTutorial(true);
    TGAEvent::TrackPaintTutorial3DEvent("A0");
    starSweep = false;
    if (link) link->SetInGameUIVisible(false);
    const std::string pad = MirGameHelper::GetFolderInPersist(".pad");
    for (std::string_view file : kProgressFiles) {
        const std::string path = pad + "/" + std::string(file);
        // Old progress would let the model open with colours already painted. An empty folder name
        // is ruled out first, as the path would then start at the root, like "/tutorial.dat".
        if (!pad.empty() && engine::Exists(path)) engine::DeleteFile(path);
    }
    // A scene without the title dialog starts with the first step.
    if (!titleShown) OnTitleClosed();
}

void TutorialManager::OpenAllGates() { OpenOnly(true, true, true, true, true); }
void TutorialManager::OpenOnly(bool zoom, bool tap, bool rotate, bool sweep, bool move) {
    enableZoom = zoom;
    enableTap = tap;
    enableRotate = rotate;
    enableSweep = sweep;
    enableMove = move;
}

// Sends a step event in 3D only. The events for start, skip and level end bypass this method and
// are sent in 2D as well.
void TutorialManager::Step(const std::string& code) {
    if (!Is2D()) TGAEvent::TrackPaintTutorial3DEvent(code);
}

// The opacity is written only when the guide is switched on, which also brings back a guide that
// an earlier fade left at alpha 0.
void TutorialManager::SetGuide(int guide, bool active, float opacity) {
    engine::GameObject* g = TutorailUI[size_t(guide)].get();
    if (!g) return;
    g->SetActive(active);
    if (active) SetAlpha(g, opacity);
}

void TutorialManager::Message(std::string_view titleKey, std::string_view infoKey) {
    if (engine::GameObject* m = MessageUI.get()) m->SetActive(true);
    if (engine::Text* t = messageTitleText.get()) t->text = MirLocalizeMgr::Localized(titleKey);
    if (engine::Text* t = messageInfoText.get()) t->text = MirLocalizeMgr::Localized(infoKey);
    StartCoroutine(MessageFadeRoutine());
}

// Alpha equals the seconds elapsed, so the text fades in over one second. The loop ends before
// writing a full 1: with frames of 0.25 s it writes 0, 0.25, 0.5 and 0.75, and the lines after it
// set 1.
engine::Routine TutorialManager::MessageFadeRoutine() {
    for (float t = 0; t < 1.0f; t += engine::Time::deltaTime()) {
        for (engine::Text* text : {messageTitleText.get(), messageInfoText.get()})
            if (text) text->color = {0, 0, 0, t};
        co_await engine::NextFrame();
    }
    for (engine::Text* text : {messageTitleText.get(), messageInfoText.get()})
        if (text) text->color = {0, 0, 0, 1};
}

// Keeps a single bubble: the first call instantiates it, later ones only replace its text. The
// checks below can therefore call it repeatedly while a colour is being painted.
void TutorialManager::Tip(const std::string& text) {
    if (!tip_) {
        engine::GameObject* parent = tipParent.get();
        tip_ = hintBubbleTemplate.Instantiate(parent ? &parent->transform() : nullptr);
    }
    if (engine::GameObject* tip = tip_.get())
        if (engine::Transform* m = tip->transform().Find("Message"))
            if (auto* t = m->gameObject().GetComponent<engine::Text>()) t->text = text;
}

void TutorialManager::HideTip() {
    if (engine::GameObject* tip = tip_.get()) engine::Destroy(tip);
    // Cleared so that the next Tip makes a new bubble instead of writing to the one being
    // destroyed.
    tip_ = nullptr;
}

std::string TutorialManager::TipText() const {
    engine::GameObject* tip = tip_.get();
    engine::Transform* m = tip ? tip->transform().Find("Message") : nullptr;
    auto* t = m ? m->gameObject().GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "";
}

void TutorialManager::Fade(int guide) {
    engine::GameObject* g = TutorailUI[size_t(guide)].get();
    if (g && g->activeSelf()) StartCoroutine(FadeRoutine(g));
}

// Lowers the shared aphla by 0.03 a frame, so a lone fade from 1 takes 34 frames whatever the
// frame rate: after 33 about 0.01 is left, and the next value is clamped to 0. Callers set aphla
// back to 1 for a new fade; if it is already 0 or less, the guide is switched off without fading.
engine::Routine TutorialManager::FadeRoutine(engine::Ref<engine::GameObject> guide) {
    while (aphla > 0) {
        aphla -= 0.03f;
        SetAlpha(guide.get(), std::max(aphla, 0.0f));
        co_await engine::NextFrame();
    }
    if (engine::GameObject* g = guide.get()) g->SetActive(false);
}

// The wait runs as a coroutine of this component, so StopAllCoroutines in OnClickSkipBtn also
// cancels a step that is still pending.
void TutorialManager::After(float seconds, std::function<void()> task) { StartCoroutine(AfterRoutine(seconds, std::move(task))); }

engine::Routine TutorialManager::AfterRoutine(float seconds, std::function<void()> task) {
    co_await engine::WaitForSeconds(seconds);
    task();
}

// ---- the steps ----

void TutorialManager::OnTitleClosed() {
    if (isComplete() || isSkip) return;
    SetGuide(kZoomGuide, true);
    if (engine::GameObject* s = SkipUI.get()) s->SetActive(true);
    // 2D has only the move step, so its gate opens at once and the zoom, tap, rotate and sweep
    // latches stay false.
    if (Is2D()) {
        OpenOnly(false, false, false, false, true);
        Message("ID_MOVE_TUTOR", "ID_DRAG_WITHONEFINGER");
        return;
    }
    OpenOnly(true, false, false, false, false);
    Tip("请将模型放大");
    Message("ID_ZOOM_TUTOR", "ID_WITH_TWO_FINGERS");
}

void TutorialManager::FinishZoomTutotial() {
    // The gate is checked as well as the latch, so a pinch made while the title dialog is still
    // open does not finish the step.
    if (isComplete() || isZoomFinished || Is2D() || !enableZoom) return;
    isZoomFinished = true;
    SetGuide(kZoomGuide, false);
    Step("A1");
    HideTip();
    OpenOnly(false, true, false, false, false);
    // Full opacity for the fade that CheckIfTapFinished will start on the tap guide.
    aphla = 1;
    // Brings the model to yaw 0 and pitch 0 with smooth motion, which stays on until the tap step
    // ends and switches it off.
    if (link) link->TurnModelTo(0, 0, 5);
    After(deleyTime, [this] {
        SetGuide(kTapGuide, true);
        Message("ID_COLOR_TUTOR", "ID_THE_MATCHED_BLOCKS");
    });
}

// Calls made before colour 1 is finished are not wasted: they show the hint and fade the guide out
// of the player's way. The step itself ends only when the whole colour is painted.
void TutorialManager::CheckIfTapFinished() {
    if (isComplete() || !isZoomFinished || isTapFinished) return;
    Tip("请涂完1号色");
    Fade(kTapGuide);
    if (!link || !link->IsColorNumberFinished(1)) return;
    isTapFinished = true;
    Fade(kTapGuide);
    link->SetSmoothMotion(false);
    HideTip();
    Step("A2");
    OpenOnly(false, false, true, false, false);
    After(deleyTime, [this] {
        SetGuide(kRotateGuide, true, 1);
        Tip("请旋转模型，使2号色正对您");
        Message("ID_ROTATE_TUTOR", "ID_ROTATE_FINGER");
    });
}

void TutorialManager::CheckIfRotateFinished() {
    if (isComplete() || !isTapFinished || isRotateFinished || !link) return;
    const float angle = link->ModelForwardAngleToBackward();
    // Passes for angles strictly between 0 and 30 degrees: 29.5 ends the step, 30 does not.
    // Written as a negated range so that a NaN angle fails too.
    if (!(angle > 0 && angle < 30)) return;
    isRotateFinished = true;
    HideTip();
    aphla = 1;
    Fade(kRotateGuide);
    Step("A3");
    OpenOnly(false, false, false, true, false);
    After(deleyTime, [this] {
        SetGuide(kTapGuide, true, 1);
        aphla = 1;
        // Drag-painting has no guide of its own; the tap guide is shown again with another
        // animation state.
        if (engine::Animator* a = tapAndSweepAnimtor.get()) a->Play("Sweep");
        Message("ID_CONTINUEPAINT_TUTOR", "ID_LONG_DRAG");
    });
}

void TutorialManager::CheckIfSweepFinished() {
    // Needs the rotate latch, so painting colour 2 early does not count as this step. Like the tap
    // check, it shows the hint and fades the guide until the colour is done.
    if (isComplete() || !isRotateFinished || isSweepFinished || starSweep) return;
    Tip("请使用连涂，完成2号色");
    Fade(kTapGuide);
    if (!link || !link->IsColorNumberFinished(2)) return;
    isSweepFinished = true;
    starSweep = true;
    Step("A4");
    HideTip();
    OpenOnly(false, false, false, false, true);
    After(deleyTime, [this] {
        Tip("现在四处移动试试看吧");
        SetGuide(kTapGuide, false);
        SetGuide(kPanGuide, true, 1);
        aphla = 1;
        Message("ID_MOVE_TUTOR", "ID_DRAG_FINGERS");
    });
}

void TutorialManager::FinishMoveTutotial() {
    if (isComplete() || isSkip || !enableMove) return;
    // In 3D the move step counts only after the sweep step; 2D never sets that latch and is let
    // through.
    if (!Is2D() && !isSweepFinished) return;
    // Serves as this step's latch: a second call returns at the gate check above.
    enableMove = false;
    aphla = 1;
    Fade(Is2D() ? kRotateGuide : kPanGuide);
    if (Is2D()) Fade(kZoomGuide);
    HideTip();
    Step("A5");
    After(deleyTime, [this] {
        OpenOnly(true, false, false, false, false);
        aphla = 1;
        SetGuide(kPanGuide, false);
        SetGuide(kFinalGuide, true);
        if (engine::GameObject* m = mask.get()) m->SetActive(true);
        if (engine::GameObject* m = MessageUI.get()) m->SetActive(false);
        // Set only now, after the delay, together with the final panel. From here on the step
        // methods return early.
        SetIsComplete(true);
    });
}

void TutorialManager::OnClickGo() {
    SetIsComplete(true);
    for (int g = 0; g < 5; ++g) SetGuide(g, false);
    OpenAllGates();
    if (engine::GameObject* m = MessageUI.get()) m->SetActive(false);
    if (engine::GameObject* m = mask.get()) m->SetActive(false);
    if (engine::GameObject* f = FadeAnimation.get()) f->SetActive(true);
    if (link) link->SetTopBarVisible(false);
    StartCoroutine(GoRoutine());
}

// Brings the interface back halfway through the fade and removes the fade object at its end. With
// fadeTime 1 that is at 0.5 s and 1 s.
engine::Routine TutorialManager::GoRoutine() {
    co_await engine::WaitForSeconds(fadeTime * 0.5f);
    if (link) {
        link->SetInGameUIVisible(true);
        link->RefreshAfterGuide();
    }
    co_await engine::WaitForSeconds(fadeTime * 0.5f);
    if (engine::GameObject* f = FadeAnimation.get()) f->SetActive(false);
}

void TutorialManager::OnClickSkipBtn() {
    if (isSkip) return;
    isSkip = true;
    // Must come before the guides are hidden, or a pending After task could show the next guide
    // and narrow the gates again.
    StopAllCoroutines();
    TGAEvent::TrackPaintTutorial3DEvent("A7");
    for (int g = 0; g < 5; ++g) SetGuide(g, false);
    OpenAllGates();
    HideTip();
    if (engine::GameObject* s = SkipUI.get()) s->SetActive(false);
    if (engine::GameObject* m = MessageUI.get()) m->SetActive(false);
    if (link) {
        link->SetInGameUIVisible(true);
        link->SetTopBarVisible(false);
        // Painting the rest completes the level, and FinishTutorialLevel then sets the persisted
        // flags, which are not touched here.
        link->StartPaintAll();
    }
}

void TutorialManager::FinishTutorialLevel() {
    // The persisted flag makes this run once, so the event and the victory box are not repeated
    // when the model is completed again.
    if (isTutorialLevelFinished()) return;
    SetIsTutorialLevelFinished(true);
    SetIsComplete(true);
    if (link) {
        link->SetInGameUIInteractable(false);
        link->SetTopBarVisible(true);
    }
    TGAEvent::TrackPaintTutorial3DEvent("A6");
    if (engine::GameObject* s = SkipUI.get()) s->SetActive(false);
    // Started on the controller, so the two-second wait does not hang on this component's
    // coroutines.
    if (UIController* ui = UIController::Instance; ui && victoryDialogTemplate.valid())
        ui->StartCoroutine(ui->LoadDialogRoutine(victoryDialogTemplate, 2.0f, {}));
}

void TutorialManager::ShowPropertyTutorDlg() {
    UIController* ui = UIController::Instance;
    if (!ui || !propDialogTemplate.valid()) return;
    ui->StartCoroutine(ui->LoadDialogRoutine(propDialogTemplate, 0, {}));
    // Recorded when the dialog is started, not when it is closed. Without a controller or template
    // the flag stays unset and a later call can try again.
    SetIsPropertyTutorFinished(true);
}

}  // namespace kiln
