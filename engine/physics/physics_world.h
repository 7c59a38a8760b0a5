#pragma once
// The runtime's 3D physics state: every enabled collider, grouped by parent transform, and the
// ray queries over them. Reached through Runtime::GetSystem<PhysicsWorld>(); game code uses the
// Physics facade.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/system.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Collider;
class ColliderGroup;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

class PhysicsWorld : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    bool queriesHitTriggers = true;

    // A group that many colliders joined and that has never been built (a model created this
    // frame) is built at the end of the frame, so the first tap does not pay for it.
    void OnFrameEnd() override;

    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q);
    void RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q,
                    std::vector<RaycastHit>& out);

    // `count` colliders are about to join under `parent` (a model being built): the group they
    // join makes room for them at once. Forgotten at the end of the frame.
    void ExpectColliders(Transform* parent, size_t count);

    struct Stats {
        size_t colliders = 0;    // members of all groups
        size_t groups = 0;
        size_t memoryBytes = 0;  // the query structures (not the collider components)
        int builds = 0;          // hierarchy builds so far, all groups
    };
    Stats stats() const;

    // Called by colliders.
    void OnColliderEnabled(Collider& c);
    void OnColliderDisabled(Collider& c);
    void OnColliderDestroyed(Collider& c);
    void OnColliderMoved(Collider& c);
    void OnColliderShapeChanged(Collider& c);

private:
    ColliderGroup& GroupFor(Transform* parent);
    bool Join(Collider& c);  // into the group of its parent; false when it cannot be taken in
    void Leave(Collider& c);
    void Drop(ColliderGroup& g);
    bool HitTriggers(QueryTriggerInteraction q) const;
    struct Candidate;
    void Candidates(const Ray& ray, float maxDistance, std::vector<Candidate>& out);

    std::unordered_map<const Transform*, std::unique_ptr<ColliderGroup>> groups_;
    std::vector<ColliderGroup*> order_;  // groups in creation order, for deterministic queries
    int retiredBuilds_ = 0;
    const Transform* expectParent_ = nullptr;
    size_t expectCount_ = 0;
    ColliderGroup* lastGroup_ = nullptr;  // the group asked for last (members of one model come in a row)
};

}  // namespace engine
