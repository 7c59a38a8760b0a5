/*
 * Moves the camera rig's transforms from velocities and targets that other code stores.
 * RealtimeRotate adds its angular velocity to a rotation and lets it die away, while
 * CameraMovement springs the dolly towards targetLocalZ and places the pan root at its rest
 * position plus rootMoveAmount. Both do this in LateUpdate, and both ease with SmoothDampValue.
 * The AnimSet methods run tweens over the same state, so each first kills the tween held in its
 * handle, and the rotation tweens also zero the velocity that LateUpdate would otherwise keep
 * adding.
 */
#include "islands/island_camera_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace kiln {

// With deltaTime 0 the value stays where it is. The smoothing time is raised to at least 0.0001,
// which keeps the division for omega finite.
float SmoothDampValue(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // No overshoot past the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = deltaTime > 0 ? (out - target) / deltaTime : 0;
    }
    return out;
}

// ---------------------------------------------------------------- RealtimeRotate

void RealtimeRotate::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    const bool moving = angularVelocity.x != 0 || angularVelocity.y != 0 || angularVelocity.z != 0;
    // The test is exact, which works because damp sets an axis to exactly 0 once its turn becomes
    // tiny.
    if (!moving) return;  // at rest nothing is touched, so nothing under it is recomputed
    engine::Transform& t = transform();
    if (worldAndClampX) {
        engine::Vector3 e = t.localEulerAngles();
        // Angles are made signed before the clamp. At 355 degrees with a turn of -1 the sum is -6
        // and clamps to the minimum of 10; unsigned, 354 would jump to the maximum of 45. The
        // velocity is added once a frame without dt, so it is in degrees per frame.
        e.x = SignedAngle(e.x) + angularVelocity.x;
        e.y += angularVelocity.y;
        e.z += angularVelocity.z;
        e.x = engine::Mathf::Clamp(e.x, minRotateAngleX, maxRotateAngleX);
        t.SetLocalEulerAngles(e);
    } else {
        t.Rotate(angularVelocity, engine::Transform::Space::Self);
    }
    // A smoothing time of ten frames makes omega * dt equal 0.2 at ordinary frame times. A turn of
    // 5 degrees with no change velocity yet drops to about 4.91 in the first frame, then falls
    // faster.
    const float smooth = 10.0f * dt;
    auto damp = [&](float& v, float& change) {
        v = SmoothDampValue(v, 0, change, smooth, dt);
        // A turn too small to see ends the coast.
        if (std::fabs(v) < 1e-4f) v = change = 0;
    };
    damp(angularVelocity.x, angularChangeVelocity.x);
    damp(angularVelocity.y, angularChangeVelocity.y);
    damp(angularVelocity.z, angularChangeVelocity.z);
}

float RealtimeRotate::GetCurrentEulerAngleX() const {
    return engine::Mathf::Clamp(SignedAngle(transform().localEulerAngles().x), minRotateAngleX, maxRotateAngleX);
}

// Gives the distance to the target as a share of the allowed range: from 17 to 45 within 10 to 45
// is 28 / 35 = 0.8. The target is not clamped, so one outside the range can give more than 1.
float RealtimeRotate::CalculateRotatePercent(float targetRotateAngleX) const {
    const float range = maxRotateAngleX - minRotateAngleX;
    if (range <= 0) return 0;
    return std::fabs(targetRotateAngleX - GetCurrentEulerAngleX()) / range;
}

void RealtimeRotate::AnimSetX(float x, float time) {
    if (!worldAndClampX) return;
    angularVelocity = {};
    angularChangeVelocity = {};
    anim_.Kill();
    const engine::Vector3 e = transform().localEulerAngles();
    // The start is the signed, clamped angle, so the tween takes the short way instead of running
    // down from a value such as 350. The y and z in e are held for the whole tween.
    const float from = GetCurrentEulerAngleX();
    engine::Ref<RealtimeRotate> self(this);
    anim_ = engine::Tween::To([from] { return from; },
                              [self, e](float v) {
                                  if (RealtimeRotate* r = self.get()) r->transform().SetLocalEulerAngles({v, e.y, e.z});
                              },
                              x, time)
                .SetEase(engine::Ease::Linear)
                .SetTarget(this);
}

void RealtimeRotate::AnimSetMaxClampRotation(float time) { AnimSetX(maxRotateAngleX, time); }
void RealtimeRotate::AnimSetSuitableClampRotation(float time) { AnimSetX(suitableRotateAngleX, time); }

// Jumps without a tween. A running one is killed first, since its next step would overwrite the
// angle set here.
void RealtimeRotate::ImmediatelySetClampRotation(float targetRotationX) {
    if (!worldAndClampX) return;
    anim_.Kill();
    angularVelocity = {};
    const engine::Vector3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles({engine::Mathf::Clamp(targetRotationX, minRotateAngleX, maxRotateAngleX), e.y, e.z});
}

// Turns the whole local rotation, with no clamp and whatever worldAndClampX says. It shares anim_
// with AnimSetX, so starting either one ends the other.
void RealtimeRotate::AnimSetRotation(const engine::Quaternion& targetRotation, float time) {
    angularVelocity = {};
    angularChangeVelocity = {};
    anim_.Kill();
    anim_ = engine::Tween::LocalRotateQuaternion(transform(), targetRotation, time).SetEase(engine::Ease::Linear).SetTarget(this);
}

// ---------------------------------------------------------------- CameraMovement

void CameraMovement::Start() {
    // A root assigned beforehand is kept; the parent is only the fallback. Starting currentLocalZ
    // at the target means no dolly move plays on the first frame.
    if (!cameraRootTransform && transform().parent()) cameraRootTransform = transform().parent();
    UpdateRootOriginalLocalPostion();
    currentLocalZ = targetLocalZ;
}

// Takes the root's present position as the unpanned one. Calling it while a pan is applied would
// count that pan twice, because LateUpdate adds rootMoveAmount on top.
void CameraMovement::UpdateRootOriginalLocalPostion() {
    if (engine::Transform* root = cameraRootTransform) rootOriginalLocalPosition = root->localPosition();
}

void CameraMovement::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    if (currentLocalZ != targetLocalZ) {
        // With the smoothing time equal to dt, omega * dt is 2 at ordinary frame times, so the
        // dolly settles within a few frames. From rest at -140 with a target of -84, the first
        // frame reaches about -108.7.
        currentLocalZ = SmoothDampValue(currentLocalZ, targetLocalZ, currentLocalVelocity, dt, dt);
        // Snapping to the exact target makes the inequality above false, which ends the spring.
        if (std::fabs(currentLocalZ - targetLocalZ) < 1e-4f) {
            currentLocalZ = targetLocalZ;
            currentLocalVelocity = 0;
        }
    }
    // Only what changed is written, so a still camera leaves its transforms untouched.
    const engine::Vector3 local{0, 0, currentLocalZ};
    if (transform().localPosition() != local) transform().SetLocalPosition(local);
    if (areaMaskRendererState) areaMaskRendererState(currentLocalZ > rendererThresholdZoomAmount);
    if (engine::Transform* root = cameraRootTransform) {
        // The root's own axes in its parent's space (the root is never turned).
        rootTargetLocalPosition = rootOriginalLocalPosition + engine::Vector3{rootMoveAmount.x, rootMoveAmount.y, 0};
        if (root->localPosition() != rootTargetLocalPosition) root->SetLocalPosition(rootTargetLocalPosition);
    }
}

// Only the pan value is tweened; LateUpdate turns it into the root's position.
void CameraMovement::AnimSetRootMoveAmount(const engine::Vector3& amount, float time) {
    panAnim_.Kill();
    engine::Ref<CameraMovement> self(this);
    panAnim_ = engine::Tween::To([self] { return self ? self->rootMoveAmount : engine::Vector3{}; },
                                 [self](engine::Vector3 v) {
                                     if (CameraMovement* m = self.get()) m->rootMoveAmount = v;
                                 },
                                 amount, time)
                   .SetEase(engine::Ease::Linear)
                   .SetTarget(this);
}

// Tweens the target rather than the position, so the spring in LateUpdate still follows slightly
// behind.
void CameraMovement::AnimSetTargetLocalZ(float z, float time) {
    zoomAnim_.Kill();
    engine::Ref<CameraMovement> self(this);
    zoomAnim_ = engine::Tween::To([self] { return self ? self->targetLocalZ : 0.0f; },
                                  [self](float v) {
                                      if (CameraMovement* m = self.get()) m->targetLocalZ = v;
                                  },
                                  z, time)
                    .SetEase(engine::Ease::Linear)
                    .SetTarget(this);
}

// Both tweens are killed because either would overwrite the new values. With target and current
// equal the spring has nothing to do, and the transforms take the values in the next LateUpdate.
void CameraMovement::JumpTo(float z, const engine::Vector3& amount) {
    panAnim_.Kill();
    zoomAnim_.Kill();
    targetLocalZ = currentLocalZ = z;
    currentLocalVelocity = 0;
    rootMoveAmount = amount;
}

// ---------------------------------------------------------------- FocusRoot

void FocusRoot::AnimMoveFocusRoot(const engine::Vector3& destination, float time) {
    // Ends an earlier move, so two tweens never pull the position towards different destinations.
    anim_.Kill();
    anim_ = engine::Tween::Move(transform(), destination, time).SetEase(engine::Ease::Linear).SetTarget(this);
}

}  // namespace kiln
