#pragma once
// The colliders that share one parent transform, kept in a bounding volume hierarchy built in
// that parent's space. Rays are carried into the parent's space, so moving, turning or scaling
// the parent (or any of its ancestors) only refreshes one matrix. Changes of a member (its local
// transform, shape, enabled or active state) are noted and settled at the next query: a moved
// member refits its path to the root, new members wait in a short list that is tested one by
// one, and the hierarchy is rebuilt when that list grows, when many slots are empty or when
// refits have piled up.
//
// Part of the physics world; not used by game code.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace engine {

class Collider;
class PhysicsWorld;

namespace physics_detail {

struct Entry {  // one member's parent-space box, laid out lo then hi for the slab test
    float lo[3];
    float hi[3];
    Collider* collider;
};

struct Node {  // count > 0: a leaf over entries [index, index + count); else children index, index + 1
    float lo[3];
    float hi[3];
    uint32_t index;
    uint32_t count;
};

// A ray in the group's space; t along it is the distance along the world ray.
struct GroupRay {
    float o[3], d[3], inv[3];
    uint32_t nearOff[3];  // 0 or 3: where the near bound of each axis sits in lo/hi
};

// What a build works on: a copy of each box with the entry it came from, and plain boxes.
struct BuildPrim {
    float lo[3], hi[3];
    uint32_t entry;
    float c2(int a) const { return lo[a] + hi[a]; }  // twice the centre
};
struct BuildBox {
    float lo[3], hi[3];
};

struct Filter {
    int layerMask;
    bool hitTriggers;
};

struct LocalHit {
    float t;
    Vector3 normal;  // group space, not unit length
    Collider* collider;
};

}  // namespace physics_detail

class ColliderGroup {
public:
    ColliderGroup(PhysicsWorld& world, Transform* parent);
    ~ColliderGroup();
    ColliderGroup(const ColliderGroup&) = delete;
    ColliderGroup& operator=(const ColliderGroup&) = delete;

    Transform* parent() const { return parent_; }
    PhysicsWorld& world() const { return world_; }
    size_t memberCount() const { return members_; }

    // Room for `count` more members waiting for the next build.
    void Reserve(size_t count) { pending_.reserve(pending_.size() + count); }
    void Add(Collider& c);
    void Remove(Collider& c);
    void SetActive(Collider& c, bool active);
    void MarkDirty(Collider& c);
    // Every member forgets the group and stops listening to its transform.
    void DetachAll();

    // Settles pending changes. False when nothing in the group can be hit.
    bool Prepare();
    const float* worldLo() const { return worldLo_; }
    const float* worldHi() const { return worldHi_; }

    // The nearest hit with t <= *limit; on a hit *limit becomes its t.
    bool CastNearest(const Ray& worldRay, const physics_detail::Filter& f, float& limit, physics_detail::LocalHit& out) const;
    void CastAll(const Ray& worldRay, const physics_detail::Filter& f, float limit,
                 std::vector<physics_detail::LocalHit>& out) const;
    Vector3 NormalToWorld(const Vector3& n) const;

    size_t MemoryBytes() const;
    static bool IsExact(const Collider* c);
    size_t treeSize() const { return tree_.size(); }
    size_t pendingSize() const { return pending_.size(); }
    int buildCount() const { return builds_; }
    // Many members joined a group that has no hierarchy yet (a model just created).
    bool AwaitsFirstBuild() const;

private:
    struct AncestorLink;
    void OnAncestorChanged(AncestorLink& link);
    void Place(Collider& c);
    void Unplace(Collider& c);
    void HookAbove(size_t depth);
    void ComputeBox(physics_detail::Entry& e) const;
    void Rebuild();
    void BuildTree(std::vector<physics_detail::Entry>& items);
    void BuildMorton(std::vector<physics_detail::Entry>& items, const std::vector<uint32_t>& empties,
                     const physics_detail::BuildBox& cent, uint32_t treeRoot);
    void BuildBinned(std::vector<physics_detail::BuildPrim>& prims, const physics_detail::BuildBox& rootBox,
                     const physics_detail::BuildBox& rootCent, uint32_t treeRoot);
    void RefitLeaf(uint32_t leaf);
    void RefitAll();
    void MakeRay(const Ray& worldRay, physics_detail::GroupRay& r) const;
    template <typename Sink>
    void Traverse(const physics_detail::GroupRay& r, const physics_detail::Filter& f, Sink& sink) const;

    PhysicsWorld& world_;
    Transform* parent_;
    std::vector<std::unique_ptr<AncestorLink>> links_;  // parent first, then its ancestors

    std::vector<physics_detail::Entry> tree_;  // in hierarchy order
    std::vector<physics_detail::Node> nodes_;
    std::vector<uint32_t> leafOf_;    // per tree slot
    std::vector<uint32_t> parentOf_;  // per node
    std::vector<physics_detail::Entry> pending_;
    std::vector<Collider*> parked_;   // members that are off
    std::vector<uint32_t> dirty_;     // tree slots to refresh
    size_t members_ = 0;
    size_t holes_ = 0;                // tree slots with no active member
    double leafArea_ = 0;             // sum of leaf half-areas now
    double leafAreaBuilt_ = 0;        // and right after the last build
    bool crowdedLeaf_ = false;        // a leaf over leafLimit_ members got a shape
    uint32_t leafLimit_ = 4;          // members per leaf of the last build
    int builds_ = 0;
    bool pendingDirty_ = false;
    bool boundsDirty_ = true;
    bool worldDirty_ = true;
    bool hittable_ = false;
    bool degenerate_ = false;
    float localLo_[3] = {0, 0, 0};
    float localHi_[3] = {0, 0, 0};

    Matrix4x4 toWorld_;
    Matrix4x4 toLocal_;
    float worldLo_[3] = {0, 0, 0};
    float worldHi_[3] = {0, 0, 0};
};

}  // namespace engine
