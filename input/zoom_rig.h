#pragma once
// The painting camera's zoom: an ideal zoom amount that the pinch and commands set (clamped to
// [minZoomAmount, maxZoomAmount]) and a current amount that follows it every frame and is
// mapped onto the camera: method 1 (the painting scene's) changes the lens, orthographic
// size = max(DefaultOrthoSize - ZoomAmount, 0.1) or field of view = max(DefaultFov -
// ZoomAmount, 5); method 0 moves the camera along its view direction. In the AR preview the
// zoom scales the model instead.
//
// Every pinch update blocks taps for 0.25 s (TapBlockTime); rotation drags wait for it too.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/gesture.h"
#include "engine/math/math.h"

namespace engine {
class Camera;
class GameObject;
class PinchRecognizer;
}  // namespace engine

namespace kiln {

class ZoomRig : public engine::Component {
public:
    static constexpr const char* kPinchMessage = "OnPinch";
    static constexpr float kTapBlockSeconds = 0.25f;
    // A pinch that ends in the tutorial model above this ideal zoom finishes the zoom step.
    static constexpr float kTutorialZoomThreshold = 55;

    enum ZoomMethod : int { MoveCamera = 0, ChangeLens = 1 };

    int zoomMethod = ChangeLens;
    float zoomSpeed = 5;     // zoom units per centimetre of pinch
    float minZoomAmount = 0;
    float maxZoomAmount = 50;
    float SmoothSpeed = 4;
    bool smoothZooming = true;
    bool ARMode = false;
    engine::Ref<engine::GameObject> target;  // AR preview: the model the zoom scales
    engine::Vector3 targetOriginScale{1, 1, 1};
    // Recorded from the camera when the component wakes; DefaultOrthoSize is overwritten by
    // GestureManager when it frames a model.
    engine::Vector3 DefaultPos;
    float DefaultFov = 60;
    float DefaultOrthoSize = 5;
    float ZoomAmount = 0;

    float IdealZoomAmount() const { return idealZoomAmount_; }
    void SetIdealZoomAmount(float zoom);
    void SetZoomLimits(float min, float max);
    // (ZoomAmount - min) / (max - min).
    float ZoomPercent() const;

    // Taps are ignored before this game time. It only moves forward; a new rig (a new
    // painting scene) starts it afresh.
    static float TapBlockTime();
    static void BlockTapsUntil(float time);
    static bool IsTapBlocked();

    // Moves ZoomAmount towards the ideal (or takes it), clamps it and applies it.
    void Step(float dt);
    void ApplyZoom();

    // The pinch entry.
    void OnPinch(const engine::Gesture& g);
    // The desktop wheel: each step (positive: in) changes what the camera shows by the same
    // factor, kWheelStepFactor, whatever the model's size (a pinch moves in zoom units, so a
    // large model would need many more steps).
    static constexpr float kWheelStepFactor = 0.88f;
    void ZoomBySteps(float steps);
    // Binds the "OnPinch" recogniser (on this object, else anywhere in the scene); idempotent.
    void BindRecognizer();
    void ForgetRunningGestures();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    engine::Camera* camera() const;
    float idealZoomAmount_ = 0;
    engine::Ref<engine::PinchRecognizer> pinch_;
};

}  // namespace kiln
