#pragma once
// The island scene's gestures and views: builds its recognisers in code (tap, long press, a
// one-finger pan, a two-finger pan, a pinch), gates them, and turns them into island yaw,
// camera pitch, pan and zoom on the camera rig (islands/island_camera_rig.h), or hands them to
// the scene (tap, long press and pan on a model). It also eases the camera to a placed model,
// to the overview and to the "suitable" view, and snapshots and restores the whole view.
//
// Gate: every callback returns at once while gestures are off (gestureEnableState) or a
// re-framing runs (viewportResetState); tap and long press also while the capture panel is up
// or an area is unlocked; the two-finger pan and the pinch while an area is unlocked.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/input/gesture.h"
#include "engine/math/vector.h"
#include "islands/island_camera_rig.h"

namespace engine {
class LongPressRecognizer;
class PanRecognizer;
class PinchRecognizer;
class TapRecognizer;
}  // namespace engine

namespace kiln {

class IslandSceneController;

class FingerGestureController : public engine::Component {
public:
    static inline FingerGestureController* Instance = nullptr;

    float rotateSpeed = 30;
    float islandRotateSpeedScale = 0.25f;
    float mainCameraRotateSpeedScale = 0.25f;
    engine::Vector3 lastRotateDirection;
    float zoomSpeed = 40;
    float minZoomAmount = -140;
    float maxZoomAmount = -10;
    float rendererThresholdZoomAmount = -84;
    float suitableZoomAmount = -72;
    // One standard distance per model size step (1..4).
    std::vector<float> standardZoomAmountArray{-40, -52, -64, -76, -88};
    float currentZoomAmount = -140;
    float currentZoomPercent = 0;
    float moveSpeed = 5;
    engine::Vector3 moveEdge{15, 15, 0};
    engine::Vector3 currentMoveAmount;
    // Long-press and one-finger pan thresholds, centimetres.
    float longPressDuration = 0.5f;
    float panThresholdCm = 0.2f;

    engine::Ref<engine::TapRecognizer> tapGesture;
    engine::Ref<engine::LongPressRecognizer> longPressGesture;
    engine::Ref<engine::PanRecognizer> singleFingerPanGesture;
    engine::Ref<engine::PanRecognizer> twoFingersPanMoveGesture;
    engine::Ref<engine::PinchRecognizer> scaleGesture;

    bool gestureEnableState = true;
    bool viewportResetState = false;
    bool modelDraggingState = false;

    engine::Ref<RealtimeRotate> islandRealtimeRotate;
    engine::Ref<RealtimeRotate> mainCameraRealtimeRotate;
    engine::Ref<CameraMovement> mainCameraMovement;
    engine::Ref<FocusRoot> focusRoot;
    // The scene the ray-cast targets and the capture and unlock states come from.
    IslandSceneController* scene = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void SetGestureEnableState(bool state) { gestureEnableState = state; }
    void SetModelDraggingState(bool state) { modelDraggingState = state; }

    void OnTapGesture(const engine::Gesture& g);
    void OnLongPressGesture(const engine::Gesture& g);
    void OnSingleFingerPanGesture(const engine::Gesture& g);
    void OnTwoFingersPanGesture(const engine::Gesture& g);
    void OnScaleGesture(const engine::Gesture& g);
    // The on-screen rotate bars: one axis at a time.
    void UIBarPanGestureCallback(engine::GesturePhase phase, float deltaX, float deltaY);

    // The rotation step for a finger delta (pixels), as the one-finger pan and the bars use it.
    engine::Vector3 RotationStep(float deltaX, float deltaY, bool unlocking, float slowDown);

    // ---- views ----
    void AdjustMainCameraViewportToStandard(const engine::Vector3& targetRootPosition, int scaleIndex,
                                            std::function<void()> completeCallBack);
    void AdjustMainCameraViewportToMin();
    void AdjustMainCameraViewportToSuitable(bool rotationResetEnable, std::function<void()> completeCallBack);
    bool CheckMinViewportState() const;
    bool CheckManiCameraViewportFarState() const;
    bool CheckChessboardAreaMaskRendererState() const;
    IslandViewportState GetCurrentViewportState() const;
    void SetCurrentViewportState(const IslandViewportState& targetState);

private:
    void EndGesture(engine::Vector2 position);
    bool Gated() const;
    bool Unlocking() const;
    bool Capturing() const;
    void ZeroRotation();
    void ApplyRotation(const engine::Vector3& d);
    engine::Routine StandardRoutine(engine::Vector3 target, float z, float duration, std::function<void()> done);
    engine::Routine OverviewRoutine(float z, bool resetRotation, bool resetPitch, float pitchX,
                                    std::function<void()> done);
};

}  // namespace kiln
