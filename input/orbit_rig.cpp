/*
 * Keeps ideal yaw, pitch, distance and pan beside the current ones. Gestures, the setters and the
 * automatic spin change the ideals; each LateUpdate runs Apply, which brings the current values to
 * them, and Place, which turns the result into transforms. With a 3D target the model is turned
 * and the camera keeps its rotation; for a picture, or without a target, the camera turns instead.
 * Gestures reach the rig only after Start has bound the recognisers, and Unbind cuts that link on
 * destruction.
 */
#include "input/orbit_rig.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/drag_recognizer.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "input/frame_rate_rule.h"
#include "input/painting_gesture_target.h"
#include "input/zoom_rig.h"

namespace kiln {

using engine::GestureState;
using engine::Quaternion;
using engine::Vector3;
namespace Mathf = engine::Mathf;

// Takes off at most one turn before clamping: 400 becomes 40. Angles within ±360 are not wrapped,
// so 350 in a range of -90 to 90 gives 90, not the equivalent -10.
float OrbitRig::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Mathf::Clamp(angle, min, max);
}

// A drag across the whole screen width turns the model by 180 degrees, whatever the pixel density.
// 1080 pixels at 400 dpi are 6.86 cm, so one centimetre is worth about 26 degrees.
float OrbitRig::DegreesPerCm() {
    const float widthCm = float(engine::Screen::width()) / engine::Screen::dpi() * 2.54f;
    return widthCm > 0 ? 180.0f / widthCm : 0.0f;
}

void OrbitRig::SetIdealDistance(float d) { idealDistance_ = Mathf::Clamp(d, minDistance, maxDistance); }

void OrbitRig::SetIdealYaw(float degrees) {
    idealYaw_ = clampYawAngle ? ClampAngle(degrees, minYaw, maxYaw) : degrees;
}

void OrbitRig::SetIdealPitch(float degrees) {
    idealPitch_ = clampPitchAngle ? ClampAngle(degrees, minPitch, maxPitch) : degrees;
}

engine::Camera* OrbitRig::camera() const { return GetComponent<engine::Camera>(); }

void OrbitRig::Reset(float resetYaw, float resetPitch) {
    // Cleared first, because Place does not position the camera while it is set.
    ARMode = false;
    distance = initialDistance;
    SetIdealDistance(initialDistance);
    yaw = resetYaw;
    SetIdealYaw(resetYaw);
    pitch = resetPitch;
    SetIdealPitch(resetPitch);
    idealPanOffset_ = Vector3{};
    Apply();
    // Place leaves the camera's rotation alone when a 3D model is the target, so it is levelled
    // here; the next LateUpdate computes the position from it.
    transform().SetRotation(Quaternion::identity());
}

void OrbitRig::Apply() {
    const float dt = engine::Time::deltaTime();
    if (smoothMotion) {
        // Each frame covers the share dt * speed of what is left: at speed 5 and 60 frames per
        // second, one twelfth.
        distance = Mathf::Lerp(distance, idealDistance_, dt * smoothZoomSpeed);
        // Yaw is interpolated as a plain number, so -35 to 180 sweeps all 215 degrees; LerpAngle
        // takes pitch the shorter way round.
        yaw = Mathf::Lerp(yaw, idealYaw_, dt * smoothOrbitSpeed);
        pitch = Mathf::LerpAngle(pitch, idealPitch_, dt * smoothOrbitSpeed);
    } else {
        distance = idealDistance_;
        yaw = idealYaw_;
        pitch = idealPitch_;
    }
    panOffset = smoothPanning ? Vector3::Lerp(panOffset, idealPanOffset_, dt * smoothPanningSpeed) : idealPanOffset_;
    Place();
}

void OrbitRig::Place() {
    engine::Transform& cam = transform();
    engine::GameObject* model = target.get();
    if (ARMode && model) {
        // The device's tracking owns the camera; only the placed model turns.
        model->transform().SetRotation(Quaternion::Euler(0, -yaw, 0));
        return;
    }
    if (is2D || !model) {
        cam.SetRotation(Quaternion::Euler(pitch, yaw, 0));
    } else {
        // The model turns by the opposite angles, which looks the same as a camera orbiting it.
        // The yaw is applied first, about the vertical axis, then the tilt about the camera's
        // right axis, so a vertical drag tilts around the screen's horizontal whatever the yaw.
        model->transform().SetRotation(Quaternion::AngleAxis(-pitch, cam.right()) * Quaternion::Euler(0, -yaw, 0));
    }
    const Vector3 lookAt = (model ? model->transform().position() : Vector3{}) + panOffset;
    // Has to follow the rotation above, since forward() depends on it.
    Vector3 position = lookAt - cam.forward() * distance;
    if (collisionLayerMask != 0) {
        const Vector3 towards = position - lookAt;
        const float length = towards.magnitude();
        engine::RaycastHit hit;
        // The ray runs from the look-at point out to the camera. With the camera at 10 and an
        // obstacle at 6, the camera stops at 5.9 and distance becomes 6, from which smoothing
        // continues. The length test avoids a ray without direction.
        if (length > 0 && engine::Physics::Raycast(engine::Ray(lookAt, towards), hit, length, collisionLayerMask)) {
            position = hit.point - towards.normalized() * 0.1f;
            distance = hit.distance;
        }
    }
    cam.SetPosition(position);
}

void OrbitRig::LateUpdate() {
    if (isAutoYawing) {
        const float dt = engine::Time::deltaTime();
        SetIdealYaw(idealYaw_ - dt * autoYawingSpeed);
        // Current and ideal yaw stay equal, so smoothing cannot make the spin lag.
        yaw = idealYaw_;
        // Adds up degrees, not seconds: at speed 60 the full turn ends after six seconds.
        yawTime += dt * autoYawingSpeed;
        Apply();
        if (yawTime >= 360.0f) {
            isAutoYawing = false;
            FrameRateRule::Lower(this, FrameRateRule::kAutoSpin);
        }
    } else {
        Apply();
    }
}

// ---- gestures ----

namespace {
bool Movement(const engine::Gesture& g) { return g.state == GestureState::Started || g.state == GestureState::Executing; }
bool Finished(const engine::Gesture& g) {
    // Gestures that fail before they began are left out.
    return g.began && (g.state == GestureState::Ended || g.state == GestureState::Failed);
}
}  // namespace

// One finger pans a picture but rotates a model; two fingers pan a model and do nothing to a
// picture.
void OrbitRig::OnDrag(const engine::Gesture& g) {
    if (is2D) Pan(g);
    else Rotate(g);
}

void OrbitRig::OnTwoFingerDrag(const engine::Gesture& g) {
    if (!is2D) Pan(g);
}

bool OrbitRig::DragStartedOnTarget(const engine::Gesture& g) const {
    engine::Camera* cam = camera();
    engine::GameObject* model = target.get();
    if (!cam || !model) return false;
    engine::RaycastHit hit;
    // The ray goes through the point where the drag started, not where the finger is now. A hit on
    // the target or on one of its children counts.
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(Vector3{g.startPosition.x, g.startPosition.y, 0}), hit)) return false;
    engine::GameObject* hitObject = hit.gameObject();
    return hitObject && (hitObject == model || hitObject->transform().IsChildOf(model->transform()));
}

void OrbitRig::Rotate(const engine::Gesture& g) {
    GestureTutorial* tutorial = GestureTutorial::Current();
    if (tutorial && !tutorial->EnableRotate()) return;
    if (OnlyRotateWhenDragStartsOnObject && !DragStartedOnTarget(g)) return;
    if (g.state == GestureState::Started) FrameRateRule::Raise(this, FrameRateRule::kOrbitDrag);
    if (Movement(g)) {
        const float now = engine::Time::time();
        // Rotation waits for two times: the pause that Pan sets and the tap block of ZoomRig.
        if (now < nextDragTime || now < ZoomRig::TapBlockTime()) return;
        const float k = DegreesPerCm();
        const engine::Vector2 d = g.DeltaCm();
        // At 26 degrees per centimetre, a drag of 2 cm along x adds 52 degrees of yaw; a positive
        // y movement lowers the pitch.
        SetIdealYaw(idealYaw_ + k * d.x);
        SetIdealPitch(idealPitch_ - k * d.y);
    } else if (Finished(g)) {
        FrameRateRule::Lower(this, FrameRateRule::kOrbitDrag);
        if (tutorial && !tutorial->IsComplete()) tutorial->CheckIfRotateFinished();
    }
}

void OrbitRig::Pan(const engine::Gesture& g) {
    GestureTutorial* tutorial = GestureTutorial::Current();
    if (tutorial && !tutorial->EnableMove()) return;
    if (!allowPanning || ARMode) return;
    if (g.state == GestureState::Started) FrameRateRule::Raise(this, FrameRateRule::kPan);
    if (Movement(g)) {
        const float now = engine::Time::time();
        if (now < ZoomRig::TapBlockTime()) return;
        engine::Camera* cam = camera();
        if (!cam) return;
        // The world movement of the finger at the model's depth: the content follows it.
        const Vector3 here = cam->ScreenToWorldPoint(Vector3{g.position.x, g.position.y, distance});
        const Vector3 before = cam->ScreenToWorldPoint(Vector3{g.position.x - g.delta.x, g.position.y - g.delta.y, distance});
        // The offset moves the look-at point, and the camera with it, so it goes against the
        // finger: a movement of 0.5 to the right subtracts 0.5.
        idealPanOffset_ = idealPanOffset_ - (here - before);
        // Keeps a finger that stays down after a two-finger pan from rotating the model at once.
        // max() never shortens a longer pause.
        nextDragTime = std::max(nextDragTime, now + kPanRotatePause);
    } else if (Finished(g)) {
        FrameRateRule::Lower(this, FrameRateRule::kPan);
        if (tutorial && !tutorial->IsComplete()) tutorial->FinishMoveTutotial();
    }
}

// ---- recognisers ----

void OrbitRig::InstallRecognizers() {
    engine::GameObject& go = gameObject();
    auto* one = engine::GestureRecognizer::FindOn<engine::DragRecognizer>(go, kDragMessage);
    if (!one) {
        one = go.AddComponent<engine::DragRecognizer>(1, kDragTolerance);
        one->eventMessageName = kDragMessage;
    }
    auto* two = engine::GestureRecognizer::FindOn<engine::DragRecognizer>(go, kTwoFingerDragMessage);
    if (!two) {
        two = go.AddComponent<engine::DragRecognizer>(2, kTwoFingerDragTolerance);
        two->eventMessageName = kTwoFingerDragMessage;
        two->requireSameDirection = false;
    }
    one->onGesture = [this](const engine::Gesture& g) { OnDrag(g); };
    two->onGesture = [this](const engine::Gesture& g) { OnTwoFingerDrag(g); };
    drag_ = one;
    twoFingerDrag_ = two;
}

engine::DragRecognizer* OrbitRig::dragRecognizer() const { return drag_.get(); }
engine::DragRecognizer* OrbitRig::twoFingerDragRecognizer() const { return twoFingerDrag_.get(); }

void OrbitRig::EnableDragRecognizer(std::string_view recogName, bool enabled) {
    // Does nothing when no recogniser has this name.
    if (auto* r = engine::GestureRecognizer::FindOn<engine::DragRecognizer>(gameObject(), recogName)) r->SetEnabled(enabled);
}

// Needed when gestures are cut without an end event, as Rotate and Pan lower their keys only on
// one.
void OrbitRig::ForgetRunningGestures() {
    FrameRateRule::Lower(this, FrameRateRule::kOrbitDrag);
    FrameRateRule::Lower(this, FrameRateRule::kPan);
}

// Lowers the spin's key, which LateUpdate otherwise gives up only after a full turn.
void OrbitRig::OnDisable() { FrameRateRule::Lower(this, FrameRateRule::kAutoSpin); }

void OrbitRig::Start() { InstallRecognizers(); }

// The callbacks capture this, so they must not outlive the rig. Either recogniser may already be
// gone.
void OrbitRig::Unbind() {
    if (auto* r = drag_.get()) r->onGesture = nullptr;
    if (auto* r = twoFingerDrag_.get()) r->onGesture = nullptr;
}

void OrbitRig::OnDestroy() {
    Unbind();
    ForgetRunningGestures();
}

}  // namespace kiln
