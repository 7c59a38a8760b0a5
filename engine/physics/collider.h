#pragma once
// 3D colliders: shapes that ray casts can hit. A collider takes part while it is enabled and its
// object is active in the hierarchy. Its shape is given in its own object's space and follows
// the object's transform; the physics world keeps colliders grouped by their parent, so moving,
// turning or scaling a parent (a model root with many voxel children) costs nothing per child.
//
// Derived classes that override OnEnable, OnDisable, OnDestroy or OnTransformChanged must call
// the collider's versions.
#include <cstdint>
#include <limits>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class ColliderGroup;
class PhysicsWorld;

// (the small fields below pack into the bytes after the component's own: there is one collider
// per voxel, so a default box adds no more than its place in its group)
class Collider : public Component {
public:
    ~Collider() override;

    // Trigger colliders are hit by ray casts unless the query ignores triggers.
    bool isTrigger = false;

    // World-space bounding box (empty, with zero extents at the origin, when the shape is empty).
    Bounds bounds() const;
    // A ray cast against this collider alone, ignoring layers and triggers. A ray that starts
    // inside the shape does not hit it.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity()) const;

    // The shape in the space of the object's parent (the world when there is none).
    // ParentSpaceBounds returns true when the box it gives is exactly the shape (an unrotated
    // box), which lets ray casts skip the exact test. An empty shape gives lo > hi.
    virtual bool ParentSpaceBounds(Vector3& lo, Vector3& hi) const = 0;
    // Entry point origin + t·direction, 0 <= t <= maxT, of a ray in the parent's space; the
    // normal it gives is in the parent's space and need not be unit length.
    virtual bool RaycastInParentSpace(const Vector3& origin, const Vector3& direction, float maxT, float& t,
                                      Vector3& normal) const = 0;

protected:
    // Lifecycle hooks: a derived class that overrides one calls the collider's version from it.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformChanged() override;

    // Derived classes call this whenever their shape changes.
    void ShapeChanged();

    // Free for a derived class: BoxCollider marks with it that its shape is not the default one
    // and sits in the side store.
    bool shapeStored_ : 1 = false;

private:
    friend class ColliderGroup;
    friend class PhysicsWorld;
    enum class Place : uint8_t { None, Tree, Pending, Parked };
    ColliderGroup* group() const;

    Place place_ : 2 = Place::None;
    bool active_ : 1 = false;     // between OnEnable and OnDisable
    bool queued_ : 1 = false;     // waiting in its group's refit list
    // (with the flags above, in the eight bytes after the component's own)
    uint64_t groupId_ : 20 = 0;   // the group's number (0: none)
    uint64_t slot_ : 28 = 0;      // in the group's list of its place

public:
    // How many groups (parents with colliders) and members of one group the numbers above can tell
    // apart; colliders beyond them are left out of ray casts, with an error in the log.
    static constexpr uint32_t kMaxGroups = (1u << 20) - 1;
    static constexpr uint32_t kMaxGroupMembers = 1u << 28;
};

// A box of `size` around `center` in its object's space (default: the unit cube around the
// origin). Boxes that keep the default keep no shape at all; the others keep it in a side store
// that gives it up when the box goes back to the default or is destroyed.
class BoxCollider : public Collider {
public:
    ~BoxCollider() override;

    Vector3 center() const;
    Vector3 size() const;
    void SetCenter(const Vector3& c);
    void SetSize(const Vector3& s);

    bool ParentSpaceBounds(Vector3& lo, Vector3& hi) const override;
    bool RaycastInParentSpace(const Vector3& origin, const Vector3& direction, float maxT, float& t,
                              Vector3& normal) const override;

    // How many boxes keep a shape of their own right now (the side store's size).
    static size_t StoredShapeCount();

private:
    void SetShape(const Vector3& c, const Vector3& s);
};

// A sphere around `center` whose radius scales with the largest of the object's local scale
// components (a non-uniformly scaled parent stretches it like any child).
class SphereCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    float radius() const { return radius_; }
    void SetCenter(const Vector3& c) { center_ = c; ShapeChanged(); }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }

    bool ParentSpaceBounds(Vector3& lo, Vector3& hi) const override;
    bool RaycastInParentSpace(const Vector3& origin, const Vector3& direction, float maxT, float& t,
                              Vector3& normal) const override;

private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

namespace physics_detail {
// Entry of a ray into the box [lo, hi]; `axis` is the axis of the face it enters through.
// No hit when the origin is inside the box.
bool RayBoxEntry(const Vector3& o, const Vector3& d, const Vector3& lo, const Vector3& hi, float maxT, float& t,
                 int& axis);
// Parent-space box of the local box [lo, hi] under the transform's local position, rotation
// and scale; true when the result is exact (rotation maps axes onto axes).
bool LocalBoxToParent(const Transform& t, const Vector3& lo, const Vector3& hi, Vector3& outLo, Vector3& outHi);
// The ray in the object's own space; false when the local scale has a zero component.
bool RayToLocal(const Transform& t, const Vector3& o, const Vector3& d, Vector3& lo, Vector3& ld);
// A normal from the object's own space to its parent's.
Vector3 NormalToParent(const Transform& t, const Vector3& n);
}  // namespace physics_detail

}  // namespace engine
