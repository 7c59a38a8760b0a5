/*
 * Turns touch gestures into motion of the island and its camera rig, and moves the rig between
 * preset views. Start builds the recognisers and routes each to a handler, which checks the gates,
 * then changes a rig component or calls the scene. The handlers add to a zoom and pan of their
 * own, so a view change or restored snapshot must write these back, or the next pinch or pan would
 * start from old values. View changes share viewportResetState: it is set before the coroutine
 * starts, closes the gates, and is cleared at the end.
 */
#include "islands/finger_gesture_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/drag_recognizer.h"
#include "engine/input/long_press_recognizer.h"
#include "engine/input/pinch_recognizer.h"
#include "engine/input/tap_recognizer.h"
#include "engine/math/mathf.h"
#include "input/frame_rate_rule.h"
#include "islands/island.h"
#include "islands/island_controller.h"
#include "islands/island_scene_controller.h"

namespace kiln {

namespace {
// Raise and Lower name the same reason for one kind of gesture. Pan and pinch have reasons of
// their own because both can run at once, and the end of one must not lower the other's.
constexpr int kGestureReason = FrameRateRule::kOrbitDrag;
constexpr int kPinchReason = FrameRateRule::kPinch;
constexpr int kPanReason = FrameRateRule::kPan;
constexpr int kViewReason = FrameRateRule::kCameraMove;
}  // namespace

void FingerGestureController::Awake() {
    if (!Instance) Instance = this;
}

void FingerGestureController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void FingerGestureController::Start() {
    currentZoomAmount = minZoomAmount;
    engine::GameObject& go = gameObject();
    engine::Ref<FingerGestureController> self(this);
    // Wraps a handler so that each recogniser holds a Ref instead of a bare pointer. The Ref is
    // resolved at every gesture, and a gesture that finds no controller is dropped.
    auto route = [self](void (FingerGestureController::*fn)(const engine::Gesture&)) {
        return [self, fn](const engine::Gesture& g) {
            if (FingerGestureController* f = self.get()) (f->*fn)(g);
        };
    };
    auto* tap = go.AddComponent<engine::TapRecognizer>();
    tap->eventMessageName = "IslandTap";
    tap->onGesture = route(&FingerGestureController::OnTapGesture);
    auto* press = go.AddComponent<engine::LongPressRecognizer>();
    press->eventMessageName = "IslandLongPress";
    press->duration = longPressDuration;
    press->movementTolerance = panThresholdCm;
    // OnLongPressGesture moves a held model in the Executing phase, so the press has to go on
    // reporting after it is recognised.
    press->continuousAfterPress = true;
    press->onGesture = route(&FingerGestureController::OnLongPressGesture);
    auto* pan = go.AddComponent<engine::PanRecognizer>();
    pan->eventMessageName = "IslandSingleFingerPan";
    pan->minTouches = pan->maxTouches = 1;
    pan->threshold = panThresholdCm;
    pan->onGesture = route(&FingerGestureController::OnSingleFingerPanGesture);
    auto* twoPan = go.AddComponent<engine::PanRecognizer>();
    twoPan->eventMessageName = "IslandTwoFingersPan";
    twoPan->minTouches = 2;
    twoPan->maxTouches = 10;
    twoPan->threshold = 0.15f;
    twoPan->onGesture = route(&FingerGestureController::OnTwoFingersPanGesture);
    auto* scale = go.AddComponent<engine::PinchRecognizer>();
    scale->eventMessageName = "IslandScale";
    scale->onGesture = route(&FingerGestureController::OnScaleGesture);
    // A second finger can land while the one-finger pan runs, and two fingers can slide and spread
    // together, so these three may overlap. Tap and long press are not paired with them.
    twoPan->RecognizeSimultaneouslyWith(*pan);
    scale->RecognizeSimultaneouslyWith(*pan);
    scale->RecognizeSimultaneouslyWith(*twoPan);
    tapGesture = engine::Ref<engine::TapRecognizer>(tap);
    longPressGesture = engine::Ref<engine::LongPressRecognizer>(press);
    singleFingerPanGesture = engine::Ref<engine::PanRecognizer>(pan);
    twoFingersPanMoveGesture = engine::Ref<engine::PanRecognizer>(twoPan);
    scaleGesture = engine::Ref<engine::PinchRecognizer>(scale);
}

// True means blocked. A missing scene or scene controller does not block, so gestures can still
// move the rig without them.
bool FingerGestureController::Gated() const {
    if (!enabled() || !gestureEnableState || viewportResetState) return true;
    if (scene && scene->controller && !scene->controller->islandGestureEnabled) return true;
    return false;
}
bool FingerGestureController::Unlocking() const { return scene && scene->islandUnlockingState; }
bool FingerGestureController::Capturing() const { return scene && scene->captureShareState; }

// The last step is cleared too: RotationStep averages with it, and a leftover would bend the first
// step of the next drag.
void FingerGestureController::ZeroRotation() {
    if (RealtimeRotate* r = islandRealtimeRotate.get()) r->angularVelocity = {};
    if (RealtimeRotate* r = mainCameraRealtimeRotate.get()) r->angularVelocity = {};
    lastRotateDirection = {};
}

void FingerGestureController::ApplyRotation(const engine::Vector3& d) {
    if (RealtimeRotate* r = islandRealtimeRotate.get()) r->angularVelocity = {0, d.y, 0};
    if (RealtimeRotate* r = mainCameraRealtimeRotate.get()) r->angularVelocity = {d.x, 0, 0};
    lastRotateDirection = d;
}

// Averages the new step with the previous one to smooth the turn, then slows it as the zoom nears
// its maximum. Dividing by the screen height makes the same share of the screen turn the same
// amount at any resolution. With deltaX 10, height 1000 and a 1/60 s frame, raw.y is -2.5, and
// -1.25 after rotateSpeed; averaged with a previous 0 it is -0.625. At zoom -75 the percentage is
// 0.5, so a slowDown of 0.4 keeps 0.8 of it, -0.5.
engine::Vector3 FingerGestureController::RotationStep(float deltaX, float deltaY, bool unlocking, float slowDown) {
    const float h = float(std::max(1, engine::Screen::height()));
    const float t = engine::Time::deltaTime();
    engine::Vector3 raw{-mainCameraRotateSpeedScale * deltaY / h * 1000, -islandRotateSpeedScale * deltaX / h * 1000, 0};
    // Only the new pitch is dropped. Pitch left in lastRotateDirection still enters the average,
    // so it dies away by half or more each step instead of stopping at once.
    if (unlocking) raw.x = 0;
    raw = raw * (rotateSpeed * t);
    const engine::Vector3 d = (raw + lastRotateDirection) * 0.5f;
    // The zoom limits must differ, because their range is the divisor here, in the two-finger pan
    // and in the view durations.
    currentZoomPercent = (currentZoomAmount - minZoomAmount) / (maxZoomAmount - minZoomAmount);
    return d * (1 - slowDown * currentZoomPercent);
}

void FingerGestureController::OnTapGesture(const engine::Gesture& g) {
    if (Gated() || Capturing() || Unlocking()) return;
    if (g.state == engine::GestureState::Recognized && scene) scene->RayCastDetectTapGestureTarget(g.position);
}

// A finger lifts: the frame rate drops, and a model being dragged takes its last place.
void FingerGestureController::EndGesture(engine::Vector2 position) {
    FrameRateRule::Lower(this, kGestureReason);
    if (modelDraggingState && scene) {
        // The model is moved to the lift position first, so that the placement ends from there.
        scene->OnPlacingVoxelModelDragging(position);
        scene->OnPlacingVoxelModelEndDrag();
    }
    modelDraggingState = false;
}

void FingerGestureController::OnLongPressGesture(const engine::Gesture& g) {
    if (Gated() || Capturing() || Unlocking()) return;
    switch (g.phase()) {
        case engine::GesturePhase::Began:
            FrameRateRule::Raise(this, kGestureReason);
            if (scene) scene->RayCastDetectLongPressGestureTarget(g.position);
            break;
        case engine::GesturePhase::Executing:
            if (modelDraggingState && scene) scene->OnPlacingVoxelModelDragging(g.position);
            break;
        case engine::GesturePhase::Ended:
            EndGesture(g.position);
            break;
        default: break;
    }
}

void FingerGestureController::OnSingleFingerPanGesture(const engine::Gesture& g) {
    if (Gated()) return;
    switch (g.phase()) {
        case engine::GesturePhase::Began:
            FrameRateRule::Raise(this, kGestureReason);
            if (scene && !modelDraggingState) scene->RayCastDetectSingleFingerPanGestureTarget(g.startPosition);
            // The flag is read again in case the ray cast changed it; while a model is dragged,
            // the rotation is left as it is.
            if (!modelDraggingState) ZeroRotation();
            break;
        case engine::GesturePhase::Executing:
            if (modelDraggingState) {
                if (scene) scene->OnPlacingVoxelModelDragging(g.position);
            } else {
                ApplyRotation(RotationStep(g.delta.x, g.delta.y, Unlocking(), 0.4f));
            }
            break;
        case engine::GesturePhase::Ended:
            EndGesture(g.position);
            break;
        default: break;
    }
}

// Works like the one-finger pan without model dragging, but pitch stays available while an area is
// unlocked, and the slow-down is 0.5 instead of 0.4. The step is worked out and stored in every
// phase that passes the gate, yet only Executing applies it.
void FingerGestureController::UIBarPanGestureCallback(engine::GesturePhase phase, float deltaX, float deltaY) {
    if (Gated()) return;
    if (phase == engine::GesturePhase::Began) {
        FrameRateRule::Raise(this, kGestureReason);
        ZeroRotation();
    }
    const engine::Vector3 d = RotationStep(deltaX, deltaY, false, 0.5f);
    if (phase == engine::GesturePhase::Executing) ApplyRotation(d);
    if (phase == engine::GesturePhase::Ended) FrameRateRule::Lower(this, kGestureReason);
    lastRotateDirection = d;
}

void FingerGestureController::OnTwoFingersPanGesture(const engine::Gesture& g) {
    if (Gated() || Unlocking()) return;
    switch (g.phase()) {
        case engine::GesturePhase::Began: FrameRateRule::Raise(this, kPanReason); break;
        case engine::GesturePhase::Executing: {
            const float t = engine::Time::deltaTime();
            const float percent = (currentZoomAmount - minZoomAmount) / (maxZoomAmount - minZoomAmount);
            // The move amount goes against the fingers. Its factor falls from 1 at the lowest zoom
            // to 0.1 at the highest: 30 pixels in a 1/60 s frame change it by 2.5 units at the one
            // and 0.25 at the other.
            currentMoveAmount = currentMoveAmount + engine::Vector3{-g.delta.x, -g.delta.y, 0} * (moveSpeed * t * (1 - 0.9f * percent));
            currentMoveAmount.x = engine::Mathf::Clamp(currentMoveAmount.x, -moveEdge.x, moveEdge.x);
            currentMoveAmount.y = engine::Mathf::Clamp(currentMoveAmount.y, -moveEdge.y, moveEdge.y);
            currentMoveAmount.z = 0;
            if (CameraMovement* m = mainCameraMovement.get()) m->SetRootMoveAmount(currentMoveAmount);
            break;
        }
        case engine::GesturePhase::Ended: FrameRateRule::Lower(this, kPanReason); break;
        default: break;
    }
}

void FingerGestureController::OnScaleGesture(const engine::Gesture& g) {
    if (Gated() || Unlocking()) return;
    switch (g.phase()) {
        case engine::GesturePhase::Began: FrameRateRule::Raise(this, kPinchReason); break;
        case engine::GesturePhase::Executing:
            // A scale of 1 means no change. With zoomSpeed 40, an update with scale 1.1 adds 4
            // units and one with 0.9 takes 4 away, within the limits.
            currentZoomAmount = engine::Mathf::Clamp(currentZoomAmount + zoomSpeed * (g.scale - 1), minZoomAmount, maxZoomAmount);
            if (CameraMovement* m = mainCameraMovement.get()) m->SetTargetLocalZ(currentZoomAmount);
            break;
        case engine::GesturePhase::Ended: FrameRateRule::Lower(this, kPinchReason); break;
        default: break;
    }
}

// ---------------------------------------------------------------- views

void FingerGestureController::AdjustMainCameraViewportToStandard(const engine::Vector3& target, int scaleIndex,
                                                                 std::function<void()> done) {
    // A request made while another view change runs is dropped, and its done callback is not
    // called.
    if (viewportResetState) return;
    viewportResetState = true;
    const int i = std::clamp(scaleIndex, 0, int(standardZoomAmountArray.size()) - 1);
    const float z = standardZoomAmountArray.empty() ? suitableZoomAmount : standardZoomAmountArray[size_t(i)];
    CameraMovement* m = mainCameraMovement.get();
    RealtimeRotate* pitch = mainCameraRealtimeRotate.get();
    FocusRoot* focus = focusRoot.get();
    const float camZ = m ? m->GetCurrentLocalZ() : z;
    const engine::Vector3 pan = m ? m->GetRootMoveAmount() : engine::Vector3{};
    float diagonal = 1;
    if (scene && scene->currentIsland()) diagonal = std::max(0.001f, scene->currentIsland()->GetChessboardDiagonalDistance());
    const float edge = std::max(0.001f, moveEdge.magnitude());
    // All parts move for the same time, the longest that one of them asks for. Zooming from -140
    // to -40 asks for 0.5 * 100 / 130, about 0.38 s; a pan at the corner (15, 15) asks for 0.15 s,
    // so the zoom sets the pace unless pitch or focus needs longer.
    float duration = 0.5f * std::fabs(z - camZ) / (maxZoomAmount - minZoomAmount);
    duration = std::max(duration, 0.3f * pan.magnitude() * 0.5f / edge);
    if (pitch) duration = std::max(duration, 0.2f * pitch->CalculateRotatePercent(pitch->maxRotateAngleX));
    if (focus) duration = std::max(duration, 0.1f * (focus->transform().position() - target).magnitude() / diagonal);
    StartCoroutine(StandardRoutine(target, z, duration, std::move(done)));
}

engine::Routine FingerGestureController::StandardRoutine(engine::Vector3 target, float z, float duration,
                                                         std::function<void()> done) {
    CameraMovement* m = mainCameraMovement.get();
    RealtimeRotate* pitch = mainCameraRealtimeRotate.get();
    FocusRoot* focus = focusRoot.get();
    // Below 0.1 s the rig is set directly instead of animated: a zoom change of 20 units alone
    // asks for about 0.077 s. That branch has no wait, so done follows directly.
    if (duration >= 0.1f) {
        FrameRateRule::Raise(this, kViewReason);
        if (m) {
            m->AnimSetTargetLocalZ(z, duration);
            m->AnimSetRootMoveAmount({}, duration);
        }
        if (pitch) pitch->AnimSetMaxClampRotation(duration);
        if (focus) focus->AnimMoveFocusRoot(target, duration);
        co_await engine::WaitForSeconds(duration);
        FrameRateRule::Lower(this, kViewReason);
    } else {
        if (m) {
            m->SetTargetLocalZ(z);
            m->SetRootMoveAmount({});
        }
        if (pitch) pitch->ImmediatelySetClampRotation(pitch->maxRotateAngleX);
        if (focus) focus->transform().SetPosition(target);
    }
    currentZoomAmount = z;
    currentMoveAmount = {};
    // Cleared before done, so that the callback can start another view change; with the flag still
    // set, its request would be dropped.
    viewportResetState = false;
    if (done) done();
}

void FingerGestureController::AdjustMainCameraViewportToMin() {
    if (viewportResetState) return;
    viewportResetState = true;
    StartCoroutine(OverviewRoutine(minZoomAmount, true, true, 0, nullptr));
}

void FingerGestureController::AdjustMainCameraViewportToSuitable(bool rotationResetEnable, std::function<void()> done) {
    if (viewportResetState) return;
    viewportResetState = true;
    StartCoroutine(OverviewRoutine(suitableZoomAmount, rotationResetEnable, rotationResetEnable, 0, std::move(done)));
}

// Unlike StandardRoutine it takes a fixed half second and brings the focus back to the origin. The
// island's turn is started with the same time, and the wait below keeps the gates closed while the
// parts move.
engine::Routine FingerGestureController::OverviewRoutine(float z, bool resetRotation, bool resetPitch, float,
                                                         std::function<void()> done) {
    constexpr float kTime = 0.5f;
    FrameRateRule::Raise(this, kViewReason);
    if (CameraMovement* m = mainCameraMovement.get()) {
        m->AnimSetTargetLocalZ(z, kTime);
        m->AnimSetRootMoveAmount({}, kTime);
    }
    if (RealtimeRotate* pitch = mainCameraRealtimeRotate.get(); pitch && resetPitch) pitch->AnimSetSuitableClampRotation(kTime);
    if (FocusRoot* focus = focusRoot.get()) focus->AnimMoveFocusRoot({0, 0, 0}, kTime);
    if (resetRotation && scene && scene->currentIsland()) scene->currentIsland()->SelfRotateToIdentity(kTime);
    co_await engine::WaitForSeconds(kTime);
    currentZoomAmount = z;
    currentMoveAmount = {};
    viewportResetState = false;
    if (done) done();
    FrameRateRule::Lower(this, kViewReason);
}

// A missing rig part counts as being in place. The squared limit of 0.01 for pan and focus is a
// distance of 0.1, the same tolerance as the zoom. Pitch is not compared.
bool FingerGestureController::CheckMinViewportState() const {
    const CameraMovement* m = mainCameraMovement.get();
    const FocusRoot* focus = focusRoot.get();
    const bool zoom = !m || std::fabs(m->GetCurrentLocalZ() - minZoomAmount) <= 0.1f;
    const bool pan = !m || m->GetRootMoveAmount().sqrMagnitude() <= 0.01f;
    const bool centre = !focus || focus->transform().position().sqrMagnitude() <= 0.01f;
    const bool turned = scene && scene->currentIsland() && scene->currentIsland()->CheckRotateState();
    return zoom && pan && centre && !turned;
}

bool FingerGestureController::CheckManiCameraViewportFarState() const {
    const CameraMovement* m = mainCameraMovement.get();
    return m && m->GetCurrentLocalZ() < suitableZoomAmount;
}

bool FingerGestureController::CheckChessboardAreaMaskRendererState() const {
    const CameraMovement* m = mainCameraMovement.get();
    return m && m->GetCurrentLocalZ() > rendererThresholdZoomAmount;
}

IslandViewportState FingerGestureController::GetCurrentViewportState() const {
    IslandViewportState s;
    if (const CameraMovement* m = mainCameraMovement.get()) {
        s.cameraLocalZ = m->GetCurrentLocalZ();
        s.cameraMoveAmount = m->GetRootMoveAmount();
    }
    if (const FocusRoot* f = focusRoot.get()) s.focusRootPosition = f->transform().position();
    if (const RealtimeRotate* p = mainCameraRealtimeRotate.get()) s.cameraAngleX = p->GetCurrentEulerAngleX();
    if (scene && scene->currentIsland()) s.islandRotation = scene->currentIsland()->transform().localRotation();
    return s;
}

// Neither checks nor sets viewportResetState. A view change still running would write its own zoom
// and pan when it ends, so restore a snapshot when none is running.
void FingerGestureController::SetCurrentViewportState(const IslandViewportState& s) {
    if (CameraMovement* m = mainCameraMovement.get()) {
        m->SetTargetLocalZ(s.cameraLocalZ);
        m->SetRootMoveAmount(s.cameraMoveAmount);
    }
    if (RealtimeRotate* p = mainCameraRealtimeRotate.get()) p->ImmediatelySetClampRotation(s.cameraAngleX);
    if (FocusRoot* f = focusRoot.get()) f->transform().SetPosition(s.focusRootPosition);
    if (scene && scene->currentIsland()) scene->currentIsland()->transform().SetLocalRotation(s.islandRotation);
    currentZoomAmount = s.cameraLocalZ;
    currentMoveAmount = s.cameraMoveAmount;
}

}  // namespace kiln
