#pragma once
// The painting camera's manager (one per scene, GestureManager::Instance): frames a freshly
// loaded model, owns the zoom limits and offers the canned camera moves of the painting
// controller (fit, flip, zoom in, the hint flight's first step, the automatic spin).
//
// Every canned move switches smoothing on; RestoreSmooth, scheduled one second later, switches
// it off again (the resting state: rotation and panning follow the finger directly). While a
// canned move runs the frame rate is 60.
//
// Every physics step it sets the global shader value "_TexValue" from the zoom, so the colour
// numbers fade in as the camera comes closer.
//
// It knows the game only through its fields: the model root, the model's sizes (modelSize,
// set before ResetCamera for a voxel model) and PaintingGestureTarget (is a model loaded).
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class Camera;
class GameObject;
class GestureHub;
}  // namespace engine

namespace kiln {

class OrbitRig;
class ZoomRig;

class GestureManager : public engine::Component {
public:
    static inline GestureManager* Instance = nullptr;

    static constexpr float yaw = -35;
    static constexpr float pitch = 22;
    static constexpr float defaultFov = 60;
    static constexpr float kRestoreSmoothDelay = 1.0f;   // seconds after a canned move
    static constexpr float kVoxelDefaultOrthoSize = 70;
    static constexpr float kPictureDefaultOrthoSize = 100;
    static constexpr float kPictureMaxZoom = 90;
    static constexpr float kPictureDistance = 20;
    static constexpr float kPicturePitch = -20;

    engine::Ref<engine::GestureHub> fingerGesture;
    engine::Ref<OrbitRig> cameraOrbit;
    engine::Ref<ZoomRig> cameraPinchZoom;
    engine::Ref<engine::Camera> captureCamera;
    engine::Ref<engine::Camera> mainCamera;
    bool isTwoDMode = true;
    bool enableZoomEffect = true;
    engine::Ref<engine::GameObject> modelRoot;
    // Sizes (x, y, z) of the loaded voxel model, read by ResetMainCamera3D.
    engine::Vector3Int modelSize;
    float maxZoomValue = 40;
    float minZoomValue = 0;
    float minCaptureZoomValue = 0;
    // The screen area (pixels, origin bottom-left) the interface leaves for the model; the
    // framing widens the far zoom until the whole model fits it. Empty: no interface
    // around the view, the framing table alone decides.
    engine::Rect freeArea;
    engine::Quaternion defaultRotation;
    engine::Vector3 defaultPos;

    // The framing table: zoom limits and the capture zoom by n, the model's diagonal
    // √(x² + y² + z²) truncated to an integer.
    struct ZoomLimits {
        float minZoomValue;
        float maxZoomValue;
        float minCaptureZoomValue;
    };
    static ZoomLimits ZoomLimitsFor(int n);
    static int FramingSize(engine::Vector3Int size);
    // clamp(5 × zoom percent, 0, 1): numbers fully shown from 20 % of the zoom range on.
    static float NumberFade(float zoomPercent);

    // Frames the model: after loading, after completion and on the reset button.
    void ResetCamera(engine::GameObject* go, bool is2D);
    void ResetCamera(engine::GameObject* go, bool is2D, engine::Vector3Int size);
    void ResetMainCamera3D();
    // First framing of a picture x cells wide and y high (y 0: as high as wide).
    void ResetMainCamera2D(engine::GameObject* go, float x, float y);
    // Back to the picture's far zoom and centre, smoothly.
    void ResetMainCamera2D();
    void SetFitZoom();
    void ZoomInToMax();
    // 3D: the model turned half round; a picture: ResetMainCamera2D () and SetFitZoom.
    void FilpModel();
    // First step of the hint flight (its caller restores the smoothing when it ends).
    void FindVoxelResetCamera();
    void RestoreSmooth();
    void SetYawing(bool enabled, float speed);
    float GetZoomPercent() const;
    bool IsMinZoom() const;
    void ResetCaptureCamera();
    // The first drag recogniser on the orbit rig's object with this message name.
    void EnableDragRecognizer(std::string_view recogName, bool enabled);

    void Awake() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void ScheduleRestoreSmooth();
    void SwitchGesturesOff();
    void SwitchGesturesOn();
    bool ModelLoaded() const;
};

}  // namespace kiln
