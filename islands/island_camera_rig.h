#pragma once
// The island scene's camera rig: a focus point the camera circles (FocusRoot), turntables that
// spin the island about the vertical axis and tilt the camera (RealtimeRotate, one on each
// island and one on the pitch arm), and the dolly on the camera that moves it along its local z
// and pans its root sideways (CameraMovement). Gestures set velocities and targets; the parts
// follow them every frame, after every other update.
//
//   FocusRoot            world position the camera looks at
//     PitchArm           RealtimeRotate, worldAndClampX: the camera's pitch
//       CameraRoot       panned by CameraMovement
//         Main Camera    CameraMovement: local position (0, 0, currentLocalZ)
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/tween/tween.h"

namespace kiln {

class Island;

// A critically damped spring towards `target` (smoothing time `smoothTime`), as the camera
// parts use it: returns the new value and updates `velocity`.
float SmoothDampValue(float current, float target, float& velocity, float smoothTime, float deltaTime);

class RealtimeRotate : public engine::Component {
public:
    bool worldAndClampX = false;
    float minRotateAngleX = 10;
    float maxRotateAngleX = 45;
    float suitableRotateAngleX = 28;
    engine::Vector3 angularVelocity;
    engine::Vector3 angularChangeVelocity;

    void LateUpdate() override;

    void AnimSetMaxClampRotation(float time);
    void AnimSetSuitableClampRotation(float time);
    void AnimSetRotation(const engine::Quaternion& targetRotation, float time);
    void ImmediatelySetClampRotation(float targetRotationX);
    float CalculateRotatePercent(float targetRotateAngleX) const;
    float GetCurrentEulerAngleX() const;
    // An Euler angle above 180 read as the negative angle it is.
    static float SignedAngle(float degrees) { return degrees > 180 ? degrees - 360 : degrees; }

private:
    void AnimSetX(float x, float time);
    engine::Tween anim_;
};

class CameraMovement : public engine::Component {
public:
    engine::Transform* cameraRootTransform = nullptr;
    engine::Vector3 rootOriginalLocalPosition;
    engine::Vector3 rootMoveAmount;
    engine::Vector3 rootTargetLocalPosition;
    float targetLocalZ = -140, currentLocalZ = -140, currentLocalVelocity = 0;
    float rendererThresholdZoomAmount = -84;
    // Told every frame whether the area masks are to be drawn (the island shown).
    std::function<void(bool)> areaMaskRendererState;

    void Start() override;
    void LateUpdate() override;

    void SetRootMoveAmount(const engine::Vector3& amount) { rootMoveAmount = amount; }
    engine::Vector3 GetRootMoveAmount() const { return rootMoveAmount; }
    void SetTargetLocalZ(float z) { targetLocalZ = z; }
    float GetCurrentLocalZ() const { return currentLocalZ; }
    void UpdateRootOriginalLocalPostion();
    void AnimSetRootMoveAmount(const engine::Vector3& amount, float time);
    void AnimSetTargetLocalZ(float z, float time);
    // Dolly and pan straight to their values (no spring).
    void JumpTo(float z, const engine::Vector3& amount);

private:
    engine::Tween panAnim_, zoomAnim_;
};

class FocusRoot : public engine::Component {
public:
    void AnimMoveFocusRoot(const engine::Vector3& destination, float time);

private:
    engine::Tween anim_;
};

// A snapshot of the whole view.
struct IslandViewportState {
    float cameraLocalZ = 0;
    engine::Vector3 cameraMoveAmount;
    engine::Vector3 focusRootPosition;
    float cameraAngleX = 0;
    engine::Quaternion islandRotation;
};

}  // namespace kiln
