#pragma once
// 2D colliders: shapes in the XY plane of their object's space, seen in the world's XY plane
// (the world z of the shape is ignored). They take part in trigger contacts and point queries
// while enabled on an active object.
//
// Derived classes that override OnEnable or OnDisable must call the base versions.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/shape_2d.h"

namespace engine {

class Physics2DWorld;
class Rigidbody2D;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    bool isTrigger = false;
    Vector2 offset{0, 0};  // shape offset in the object's space

    // The nearest Rigidbody2D on this object or a parent, or null.
    Rigidbody2D* attachedRigidbody() const;
    // World-space bounds (z = 0).
    Bounds bounds() const;
    bool OverlapPoint(Vector2 worldPoint) const;
    // True when the two shapes overlap now (regardless of triggers and bodies).
    bool IsTouching(const Collider2D& other) const;

    virtual void WorldShape(Shape2D& out) const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Vector2 ToWorld(const Matrix4x4& m, Vector2 local) const;

private:
    friend class Physics2DWorld;
    Physics2DWorld* world_ = nullptr;
    int32_t index_ = -1;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1, 1};
    void WorldShape(Shape2D& out) const override;
};

// The radius scales with the larger of the object's world x and y scale.
class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    void WorldShape(Shape2D& out) const override;
};

// One outline (either winding). A concave outline is split into triangles; a self-crossing one
// gives an empty shape, with a warning in the log.
class PolygonCollider2D : public Collider2D {
public:
    void SetPath(std::vector<Vector2> points);
    const std::vector<Vector2>& points() const { return path_; }
    void WorldShape(Shape2D& out) const override;

private:
    std::vector<Vector2> path_;
    std::vector<Vector2> piecePoints_;  // convex pieces in local space
    std::vector<uint32_t> pieceStarts_;
};

}  // namespace engine
