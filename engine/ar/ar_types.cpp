/*
 * Answers whether a pose lies within a detected plane and names the enum values as text. Both
 * plane tests first move the position into the plane's own x-z coordinates through OnPlane, so
 * they work for any plane rotation.
 */
#include "engine/ar/ar_types.h"

#include <cmath>

namespace engine::ar {

namespace {
// The point in the plane's own x-z coordinates.
Vector2 OnPlane(const Plane& plane, const Pose& pose) {
    // The local y, the height above the plane, is dropped, so a pose far above it can still count
    // as inside.
    const Vector3 local = plane.centerPose.InverseTransformPoint(pose.position);
    return {local.x, local.z};
}
}  // namespace

bool Plane::IsPoseInPolygon(const Pose& pose) const {
    // Fewer than three corners enclose no area.
    if (polygon.size() < 3) return false;
    const Vector2 p = OnPlane(*this, pose);
    // Inside a counter-clockwise convex polygon: left of (or on) every edge.
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 a = polygon[i];
        const Vector2 b = polygon[(i + 1) % polygon.size()];
        // For the edge (-1,-1) to (1,-1) and the point (0,0) this is 2 * 1 - 0 = 2, so the point
        // is on the inner side.
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross < 0) return false;
    }
    return true;
}

bool Plane::IsPoseInExtents(const Pose& pose) const {
    const Vector2 p = OnPlane(*this, pose);
    // Extents are full sizes, hence the half.
    return std::fabs(p.x) <= extents.x * 0.5f && std::fabs(p.y) <= extents.y * 0.5f;
}

std::string ToString(StartResult r) {
    switch (r) {
        case StartResult::Started: return "started";
        case StartResult::Unsupported: return "unsupported";
        case StartResult::CameraPermissionDenied: return "camera permission denied";
        case StartResult::CameraUnavailable: return "camera unavailable";
        case StartResult::Failed: return "failed";
    }
    return "failed";
}

std::string ToString(TrackingState s) {
    switch (s) {
        case TrackingState::Tracking: return "tracking";
        case TrackingState::Paused: return "paused";
        case TrackingState::Stopped: return "stopped";
    }
    return "stopped";
}

}  // namespace engine::ar
