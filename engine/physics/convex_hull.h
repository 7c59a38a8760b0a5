#pragma once
// The convex hull of a point set as a list of outward face planes, for ray casts and point
// tests against convex mesh colliders.
#include <vector>

#include "engine/math/math.h"

namespace engine {

class ConvexHull {
public:
    struct Face {
        Vector3 normal;  // unit, pointing out of the hull
        float offset;    // Dot(normal, p) == offset on the face
    };

    // Builds the hull of `points`. Points on a face or inside are dropped. Returns false (and
    // leaves the hull empty) when the points do not span a volume: fewer than four, all on one
    // plane, a line or a point.
    bool Build(const std::vector<Vector3>& points);
    void Clear();

    bool empty() const { return faces_.empty(); }
    const std::vector<Face>& faces() const { return faces_; }
    const std::vector<Vector3>& vertices() const { return vertices_; }  // the hull's corners
    const Vector3& boundsMin() const { return min_; }
    const Vector3& boundsMax() const { return max_; }

    // Entry of the ray origin + t·direction (direction need not be unit length) with
    // 0 <= t <= maxT. A ray that starts inside the hull does not hit it.
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxT, float& t, Vector3& normal) const;
    bool Contains(const Vector3& p, float tolerance = 1e-5f) const;

private:
    std::vector<Face> faces_;
    std::vector<Vector3> vertices_;
    Vector3 min_, max_;
};

}  // namespace engine
