/*
 * Turns a mesh into a convex hull in local space and answers bounds and ray queries in the
 * parent's space by converting through the transform on each call, so a moved or scaled object
 * needs no rebuild.
 */
#include "engine/physics/mesh_collider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

void MeshCollider::SetMesh(const std::vector<Vector3>& vertices, const std::vector<int>& triangles) {
    std::vector<Vector3> points;
    if (triangles.empty()) {
        points = vertices;
    } else {
        std::vector<char> used(vertices.size(), 0);
        size_t bad = 0;
        for (int i : triangles) {
            if (i < 0 || size_t(i) >= vertices.size()) { ++bad; continue; }
            // Shared vertices enter once, in order of first use; equal positions under different
            // indices both go in.
            if (!used[size_t(i)]) {
                used[size_t(i)] = 1;
                points.push_back(vertices[size_t(i)]);
            }
        }
        if (bad) Log::Warningf("MeshCollider on {0}: {1} triangle indices out of range were skipped", name(), bad);
    }
    if (!hull_.Build(points))
        Log::Warningf("MeshCollider on {0}: the mesh does not span a volume; the collider is empty", name());
    ShapeChanged();
}

bool MeshCollider::ParentSpaceBounds(Vector3& lo, Vector3& hi) const {
    const Vector3& s = transform().localScale();
    if (hull_.empty() || s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) {
        // An inverted box, lo above hi, contains no point, which suits a hull that is empty or
        // flattened by a zero scale.
        lo = Vector3(INFINITY, INFINITY, INFINITY);
        hi = -lo;
        return false;
    }
    physics_detail::LocalBoxToParent(transform(), hull_.boundsMin(), hull_.boundsMax(), lo, hi);
    return false;
}

bool MeshCollider::RaycastInParentSpace(const Vector3& origin, const Vector3& direction, float maxT, float& t,
                                        Vector3& normal) const {
    Vector3 o, d;
    if (hull_.empty() || !physics_detail::RayToLocal(transform(), origin, direction, o, d)) return false;
    Vector3 n;
    // t and maxT pass through unscaled, so the local direction must keep its converted length:
    // normalizing it would change what t measures under a scale other than 1.
    if (!hull_.Raycast(o, d, maxT, t, n)) return false;
    normal = physics_detail::NormalToParent(transform(), n);
    return true;
}

}  // namespace engine
