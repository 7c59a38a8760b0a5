#pragma once
// Routes the painting scene's tap, long press and painting drag to the game
// (PaintingGestureTarget), each through its gates:
//
//   tap          ignored before the tap-block time of the pinch, while tapping is disabled, while
//                the tutorial forbids taps, or when every colour is finished. At the far zoom
//                (outside the AR preview) the camera first zooms to fit and the tap goes on.
//                Ray from the main camera, length 1000, voxel layer only; the hit is offered to
//                the tap interceptors in order (bomb, bucket); one that takes it ends the tap;
//                otherwise it paints (OnTapVoxel).
//   long press   ignored while tapping is disabled, in a tool mode, while the tutorial forbids
//                sweeping, or when every colour is finished. Stops the automatic spin; ray of
//                unlimited length, voxel layer; a hit goes to OnLongPressVoxel.
//   paint drag   not drag painting: a drag only stops the automatic spin. Drag painting: the
//                end or failure of the gesture ends it (the orbit drag is enabled again, 30
//                fps, OnDragPaintEnded); a move of at least √2 pixels queues the point.
//
// The orbit drags and the pinch go to OrbitRig and ZoomRig directly. The island scene routes
// its own gestures (FingerGestureController).
#include "core/voxel_layer.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/input/gesture.h"
#include "engine/physics/raycast_hit.h"

namespace engine {
class Camera;
class DragRecognizer;
class LongPressRecognizer;
class TapRecognizer;
}  // namespace engine

namespace kiln {

class PaintingGestureTarget;

class PaintingGestureRouter : public engine::Component {
public:
    static inline PaintingGestureRouter* Instance = nullptr;

    static constexpr const char* kTapMessage = "OnTap";
    static constexpr const char* kLongPressMessage = "OnLongPress";
    static constexpr const char* kDragPaintMessage = "OnDragPaint";
    static constexpr int kVoxelLayer = kiln::kVoxelLayer;
    static constexpr int kVoxelLayerMask = kiln::kVoxelLayerMask;
    static constexpr float kTapRayLength = 1000;
    static constexpr float kMinDragPaintMoveSqr = 2;          // pixels²
    static constexpr float kStopSpinSpeed = 60;

    void OnTap(const engine::Gesture& g);
    void OnLongPress(const engine::Gesture& g);
    void OnDragPaint(const engine::Gesture& g);

    // The long-press action of the painting controller calls this when drag painting starts:
    // the orbit drag ("OnDrag") is disabled, so the finger paints instead of turning the
    // model, and the frame rate goes to 60.
    void StartDragPainting();
    // The gesture hub cut every running gesture off (a camera reset): drag painting ends as it
    // does when the finger lifts, since no end event will come.
    void OnGesturesCut();

    // Binds the "OnTap", "OnLongPress" and "OnDragPaint" recognisers of the scene and lets the
    // painting drag, the long press and the orbit drag run together (and the pinch with the
    // two-finger drag); idempotent.
    void BindRecognizers();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Camera* RayCamera() const;
    bool CastVoxelRay(engine::Vector2 screen, float length, engine::RaycastHit& hit) const;
    void EndDragPainting(PaintingGestureTarget& target);

    engine::Ref<engine::TapRecognizer> tap_;
    engine::Ref<engine::LongPressRecognizer> longPress_;
    engine::Ref<engine::DragRecognizer> dragPaint_;
};

}  // namespace kiln
