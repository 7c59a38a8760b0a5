#pragma once
// How the painting scene's gesture routing reaches the game.
//
// PaintingGestureRouter (input/painting_gesture_router.h) receives the "OnTap", "OnLongPress"
// and "OnDragPaint" recognisers, applies each gesture's gates (tap-block time after a pinch,
// the flags below, the tutorial's gates), casts the voxel ray (layer mask 512) and then calls
// the registered target. The painting controller implements PaintingGestureTarget and registers
// itself when it wakes:
//
//   class GameController : public engine::Component, public kiln::PaintingGestureTarget { ... };
//   void GameController::Awake() { kiln::PaintingGestureTarget::Register(this); ... }
//
// The first-run tutorial implements GestureTutorial the same way. With no tutorial registered,
// every gesture is allowed and the tutorial counts as complete.
#include <functional>
#include <vector>

#include "engine/math/vector.h"
#include "engine/physics/raycast_hit.h"

namespace kiln {

// Offered every tap that hit a voxel, before it paints; returns true when it used the tap.
using TapInterceptor = std::function<bool(const engine::RaycastHit& hit)>;

class PaintingGestureTarget {
public:
    virtual ~PaintingGestureTarget();

    // The registered target (null when none); a destroyed target unregisters itself.
    static PaintingGestureTarget* Current();
    static void Register(PaintingGestureTarget* target);
    static void Unregister(PaintingGestureTarget* target);

    // ---- state the gates read ----
    virtual bool IsTappingEnabled() const = 0;    // enableTapping
    virtual bool IsToolModeOn() const = 0;        // bomb or bucket mode
    virtual bool IsAllColorFinished() const = 0;  // every colour of the model is painted
    virtual bool IsDragPainting() const = 0;      // isDragPainting
    virtual bool IsModelLoaded() const = 0;       // voxfileLoaded
    virtual bool IsInTutorial() const = 0;        // isInTutorial: the first-run tutorial model is open
    virtual bool IsARPreviewActive() const { return false; }

    // ---- consumers ----
    // A tap hit a voxel and no interceptor took it: PaintCube (hit, tap action).
    virtual void OnTapVoxel(const engine::RaycastHit& hit) = 0;
    // An interceptor took the tap: switch off the hint marker particles.
    virtual void OnTapIntercepted(const engine::RaycastHit& hit) = 0;
    // A long press passed its gates and hit a voxel (the automatic spin is already stopped):
    // PaintCube (hit, long-press action). The action starts drag painting: clear the point
    // queue, isDragPainting = true, PaintingGestureRouter::Instance->StartDragPainting()
    // (disables "OnDrag" and holds 60 fps), start the painting loop.
    virtual void OnLongPressVoxel(const engine::RaycastHit& hit) = 0;
    // While drag painting: the finger moved at least √2 pixels since the last update.
    virtual void OnDragPaintPoint(engine::Vector2 screenPosition) = 0;
    // Drag painting's gesture ended or failed, or a camera reset cut it off. The router has
    // already re-enabled "OnDrag" and released its 60 fps; the target clears isDragPainting, records lastPaintedTime and the property
    // manager's painting time, and asks for a garbage collection.
    virtual void OnDragPaintEnded() = 0;

    // Bomb, then bucket: tried in this order for every tap that hit a voxel.
    std::vector<TapInterceptor> tapInterceptors;
};

// The first-run tutorial's gates and the gesture hooks it waits for.
class GestureTutorial {
public:
    virtual ~GestureTutorial();

    static GestureTutorial* Current();
    static void Register(GestureTutorial* tutorial);
    static void Unregister(GestureTutorial* tutorial);

    virtual bool EnableTap() const = 0;
    virtual bool EnableSweep() const = 0;   // long press and drag painting
    virtual bool EnableRotate() const = 0;
    virtual bool EnableMove() const = 0;    // panning
    virtual bool EnableZoom() const = 0;
    virtual bool IsComplete() const = 0;    // isComplete: the guided steps are over

    // A pinch ended in the tutorial model with the ideal zoom above 55.
    virtual void FinishZoomTutotial() = 0;
    // A one-finger orbit drag ended while the tutorial is not complete.
    virtual void CheckIfRotateFinished() = 0;
    // A pan ended while the tutorial is not complete.
    virtual void FinishMoveTutotial() = 0;
};

}  // namespace kiln
