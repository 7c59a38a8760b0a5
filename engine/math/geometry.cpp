/*
 * Intersects a ray with a box and with a plane, giving the distance along the ray or nothing on a
 * miss.
 */
#include "engine/math/geometry.h"

#include <cmath>
#include <limits>

namespace engine {

std::optional<float> Bounds::IntersectRay(const Ray& ray) const {
    float tmin = 0.0f, tmax = std::numeric_limits<float>::infinity();
    Vector3 lo = min(), hi = max();
    for (int axis = 0; axis < 3; ++axis) {
        float o = ray.origin[axis], d = ray.direction[axis];
        // Parallel to this pair of faces: the origin must already lie between them, and 1 / d is
        // avoided.
        if (std::fabs(d) < 1e-12f) {
            if (o < lo[axis] || o > hi[axis]) return std::nullopt;
            continue;
        }
        float inv = 1.0f / d;
        float t0 = (lo[axis] - o) * inv, t1 = (hi[axis] - o) * inv;
        if (t0 > t1) std::swap(t0, t1);
        // Keeps the overlap of the axis intervals. Starting tmin at 0 rejects boxes behind the
        // origin: an interval of -4 to -2 leaves tmax = -2 below tmin.
        tmin = std::fmax(tmin, t0);
        tmax = std::fmin(tmax, t1);
        if (tmin > tmax) return std::nullopt;
    }
    return tmin;
}

std::optional<float> Plane::Raycast(const Ray& ray) const {
    float denom = Vector3::Dot(normal, ray.direction);
    if (std::fabs(denom) < 1e-12f) return std::nullopt;
    // Solves dot(normal, origin + direction * t) + distance = 0 for t.
    float t = -(Vector3::Dot(normal, ray.origin) + distance) / denom;
    if (t < 0.0f) return std::nullopt;
    return t;
}

}  // namespace engine
