#pragma once
// The painting camera's orbit: a yaw, a pitch, a distance and a pan offset, each with an ideal
// value that input and commands set and a current value that follows it every frame.
//
// For a voxel model the model itself turns and the camera keeps its orientation (looking
// along +z); for a picture (is2D) the camera turns and a one-finger drag pans. In the device AR
// preview only the placed model turns, about the vertical axis.
//
// The component lives on the camera's object. When the scene starts it installs its two drag
// recognisers there if they are missing: "OnDrag" (one finger, 0.1 cm) and "OnTwoFingerDrag"
// (two fingers, 0.15 cm, the fingers need not move the same way).
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/gesture.h"
#include "engine/math/math.h"

namespace engine {
class Camera;
class DragRecognizer;
class GameObject;
}  // namespace engine

namespace kiln {

class OrbitRig : public engine::Component {
public:
    static constexpr const char* kDragMessage = "OnDrag";
    static constexpr const char* kTwoFingerDragMessage = "OnTwoFingerDrag";
    static constexpr float kDragTolerance = 0.1f;           // centimetres
    static constexpr float kTwoFingerDragTolerance = 0.15f;  // centimetres
    static constexpr float kPanRotatePause = 0.25f;          // seconds rotation waits after a pan update

    bool is2D = false;
    bool ARMode = false;
    engine::Ref<engine::GameObject> target;  // the model root
    float initialDistance = 10;
    float minDistance = 1;
    float maxDistance = 30;
    bool clampYawAngle = false;
    float minYaw = -75;
    float maxYaw = 75;
    bool clampPitchAngle = true;
    float minPitch = -20;
    float maxPitch = 80;
    bool smoothMotion = true;
    float smoothZoomSpeed = 5;
    float smoothOrbitSpeed = 10;
    bool allowPanning = true;
    bool smoothPanning = true;
    float smoothPanningSpeed = 12;
    int collisionLayerMask = 0;
    bool isAutoYawing = false;
    float autoYawingSpeed = 50;
    float yawTime = 0;
    bool OnlyRotateWhenDragStartsOnObject = false;

    // Current values.
    float distance = 10;
    float yaw = 0;
    float pitch = 0;
    engine::Vector3 panOffset;

    // Ideal values; the setters apply the clamps.
    float idealDistance() const { return idealDistance_; }
    float idealYaw() const { return idealYaw_; }
    float idealPitch() const { return idealPitch_; }
    engine::Vector3 idealPanOffset() const { return idealPanOffset_; }
    void SetIdealDistance(float d);
    void SetIdealYaw(float degrees);
    void SetIdealPitch(float degrees);
    void SetIdealPanOffset(const engine::Vector3& offset) { idealPanOffset_ = offset; }

    // Rotation is ignored before this time (game time); every pan update moves it forward.
    float nextDragTime = 0;

    // Brings an angle into [-360, 360] by adding or subtracting 360 once, then clamps it.
    static float ClampAngle(float angle, float min, float max);
    // Degrees of turn per centimetre of drag: a drag across the whole screen width turns 180°.
    static float DegreesPerCm();

    // Orbit reset: AR mode off; distance and ideal distance = initialDistance; yaw and pitch
    // (current and ideal) = the given angles; ideal pan offset 0; apply once; then the
    // camera's own rotation becomes identity.
    void Reset(float resetYaw, float resetPitch);
    // Moves the current values towards the ideals (or takes them) and places camera and model.
    void Apply();
    // Places camera and model from the current values.
    void Place();

    // The gesture entries: one-finger drag (rotate in 3D, pan in 2D), two-finger drag (pan in 3D).
    void OnDrag(const engine::Gesture& g);
    void OnTwoFingerDrag(const engine::Gesture& g);

    // Installs the two drag recognisers on this object if missing and binds them; idempotent.
    void InstallRecognizers();
    engine::DragRecognizer* dragRecognizer() const;
    engine::DragRecognizer* twoFingerDragRecognizer() const;
    // The first drag recogniser on this object with this message name, enabled or disabled.
    void EnableDragRecognizer(std::string_view recogName, bool enabled);

    // Lowers the frame-rate keys of drags the gesture hub cut off (no end event came).
    void ForgetRunningGestures();

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::Camera* camera() const;
    void Rotate(const engine::Gesture& g);
    void Pan(const engine::Gesture& g);
    bool DragStartedOnTarget(const engine::Gesture& g) const;
    void Unbind();

    float idealDistance_ = 10;
    float idealYaw_ = 0;
    float idealPitch_ = 0;
    engine::Vector3 idealPanOffset_;
    engine::Ref<engine::DragRecognizer> drag_;
    engine::Ref<engine::DragRecognizer> twoFingerDrag_;
};

}  // namespace kiln
