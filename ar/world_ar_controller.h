#pragma once
// The AR session object's placement logic. Every frame while the session object is active and
// nothing is placed yet: a plane visual for each plane the engine reports as new; then, on the
// frame a touch begins (a touch the interface does not own) while the frame is tracking, a hit
// test of that point: the first plane hit whose pose lies inside the plane's polygon is taken,
// else the last feature point hit. The chosen hit becomes an anchor (at most two are kept: the
// oldest is detached first), the pivot is shown there, the plane visuals go and placement ends.
#include <deque>
#include <memory>
#include <vector>

#include "engine/ar/ar_types.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/math/vector.h"

namespace engine {
class GameObject;
}

namespace kiln {

class ARSession;

class WorldARController : public engine::Component {
public:
    // The finger that placed the model paints nothing: painting taps are blocked while it is
    // down and this long after it lifts (its own lift would paint the voxel that just appeared
    // under it).
    static constexpr float kTapBlockAfterPlacement = 0.1f;

    engine::Ref<engine::GameObject> ARPivot;
    engine::Template planeVisualizerTemplate;
    engine::Ref<ARSession> session;
    std::deque<engine::ar::TrackableId> addedAnchors;
    std::vector<engine::ar::TrackableId> newPlanes;
    std::vector<engine::Ref<engine::GameObject>> planeObjects;
    bool isModelPlaced = false;

    // The placement walk for a touch at a screen point (pixels, origin bottom-left); true when
    // the model was placed.
    bool PlaceAt(engine::Vector2 screenPoint);
    // Back to no placement, no anchors, no planes (the visuals are destroyed).
    void ResetState();
    // The anchor the pivot stands on (0 when not placed).
    engine::ar::TrackableId currentAnchor() const { return addedAnchors.empty() ? 0 : addedAnchors.back(); }

    void LateUpdate() override;

private:
    void AddPlaneVisuals();
    void DestroyPlaneVisuals();
    void FollowAnchor();
    void HoldTapsWhilePlacingFingerIsDown();
    uint64_t placingTouch_ = 0;  // the serial of the touch that placed the model
};

}  // namespace kiln
