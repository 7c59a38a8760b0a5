#pragma once
// The colliders that share one parent transform, kept in a bounding volume hierarchy built in
// that parent's space. Rays are carried into the parent's space, so moving, turning or scaling
// the parent (or any of its ancestors) only refreshes one matrix. Changes of a member (its local
// transform, shape, enabled or active state) are noted and settled at the next query: a moved
// member refits its path to the root, new members wait in a short list that is tested one by
// one, and the hierarchy is rebuilt when that list grows, when many slots are empty or when
// refits have piled up.
//
// The hierarchy is kept small (one per model, a member per voxel): a member takes its collider
// pointer only, its box on a 16-bit grid over the group's space is worked out from the collider
// when needed (refits, the members of a leaf a ray reaches); nodes keep grid boxes. Grid boxes
// are larger than the exact ones, so they only cull: a member whose grid box the ray meets is
// tested on its exact shape. A member that moves off the grid waits in the loose list.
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

struct Entry {  // a member waiting in the loose list: its parent-space box, lo then hi
    float lo[3];
    float hi[3];
    Collider* collider;
};

// A box on the group's 16-bit grid (QFrame); lo > hi on an axis is empty. A member's grid box
// always contains its exact box with at least one grid step to spare on every side.
struct QBox {
    uint16_t lo[3];
    uint16_t hi[3];
};
inline constexpr QBox kEmptyGridBox{{0xffff, 0xffff, 0xffff}, {0, 0, 0}};

// A node of the hierarchy: a grid box and one word. Low 4 bits 1..15: a leaf over that many
// members from slot word >> 4; 0: an inner node with children word >> 4 and the one after it.
struct QNode {
    QBox box;
    uint32_t word;
    bool leaf() const { return (word & 15u) != 0; }
    uint32_t index() const { return word >> 4; }
    uint32_t count() const { return word & 15u; }
};

// The grid the boxes of a group are stored on: grid = (x - origin) * scale, per axis.
struct QFrame {
    float origin[3] = {0, 0, 0};
    float scale[3] = {0, 0, 0};
    float step[3] = {0, 0, 0};  // 1 / scale
    bool valid = false;         // false: nothing fits (a group built with no shapes)

    // Over the box [lo, hi] with room around it; invalid when it cannot be held in floats.
    void Fit(const float* lo, const float* hi);
    // The grid box of a float box, at least one step larger on every side than the box's own
    // grid coordinates. An empty box gives the empty grid box; false when the box is off the grid.
    bool Quantize(const float* lo, const float* hi, QBox& out) const;
};

inline bool QFrame::Quantize(const float* lo, const float* hi, QBox& out) const {
    if (!(lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2])) {
        out = kEmptyGridBox;
        return true;
    }
    if (!valid) return false;
    for (int a = 0; a < 3; ++a) {
        const float gl = (lo[a] - origin[a]) * scale[a];
        const float gh = (hi[a] - origin[a]) * scale[a];
        if (!(gl >= 1.0f && gh <= 65534.0f)) return false;  // also a NaN or an infinity
        // both positive here: truncation is the floor, and the ceiling one more unless exact
        const int fl = int(gl), fh = int(gh);
        out.lo[a] = uint16_t(fl - 1);
        out.hi[a] = uint16_t(fh + (float(fh) < gh) + 1);
    }
    return true;
}

// A ray in the group's space; t along it is the distance along the world ray. The same ray on
// the group's grid (go, ginv) culls the hierarchy.
struct GroupRay {
    float o[3], d[3], inv[3];
    float go[3], ginv[3];
    uint32_t nearOff[3];  // 0 or 3: where the near bound of each axis sits in lo/hi
    bool onGrid;          // false: the ray could not be put on the grid; every member is tested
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

    // Every living group has a small number (never 0) by which colliders find it.
    uint32_t id() const { return id_; }
    static ColliderGroup* FromId(uint32_t id) { return id ? (*registry_)[id] : nullptr; }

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
    size_t treeSize() const { return colliders_.size(); }
    size_t pendingSize() const { return pending_.size(); }
    size_t nodeCount() const { return nodes_.size(); }
    int buildCount() const { return builds_; }
    // Many members joined a group that has no hierarchy yet (a model just created).
    bool AwaitsFirstBuild() const;

private:
    static std::vector<ColliderGroup*>* registry_;  // by id

    struct AncestorLink;
    struct BuildItem;
    void OnAncestorChanged(AncestorLink& link);
    void Place(Collider& c);
    void Unplace(Collider& c);
    void HookAbove(size_t depth);
    void ComputeBox(physics_detail::Entry& e) const;
    void Rebuild();
    static constexpr size_t kLargeBuild = 16384;
    void BuildTree(std::vector<physics_detail::Entry>& items);
    void BuildMorton(std::vector<physics_detail::Entry>& items, uint32_t m, const float* centLo, const float* centHi,
                     uint32_t treeRoot);
    void BuildBinned(std::vector<BuildItem>& prims, uint32_t treeRoot);
    void BuildHalves(uint32_t node, uint32_t begin, uint32_t end);
    uint32_t NewPair(uint32_t parent);
    physics_detail::QBox Settle(uint32_t slot);
    void QueueSlot(uint32_t slot);
    physics_detail::QBox MemberBox(uint32_t slot) const;
    uint32_t LeafOf(uint32_t slot) const;
    void RefitLeaf(uint32_t leaf);
    // Every node's box, the leaves' from their members' boxes (boxOf(slot)).
    template <typename BoxOfSlot>
    void RefitAll(const BoxOfSlot& boxOf);
    void MakeRay(const Ray& worldRay, physics_detail::GroupRay& r) const;
    template <typename Sink>
    void Traverse(const physics_detail::GroupRay& r, const physics_detail::Filter& f, Sink& sink) const;
    template <typename Sink>
    void TestMember(uint32_t slot, const physics_detail::GroupRay& r, const physics_detail::Filter& f, Sink& sink) const;

    PhysicsWorld& world_;
    Transform* parent_;
    uint32_t id_ = 0;
    std::vector<std::unique_ptr<AncestorLink>> links_;  // parent first, then its ancestors

    // The built members by slot, in leaf order.
    std::vector<Collider*> colliders_;
    std::vector<physics_detail::QNode> nodes_;
    std::vector<uint32_t> parentOf_;   // per node
    std::vector<uint32_t> leafFirst_;  // first slot of each leaf, ascending
    std::vector<uint32_t> leafNode_;   // and that leaf's node
    physics_detail::QFrame frame_;
    std::vector<physics_detail::Entry> pending_;
    std::vector<Collider*> parked_;   // members that are off
    std::vector<uint32_t> dirty_;     // tree slots to refresh
    bool allDirty_ = false;           // every tree slot is to be refreshed (dirty_ is empty then)
    size_t pendingFloor_ = 0;         // loose members the last build could not place on its grid
    size_t members_ = 0;
    size_t holes_ = 0;                // tree slots with no active member
    double leafArea_ = 0;             // sum of leaf half-areas now (grid units)
    double leafAreaBuilt_ = 0;        // and right after the last build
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
