#pragma once
// The values a device AR engine reports: poses, tracking states, planes, feature points, hit
// results and the per-frame record. Coordinates are the engine's: metres, y up, left-handed
// (+z forward), with the world origin where the session started.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine::ar {

// A position with a rotation. A plane's pose has its y axis along the plane's normal.
struct Pose {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();

    Vector3 TransformPoint(const Vector3& local) const { return position + rotation * local; }
    Vector3 InverseTransformPoint(const Vector3& world) const { return Quaternion::Inverse(rotation) * (world - position); }
    Vector3 forward() const { return rotation * Vector3{0, 0, 1}; }
    Vector3 up() const { return rotation * Vector3{0, 1, 0}; }
    bool operator==(const Pose& o) const = default;
};

// Whether the engine knows where the device is.
enum class TrackingState {
    Tracking,  // poses are reliable
    Paused,    // tracking is lost for now (too little texture, fast motion, darkness); it may come back
    Stopped,   // the session is not running
};

enum class TrackingFailureReason { None, InsufficientFeatures, ExcessiveMotion, InsufficientLight, CameraUnavailable };

// What a session start answered.
enum class StartResult {
    Started,
    Unsupported,             // the device cannot run the AR engine
    CameraPermissionDenied,  // the host has not been granted the camera
    CameraUnavailable,       // another application holds the camera
    Failed,                  // any other refusal
};

// The state of the session as a whole.
enum class SessionState { Stopped, Running, Paused, Failed };

enum class Availability { Unsupported, Supported };

// Plane, feature point and anchor ids; 0 is no trackable.
using TrackableId = uint64_t;

enum class TrackableType { Plane, FeaturePoint };

// A detected horizontal surface. Its boundary is a convex polygon in the plane's own x-z
// coordinates (counter-clockwise seen from above), centred on centerPose; extents are the full
// sizes of the rectangle around it along the plane's x and z. A plane that another one
// swallowed keeps its id and names the survivor in subsumedBy.
struct Plane {
    TrackableId id = 0;
    Pose centerPose;
    Vector2 extents;
    std::vector<Vector2> polygon;
    TrackableId subsumedBy = 0;
    TrackingState trackingState = TrackingState::Tracking;

    // Is the pose's position, dropped onto the plane, inside the boundary polygon?
    bool IsPoseInPolygon(const Pose& pose) const;
    // Is it inside the rectangle of the extents?
    bool IsPoseInExtents(const Pose& pose) const;
};

struct FeaturePoint {
    TrackableId id = 0;
    Vector3 position;
};

// One hit of a screen-point hit test: what was hit, where and how far from the camera.
struct HitResult {
    TrackableType type = TrackableType::Plane;
    TrackableId trackable = 0;
    Pose pose;
    float distance = 0;
};

// What the engine reports for one camera frame.
struct Frame {
    uint64_t number = 0;  // counts frames since the session started
    TrackingState trackingState = TrackingState::Stopped;
    TrackingFailureReason failureReason = TrackingFailureReason::None;
    // Where the camera is (valid while tracking; the last known pose while paused).
    Pose cameraPose;
    // The camera's lens for the display geometry: vertical field of view, clip planes.
    float verticalFieldOfView = 60;
    float nearClip = 0.05f;
    float farClip = 30;
    // Planes first found, changed or swallowed by another in this frame.
    std::vector<TrackableId> addedPlanes;
    std::vector<TrackableId> updatedPlanes;
    std::vector<TrackableId> removedPlanes;
    // The point cloud of this frame.
    std::vector<FeaturePoint> points;
};

std::string ToString(StartResult r);
std::string ToString(TrackingState s);

}  // namespace engine::ar
