/*
 * Switches the painting scene between its normal view and the AR preview, and back without a trace
 * in the model's transform. StartARMode starts the session, saves the transform, hands gestures
 * and rays to the AR camera and hangs the model under the placement pivot; StopARMode undoes this.
 * While the preview runs, Update picks the prompt from the tracking state and the placement.
 * UseRig and SetWidgetsForAR work in both directions and must be called in pairs, since the second
 * restores what the first recorded.
 */
#include "ar/hw_ar_controller.h"

#include "ar/ar_session.h"
#include "ar/world_ar_controller.h"
#include "core/mv_vox_model.h"
#include "engine/ar/ar_engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/input/drag_recognizer.h"
#include "engine/input/pinch_recognizer.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "host/analytics.h"
#include "host/mir_game_helper.h"
#include "input/gesture_manager.h"
#include "input/orbit_rig.h"
#include "input/zoom_rig.h"
#include "painting/game_controller.h"
#include "shell/ui_kit.h"
#include "shell/res_mgr.h"
#include "shell/ui_controller.h"

namespace kiln {

using engine::ar::StartResult;

namespace {

void SetShown(engine::GameObject* go, bool shown) {
    // Accepts null, so callers can pass optional widgets unchecked, and skips SetActive when
    // nothing would change.
    if (go && go->activeSelf() != shown) go->SetActive(shown);
}

std::string PromptText(HWARController::Prompt p) {
    switch (p) {
        case HWARController::Prompt::FindSurface:
            return ui_kit::Localized("ID_AR_FIND_SURFACE", "Move your phone slowly to find a surface");
        case HWARController::Prompt::TapSurface: return ui_kit::Localized("ID_AR_TAP_SURFACE", "Tap a surface to place the model");
        case HWARController::Prompt::TrackingLost:
            return ui_kit::Localized("ID_AR_TRACKING_LOST", "Tracking lost: hold the phone still and point it at the room");
        case HWARController::Prompt::None: break;
    }
    return "";
}

}  // namespace

void HWARController::Awake() { engine::RegisterSingleton(this, instance); }

void HWARController::OnDestroy() {
    // Leaving the scene during the preview: the session ends with it.
    if (ARSession* s = session.get()) s->StopSession();
    else if (arEngine) arEngine->Stop();
    isARMode = false;
    // The static is cleared only if it still points here, so destroying a surplus controller
    // leaves the registered one in place.
    if (instance == this) instance = nullptr;
}

void HWARController::SetARBtnStatus() {
    GameController* gc = GameController::instance;
    // The preview shows a voxel model, so the button stays hidden in 2D mode and while no model is
    // loaded.
    const bool voxelModel = gc && !gc->is2DMode && gc->voxModel.get();
    // The order matters: the engine pointer is tested before it is used, and availability is
    // queried last, when everything else already holds.
    const bool shown = voxelModel && arEngine && Analytics::IsHUAWEIChannel() &&
                       arEngine->CheckAvailability() == engine::ar::Availability::Supported;
    SetShown(arButton.get(), shown);
}

void HWARController::SwitchARMode() {
    if (isARMode) StopARMode();
    else StartARMode();
}

bool HWARController::StartARMode() {
    GameController* gc = GameController::instance;
    engine::GameObject* root = gc ? gc->modelRoot.get() : nullptr;
    engine::GameObject* pivot = worldController ? worldController->ARPivot.get() : nullptr;
    ARSession* s = session.get();
    // All that the later steps dereference is checked here, before the camera is started, so a
    // refusal needs no undoing.
    if (!root || !pivot || !s || !gc->voxModel.get() || !gc->voxModel->vox) return false;
    // The session first: one that does not start leaves everything as it is.
    const StartResult started = s->StartSession();
    if (started != StartResult::Started) {
        MirGameHelper::ShowToast(started == StartResult::CameraPermissionDenied
                                     ? ui_kit::Localized("ID_AR_NO_CAMERA", "The AR preview needs the camera")
                                     : ui_kit::Localized("ID_AR_START_FAILED", "The AR preview could not start"));
        return false;
    }
    isARMode = true;
    // 1.
    if (engine::UiImage* icon = arButtonIcon.get(); icon && ResMgr::Get()) icon->sprite = ResMgr::Get()->ar_back_icon;
    // Records which widgets were visible and hides them, the top bar included; step 5 brings the
    // top bar back.
    SetWidgetsForAR(true);
    // 2.
    engine::Transform& model = root->transform();
    // Local values, taken before the model is moved under the pivot and rescaled. StopARMode
    // writes them back, so nothing may change the model's transform ahead of these lines.
    lastScale = model.localScale();
    lastPosition = model.localPosition();
    lastRotation = model.localRotation();
    // 3.
    worldController->ResetState();
    UseRig(true);
    // 4.
    if (engine::GameObject* device = ARDevice.get()) device->SetActive(true);
    // 5. The top bar shows again (its back and OK buttons stay hidden during the preview).
    if (UIController* ui = UIController::Instance) SetShown(ui->topBar.get(), true);
    // 6.
    const float height = float(std::max(1, gc->voxModel->vox->sizeY));
    model.SetParent(&pivot->transform(), false);
    // Scales the model so that its full height becomes kTableTopHeight, whatever its voxel count:
    // one 40 voxels high gets a fortieth of it per voxel. The lower bound of 1 above keeps a zero
    // height from dividing by zero.
    const float k = kTableTopHeight / height;
    model.SetLocalScale({k, k, k});
    // Lifts the model by half its new height, which puts the base of a model centred on its origin
    // at the pivot.
    model.SetLocalPosition({0, kTableTopHeight * 0.5f, 0});
    model.SetLocalRotation(engine::Quaternion::identity());
    // 7.
    pivot->SetActive(false);
    ShowPrompt(Prompt::FindSurface);
    return true;
}

void HWARController::StopARMode() {
    GameController* gc = GameController::instance;
    engine::GameObject* root = gc ? gc->modelRoot.get() : nullptr;
    engine::GameObject* pivot = worldController ? worldController->ARPivot.get() : nullptr;
    // 1.
    if (ARSession* s = session.get()) s->StopSession();
    // Clears the placement state after the session has stopped, so the next preview begins
    // unplaced.
    if (WorldARController* w = worldController.get()) w->ResetState();
    if (engine::GameObject* device = ARDevice.get()) device->SetActive(false);
    if (pivot) pivot->SetActive(false);
    // 2.
    if (root) {
        // Detached before the pivot is reset below, so the pivot's placement and zoom do not carry
        // over to the model.
        root->transform().SetParent(nullptr, false);
        root->transform().SetLocalScale(lastScale);
        root->transform().SetLocalPosition(lastPosition);
        root->transform().SetLocalRotation(lastRotation);
    }
    // 3.
    if (engine::UiImage* icon = arButtonIcon.get(); icon && ResMgr::Get()) icon->sprite = ResMgr::Get()->ar_icon;
    SetWidgetsForAR(false);
    // 4.
    isARMode = false;
    UseRig(false);
    // 5.
    if (pivot) {
        // Drops the pose and scale the pivot got during the preview; otherwise the next model
        // would start out with them.
        pivot->transform().SetLocalPositionAndRotation({}, engine::Quaternion::identity());
        pivot->transform().SetLocalScale({1, 1, 1});
    }
    ShowPrompt(Prompt::None);
}

void HWARController::SessionFailed() {
    // A failure reported after the preview has ended needs neither clean-up nor a toast.
    if (!isARMode) return;
    // The session has already stopped itself here, so the StopSession call inside returns at once.
    StopARMode();
    MirGameHelper::ShowToast(ui_kit::Localized("ID_AR_STOPPED", "The camera stopped; the AR preview has ended"));
}

// The gesture manager works the AR camera's orbit and zoom during the preview, the main
// camera's otherwise. The main camera's rig stands still meanwhile, so the model's turn and
// zoom are exactly as they were when the preview ends.
void HWARController::UseRig(bool ar) {
    GestureManager* gm = GestureManager::Instance;
    OrbitRig* main = mainOrbit.get();
    ZoomRig* mainZ = mainZoom.get();
    OrbitRig* arO = arOrbit.get();
    ZoomRig* arZ = arZoom.get();
    if (engine::Camera* cam = mainCamera.get()) cam->SetEnabled(!ar);
    if (main) {
        main->SetEnabled(!ar);
        // The recognizers are switched separately from the rig, so that the main camera's gestures
        // do not compete with the AR camera's for the same fingers.
        if (auto* r = main->dragRecognizer()) r->SetEnabled(!ar);
        if (auto* r = main->twoFingerDragRecognizer()) r->SetEnabled(!ar);
    }
    if (mainZ) mainZ->SetEnabled(!ar);
    // Looked up by message name on the main camera's object, or on this object if there is no main
    // camera.
    if (auto* pinch = engine::GestureRecognizer::FindOn<engine::PinchRecognizer>(
            mainCamera ? mainCamera->gameObject() : gameObject(), ZoomRig::kPinchMessage))
        pinch->SetEnabled(!ar);
    // Runs on entering and on leaving alike, so each preview begins with yaw and zoom at zero.
    if (arO && arZ) {
        engine::GameObject* pivot = worldController ? worldController->ARPivot.get() : nullptr;
        arO->ARMode = ar;
        arO->target = pivot;
        arO->yaw = 0;
        arO->SetIdealYaw(0);
        arZ->ARMode = ar;
        arZ->target = pivot;
        arZ->targetOriginScale = {1, 1, 1};
        arZ->SetZoomLimits(0, kMaxARZoom);
        arZ->SetIdealZoomAmount(0);
        // The current and the ideal amount are both set to zero, leaving no old zoom to ease away
        // from.
        arZ->ZoomAmount = 0;
    }
    // The painting controller's rays (drag painting) go through the camera that shows the model.
    if (GameController* gc = GameController::instance) gc->mainCamera = ar ? arCamera.get() : mainCamera.get();
    if (gm) {
        // Falls back to the main rig if the AR one was never built, so the gesture manager is not
        // left without an orbit.
        gm->cameraOrbit = ar && arO ? arO : main;
        gm->cameraPinchZoom = ar && arZ ? arZ : mainZ;
        gm->mainCamera = ar ? arCamera.get() : mainCamera.get();
        // Close to the phone the numbers are always readable: the fade by zoom is the normal view's.
        gm->enableZoomEffect = !ar;
        // The zoom effect has just been turned off, so the value is set by hand.
        if (ar) engine::Shader::SetGlobalFloat("_TexValue", 1.0f);
    }
}

void HWARController::SetWidgetsForAR(bool ar) {
    GameController* gc = GameController::instance;
    UIController* ui = UIController::Instance;
    engine::GameObject* reset = ui ? ui->resetCameraBtn.get() : nullptr;
    engine::GameObject* hint = gc && gc->hintButton ? &gc->hintButton->gameObject() : nullptr;
    engine::GameObject* shareHome = ui ? ui->shareHomeBtn.get() : nullptr;
    if (ar) {
        // Has to be read before the widgets are hidden below, or each would be recorded as hidden.
        resetShown_ = reset && reset->activeSelf();
        hintShown_ = hint && hint->activeSelf();
        shareHomeShown_ = shareHome && shareHome->activeSelf();
        if (ui) SetShown(ui->topBar.get(), false);
        SetShown(reset, false);
        SetShown(hint, false);
        SetShown(shareHome, false);
    } else {
        // A widget that was hidden before the preview stays hidden. The top bar is not handled
        // here because StartARMode already showed it again.
        SetShown(reset, resetShown_);
        SetShown(hint, hintShown_);
        SetShown(shareHome, shareHomeShown_);
    }
}

void HWARController::ShowPrompt(Prompt p) {
    // Remembered so that Update can tell when the prompt changes.
    prompt_ = p;
    SetShown(messagePanel.get(), p != Prompt::None);
    if (engine::Text* t = messageText.get()) t->text = PromptText(p);
}

void HWARController::Update() {
    if (!isARMode) return;
    ARSession* s = session.get();
    // A session may have stopped while isARMode is still set; the prompt then stays as it is.
    if (!s || !s->running()) return;
    const engine::ar::Frame* f = s->frame();
    Prompt p = Prompt::None;
    // Lost tracking outranks the rest, even with a model in place. Otherwise a placed model needs
    // no prompt, and an unplaced one asks for a surface until the engine knows a plane, then for a
    // tap.
    if (f && f->trackingState == engine::ar::TrackingState::Paused) p = Prompt::TrackingLost;
    else if (!worldController->isModelPlaced) p = arEngine->Planes().empty() ? Prompt::FindSurface : Prompt::TapSurface;
    // Runs each frame, so the panel and its text are touched on a change alone.
    if (p != prompt_) ShowPrompt(p);
}

}  // namespace kiln
