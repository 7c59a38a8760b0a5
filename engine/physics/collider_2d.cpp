/*
 * Turns 2D colliders into world-space shapes and answers bounds, point and overlap queries from
 * them. Each query has WorldShape build a fresh Shape2D from the current transform, so no world
 * shape is cached between calls. Enabling registers the collider with the 2D world, and disabling
 * or destroying it unregisters it while world_ is set. Polygons are cut into convex pieces once,
 * when the path is set, and only transformed afterwards.
 */
#include "engine/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

Collider2D::~Collider2D() {
    if (world_) world_->Unregister(*this);
}

void Collider2D::OnEnable() { Runtime::Current().GetSystem<Physics2DWorld>().Register(*this); }

void Collider2D::OnDisable() {
    if (world_) world_->Unregister(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return GetComponentInParent<Rigidbody2D>(); }

Vector2 Collider2D::ToWorld(const Matrix4x4& m, Vector2 local) const {
    Vector3 w = m.MultiplyPoint3x4(Vector3(local.x, local.y, 0.0f));
    return {w.x, w.y};
}

Bounds Collider2D::bounds() const {
    Shape2D s;
    WorldShape(s);
    // WorldShape supplies just the geometry; lo and hi are read only after this call.
    s.ComputeBounds();
    if (!(s.lo.x <= s.hi.x && s.lo.y <= s.hi.y)) return Bounds();
    return Bounds::FromMinMax(Vector3(s.lo.x, s.lo.y, 0), Vector3(s.hi.x, s.hi.y, 0));
}

bool Collider2D::OverlapPoint(Vector2 p) const {
    Shape2D s;
    WorldShape(s);
    return ShapeContains(s, p);
}

bool Collider2D::IsTouching(const Collider2D& other) const {
    Shape2D a, b;
    WorldShape(a);
    other.WorldShape(b);
    a.ComputeBounds();
    b.ComputeBounds();
    return ShapesOverlap(a, b);
}

void BoxCollider2D::WorldShape(Shape2D& out) const {
    out.Clear();
    Matrix4x4 m = transform().localToWorldMatrix();
    // A negative size gives the same box as a positive one, with the corners in the same order.
    Vector2 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
    out.starts.push_back(0);
    out.points = {ToWorld(m, offset + Vector2{-h.x, -h.y}), ToWorld(m, offset + Vector2{h.x, -h.y}),
                  ToWorld(m, offset + Vector2{h.x, h.y}), ToWorld(m, offset + Vector2{-h.x, h.y})};
}

void CircleCollider2D::WorldShape(Shape2D& out) const {
    out.Clear();
    Matrix4x4 m = transform().localToWorldMatrix();
    Vector3 s = transform().lossyScale();
    out.circle = true;
    out.center = ToWorld(m, offset);
    // Radius 0.5 under a world scale of (2,-3) becomes 1.5; the circle never turns into an
    // ellipse.
    out.radius = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
}

void PolygonCollider2D::SetPath(std::vector<Vector2> points) {
    path_ = std::move(points);
    piecePoints_.clear();
    pieceStarts_.clear();
    // An empty path clears the shape without a warning. When the split fails, the pieces are
    // cleared again so no partial result is kept, while points() still returns the rejected
    // outline.
    if (!path_.empty() && !ConvexPieces(path_, piecePoints_, pieceStarts_)) {
        piecePoints_.clear();
        pieceStarts_.clear();
        Log::Warningf("PolygonCollider2D on {0}: the outline is degenerate or crosses itself; the shape is empty",
                      gameObject().name());
    }
}

void PolygonCollider2D::WorldShape(Shape2D& out) const {
    out.Clear();
    Matrix4x4 m = transform().localToWorldMatrix();
    // Points are transformed one for one and in order, so the piece starts stay valid as they are.
    out.starts = pieceStarts_;
    out.points.reserve(piecePoints_.size());
    for (Vector2 p : piecePoints_) out.points.push_back(ToWorld(m, offset + p));
}

}  // namespace engine
