/*
 * Passes recognised touches to the current PaintingGestureTarget, after checking the target's
 * flags and the tutorial and, for taps and presses, casting a ray at the voxels. The target holds
 * the drag-painting flag, and OnDragPaint reads it to choose between stopping the spin and
 * painting. StartDragPainting takes the finger from the orbit drag and raises a frame-rate key;
 * EndDragPainting undoes both, whether the gesture ended or the hub cut it off. BindRecognizers
 * connects the handlers and OnDestroy disconnects them.
 */
#include "input/painting_gesture_router.h"

#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/input/drag_recognizer.h"
#include "engine/input/long_press_recognizer.h"
#include "engine/input/pinch_recognizer.h"
#include "engine/input/tap_recognizer.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "input/frame_rate_rule.h"
#include "input/gesture_manager.h"
#include "input/orbit_rig.h"
#include "input/painting_gesture_target.h"
#include "input/zoom_rig.h"

namespace kiln {

using engine::GestureState;

// Prefers the GestureManager's camera and falls back to the engine's main camera; the result can
// still be null.
engine::Camera* PaintingGestureRouter::RayCamera() const {
    if (GestureManager* gm = GestureManager::Instance)
        if (engine::Camera* cam = gm->mainCamera.get()) return cam;
    return engine::Camera::main();
}

// With no camera this returns false before any cast, so callers treat it like a miss.
bool PaintingGestureRouter::CastVoxelRay(engine::Vector2 screen, float length, engine::RaycastHit& hit) const {
    engine::Camera* cam = RayCamera();
    if (!cam) return false;
    return engine::Physics::Raycast(cam->ScreenPointToRay(engine::Vector3{screen.x, screen.y, 0}), hit, length,
                                    kVoxelLayerMask);
}

// The gates run from cheap checks to the ray, and the first that fails drops the tap with no
// effect on the target.
void PaintingGestureRouter::OnTap(const engine::Gesture& g) {
    if (g.state != GestureState::Recognized) return;
    if (ZoomRig::IsTapBlocked()) return;
    PaintingGestureTarget* target = PaintingGestureTarget::Current();
    if (!target || !target->IsTappingEnabled()) return;
    if (GestureTutorial* tutorial = GestureTutorial::Current(); tutorial && !tutorial->EnableTap()) return;
    if (target->IsAllColorFinished()) return;
    GestureManager* gm = GestureManager::Instance;
    // This comes before the ray, so a tap at the far zoom zooms to fit even when it misses the
    // model.
    if (gm && gm->IsMinZoom() && !target->IsARPreviewActive()) gm->SetFitZoom();
    engine::RaycastHit hit;
    if (!CastVoxelRay(g.position, kTapRayLength, hit)) return;
    // A copy: an interceptor may change the list.
    const std::vector<TapInterceptor> interceptors = target->tapInterceptors;
    for (const TapInterceptor& takes : interceptors) {
        // An empty std::function would throw when called, so it is skipped. The first interceptor
        // to return true ends the search and the later ones are not asked.
        if (takes && takes(hit)) {
            target->OnTapIntercepted(hit);
            return;
        }
    }
    target->OnTapVoxel(hit);
}

// Unlike a tap, a press is also refused in a tool mode, and it checks the tutorial's sweep gate
// because it can lead into drag painting.
void PaintingGestureRouter::OnLongPress(const engine::Gesture& g) {
    if (g.state != GestureState::Recognized && g.state != GestureState::Started) return;
    PaintingGestureTarget* target = PaintingGestureTarget::Current();
    if (!target || !target->IsTappingEnabled() || target->IsToolModeOn()) return;
    if (GestureTutorial* tutorial = GestureTutorial::Current(); tutorial && !tutorial->EnableSweep()) return;
    if (target->IsAllColorFinished()) return;
    // The spin stops before the ray is cast, so a press beside the model stops it too.
    if (GestureManager* gm = GestureManager::Instance) gm->SetYawing(false, kStopSpinSpeed);
    engine::RaycastHit hit;
    if (!CastVoxelRay(g.position, engine::Physics::Infinity, hit)) return;
    target->OnLongPressVoxel(hit);
}

void PaintingGestureRouter::OnDragPaint(const engine::Gesture& g) {
    PaintingGestureTarget* target = PaintingGestureTarget::Current();
    if (!target) return;
    if (!target->IsDragPainting()) {
        // Only drags that really started: a tap or a press that won the finger makes this
        // recogniser fail without having begun.
        if (g.began)
            if (GestureManager* gm = GestureManager::Instance) gm->SetYawing(false, kStopSpinSpeed);
        return;
    }
    // Checked before the move below, so the final event ends painting without adding a point.
    if (g.state == GestureState::Ended || g.state == GestureState::Failed) {
        EndDragPainting(*target);
        return;
    }
    // Compares squared lengths to avoid a square root: a move of (1, 1) gives 2 and counts, while
    // (1, 0) gives 1 and is dropped.
    if (g.delta.sqrMagnitude() >= kMinDragPaintMoveSqr) target->OnDragPaintPoint(g.position);
}

// Does not set the drag-painting flag; the target must do that itself, or OnDragPaint will neither
// queue points nor end the painting.
void PaintingGestureRouter::StartDragPainting() {
    if (GestureManager* gm = GestureManager::Instance) gm->EnableDragRecognizer(OrbitRig::kDragMessage, false);
    FrameRateRule::Raise(this, FrameRateRule::kDragPainting);
}

// The target is told last, when the orbit drag is enabled again and the frame-rate key is down. It
// must clear its flag in that call, since the flag is what keeps OnGesturesCut from ending the
// same painting twice.
void PaintingGestureRouter::EndDragPainting(PaintingGestureTarget& target) {
    if (GestureManager* gm = GestureManager::Instance) gm->EnableDragRecognizer(OrbitRig::kDragMessage, true);
    FrameRateRule::Lower(this, FrameRateRule::kDragPainting);
    target.OnDragPaintEnded();
}

void PaintingGestureRouter::OnGesturesCut() {
    PaintingGestureTarget* target = PaintingGestureTarget::Current();
    if (target && target->IsDragPainting()) EndDragPainting(*target);
}

void PaintingGestureRouter::BindRecognizers() {
    using engine::GestureRecognizer;
    // Any of the three may be missing; its handler and pairings are then skipped and its reference
    // stays null.
    auto* tap = GestureRecognizer::Find<engine::TapRecognizer>(kTapMessage);
    auto* press = GestureRecognizer::Find<engine::LongPressRecognizer>(kLongPressMessage);
    auto* paint = GestureRecognizer::Find<engine::DragRecognizer>(kDragPaintMessage);
    if (tap) tap->onGesture = [this](const engine::Gesture& g) { OnTap(g); };
    if (press) press->onGesture = [this](const engine::Gesture& g) { OnLongPress(g); };
    if (paint) paint->onGesture = [this](const engine::Gesture& g) { OnDragPaint(g); };
    tap_ = tap;
    longPress_ = press;
    dragPaint_ = paint;

    // The painting drag follows the finger of a long press and of an orbit drag; the orbit drag
    // may follow a long press that did not paint.
    engine::DragRecognizer* orbitDrag = nullptr;
    engine::DragRecognizer* twoFingerDrag = nullptr;
    if (GestureManager* gm = GestureManager::Instance)
        if (OrbitRig* orbit = gm->cameraOrbit.get()) {
            // Installing first makes sure the orbit's drags exist when they are fetched; the
            // searches by name below cover a missing manager or orbit.
            orbit->InstallRecognizers();
            orbitDrag = orbit->dragRecognizer();
            twoFingerDrag = orbit->twoFingerDragRecognizer();
        }
    if (!orbitDrag) orbitDrag = GestureRecognizer::Find<engine::DragRecognizer>(OrbitRig::kDragMessage);
    if (!twoFingerDrag) twoFingerDrag = GestureRecognizer::Find<engine::DragRecognizer>(OrbitRig::kTwoFingerDragMessage);
    if (paint && press) paint->RecognizeSimultaneouslyWith(*press);
    if (paint && orbitDrag) paint->RecognizeSimultaneouslyWith(*orbitDrag);
    if (press && orbitDrag) press->RecognizeSimultaneouslyWith(*orbitDrag);
    if (auto* pinch = GestureRecognizer::Find<engine::PinchRecognizer>(ZoomRig::kPinchMessage); pinch && twoFingerDrag)
        pinch->RecognizeSimultaneouslyWith(*twoFingerDrag);
}

void PaintingGestureRouter::Awake() { engine::RegisterSingleton(this, Instance); }

// Repeats the binding once the scene runs, which picks up recognisers that were missing at an
// earlier call.
void PaintingGestureRouter::Start() { BindRecognizers(); }

// The handlers capture this, so a recogniser that outlives the router would call into a destroyed
// object if they stayed set. The frame-rate key is lowered as well, in case painting was still
// running.
void PaintingGestureRouter::OnDestroy() {
    if (auto* r = tap_.get()) r->onGesture = nullptr;
    if (auto* r = longPress_.get()) r->onGesture = nullptr;
    if (auto* r = dragPaint_.get()) r->onGesture = nullptr;
    FrameRateRule::Lower(this, FrameRateRule::kDragPainting);
}

}  // namespace kiln
