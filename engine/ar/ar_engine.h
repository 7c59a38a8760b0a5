#pragma once
// What a game asks of a device AR engine: whether it can run, a world-tracking session with
// the camera image as background and horizontal plane detection, one frame per game frame,
// hit tests from a screen point, and anchors. docs/ar.md says which device services each call
// stands for.
//
//   engine::ar::AREngine& ar = ...;
//   if (ar.CheckAvailability() != engine::ar::Availability::Supported) return;
//   if (ar.Start({}) != engine::ar::StartResult::Started) return;   // a toast, nothing else
//   ar.SetDisplayGeometry(Screen::width(), Screen::height());
//   const engine::ar::Frame& f = ar.Update(Time::deltaTime());      // once per game frame
//   for (auto id : f.addedPlanes) ...                                // draw a plane visual
//   auto hits = ar.HitTest(touch.position);                          // nearest first
//   auto anchor = ar.CreateAnchor(hits[0]);
//   ar.Stop();
//
// Implementations: UnsupportedAREngine (the desktop default: CheckAvailability answers
// Unsupported and every session call is refused), SimulatedAREngine (a generated room for tests
// and the desktop) and, on a phone, the device's AR engine behind the same calls.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/ar/ar_types.h"

namespace engine {
class Texture;
}

namespace engine::ar {

struct SessionConfig {
    bool horizontalPlaneDetection = true;
    bool cameraBackground = true;
};

class AREngine {
public:
    virtual ~AREngine() = default;

    virtual std::string_view name() const = 0;
    // Can the AR engine run on this device?
    virtual Availability CheckAvailability() = 0;

    // Starts a world-tracking session (a running one is left as it is and answers Started).
    // Planes, point cloud, anchors and the frame count start afresh.
    virtual StartResult Start(const SessionConfig& config) = 0;
    // Stops the session and forgets its planes and anchors; safe when not running.
    virtual void Stop() = 0;
    // The application went to the background (the camera is released) or came back.
    virtual void SetPaused(bool paused) = 0;
    virtual SessionState state() const = 0;

    // The screen size in pixels the camera image and hit tests are for.
    virtual void SetDisplayGeometry(int width, int height) = 0;

    // Advances to the camera's next frame; call once per game frame while running.
    virtual const Frame& Update(float deltaSeconds) = 0;
    // The latest frame (a stopped record when not running).
    virtual const Frame& frame() const = 0;

    // A plane by id (also one that was swallowed), or null.
    virtual const Plane* GetPlane(TrackableId id) const = 0;
    // Every plane that is tracked and not swallowed.
    virtual std::vector<const Plane*> Planes() const = 0;

    // Hits of the ray through a screen point (pixels, origin bottom-left), nearest first: planes
    // where the ray meets them inside their extents, feature points the ray passes close to.
    // Empty unless the frame is tracking.
    virtual std::vector<HitResult> HitTest(Vector2 screenPoint) const = 0;

    // An anchor at a hit, attached to its trackable; 0 when none can be made (not tracking).
    virtual TrackableId CreateAnchor(const HitResult& hit) = 0;
    // An anchor's pose, none for an unknown or detached anchor.
    virtual std::optional<Pose> AnchorPose(TrackableId anchor) const = 0;
    virtual TrackingState AnchorTrackingState(TrackableId anchor) const = 0;
    virtual void DetachAnchor(TrackableId anchor) = 0;
    virtual size_t anchorCount() const = 0;

    // The camera image of the latest frame, oriented and cropped for the display geometry
    // (drawn to fill the screen); null when there is none.
    virtual std::shared_ptr<Texture> CameraTexture() const = 0;
};

}  // namespace engine::ar
