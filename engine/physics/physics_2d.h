#pragma once
// 2D trigger contacts and point queries.
//
// Once per fixed step (after FixedUpdate) the world compares which 2D collider pairs overlap
// with the previous step. A pair that starts overlapping sends OnTriggerEnter2D, one that stops
// sends OnTriggerExit2D, each once, to every component of both colliders' objects (disabled ones
// included, so a contact can switch a behaviour on; and of each collider's Rigidbody2D object when
// that is another object), with the other collider as the argument. A pair reports when at least one of the two is a trigger, the two do not belong to
// the same Rigidbody2D, and at least one belongs to a simulated body that is not Static; as
// colliders without a body are static, two body-less colliders never report. A collider that is
// disabled, deactivated or destroyed while overlapping sends the exit at once.
#include <vector>

#include "engine/core/system.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace engine {

class Physics2DWorld : public System {
public:
    ~Physics2DWorld() override;
    void OnFixedStep() override;

    Collider2D* OverlapPoint(Vector2 point, int layerMask);
    // Every collider whose shape contains the point (boundary included).
    std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask);
    size_t contactCount() const { return contacts_.size(); }
    size_t colliderCount() const { return colliders_.size(); }

    void Register(Collider2D& c);
    void Unregister(Collider2D& c);

private:
    struct Contact {
        uint64_t a, b;  // instance ids, a < b
        Collider2D* ca;
        Collider2D* cb;
        bool operator<(const Contact& o) const { return a < o.a || (a == o.a && b < o.b); }
    };
    bool HasContact(uint64_t a, uint64_t b) const;
    static void Deliver(Collider2D& self, Collider2D& other, bool enter);

    std::vector<Collider2D*> colliders_;
    std::vector<Contact> contacts_;  // sorted by (a, b)
};

class Physics2D {
public:
    static constexpr int DefaultRaycastLayers = ~(1 << 2);
    static constexpr int AllLayers = ~0;
    // A collider whose shape contains the point (any one when several do), or null.
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = DefaultRaycastLayers);
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, int layerMask = DefaultRaycastLayers);
};

}  // namespace engine
