#pragma once
// A collider shaped as the convex hull of a mesh's vertices. The mesh is given as a vertex list
// and a triangle index list (three indices per triangle); only vertices that triangles use take
// part (all of them when the index list is empty). Points that do not span a volume (a flat or
// empty mesh) give an empty collider that nothing hits, with a warning in the log.
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/convex_hull.h"

namespace engine {

class MeshCollider : public Collider {
public:
    // Only convex meshes are supported: the collider is always the hull of the vertices.
    bool convex = true;

    void SetMesh(const std::vector<Vector3>& vertices, const std::vector<int>& triangles = {});
    const ConvexHull& hull() const { return hull_; }

    bool ParentSpaceBounds(Vector3& lo, Vector3& hi) const override;
    bool RaycastInParentSpace(const Vector3& origin, const Vector3& direction, float maxT, float& t,
                              Vector3& normal) const override;

private:
    ConvexHull hull_;
};

}  // namespace engine
