#include "islands/island_camera_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace kiln {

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
    engine::Transform& t = transform();
    if (worldAndClampX) {
        engine::Vector3 e = t.localEulerAngles();
        e.x = SignedAngle(e.x) + angularVelocity.x;
        e.y += angularVelocity.y;
        e.z += angularVelocity.z;
        e.x = engine::Mathf::Clamp(e.x, minRotateAngleX, maxRotateAngleX);
        t.SetLocalEulerAngles(e);
    } else if (angularVelocity.x != 0 || angularVelocity.y != 0 || angularVelocity.z != 0) {
        t.Rotate(angularVelocity, engine::Transform::Space::Self);
    }
    const float smooth = 10.0f * dt;
    angularVelocity.x = SmoothDampValue(angularVelocity.x, 0, angularChangeVelocity.x, smooth, dt);
    angularVelocity.y = SmoothDampValue(angularVelocity.y, 0, angularChangeVelocity.y, smooth, dt);
    angularVelocity.z = SmoothDampValue(angularVelocity.z, 0, angularChangeVelocity.z, smooth, dt);
}

float RealtimeRotate::GetCurrentEulerAngleX() const {
    return engine::Mathf::Clamp(SignedAngle(transform().localEulerAngles().x), minRotateAngleX, maxRotateAngleX);
}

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

void RealtimeRotate::ImmediatelySetClampRotation(float targetRotationX) {
    if (!worldAndClampX) return;
    anim_.Kill();
    angularVelocity = {};
    const engine::Vector3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles({engine::Mathf::Clamp(targetRotationX, minRotateAngleX, maxRotateAngleX), e.y, e.z});
}

void RealtimeRotate::AnimSetRotation(const engine::Quaternion& targetRotation, float time) {
    angularVelocity = {};
    angularChangeVelocity = {};
    anim_.Kill();
    anim_ = engine::Tween::LocalRotateQuaternion(transform(), targetRotation, time).SetEase(engine::Ease::Linear).SetTarget(this);
}

// ---------------------------------------------------------------- CameraMovement

void CameraMovement::Start() {
    if (!cameraRootTransform && transform().parent()) cameraRootTransform = transform().parent();
    UpdateRootOriginalLocalPostion();
    currentLocalZ = targetLocalZ;
}

void CameraMovement::UpdateRootOriginalLocalPostion() {
    if (engine::Transform* root = cameraRootTransform) rootOriginalLocalPosition = root->localPosition();
}

void CameraMovement::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    currentLocalZ = SmoothDampValue(currentLocalZ, targetLocalZ, currentLocalVelocity, dt, dt);
    transform().SetLocalPosition({0, 0, currentLocalZ});
    if (areaMaskRendererState) areaMaskRendererState(currentLocalZ > rendererThresholdZoomAmount);
    if (engine::Transform* root = cameraRootTransform) {
        // The root's own axes in its parent's space (the root is never turned).
        rootTargetLocalPosition = rootOriginalLocalPosition + engine::Vector3{rootMoveAmount.x, rootMoveAmount.y, 0};
        root->SetLocalPosition(rootTargetLocalPosition);
    }
}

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

void CameraMovement::JumpTo(float z, const engine::Vector3& amount) {
    panAnim_.Kill();
    zoomAnim_.Kill();
    targetLocalZ = currentLocalZ = z;
    currentLocalVelocity = 0;
    rootMoveAmount = amount;
}

// ---------------------------------------------------------------- FocusRoot

void FocusRoot::AnimMoveFocusRoot(const engine::Vector3& destination, float time) {
    anim_.Kill();
    anim_ = engine::Tween::Move(transform(), destination, time).SetEase(engine::Ease::Linear).SetTarget(this);
}

}  // namespace kiln
