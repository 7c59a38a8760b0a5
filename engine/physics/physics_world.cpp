/*
 * Sorts colliders into one group per parent transform and answers ray queries by testing each
 * group's world box before its members. Collider events arrive through the On... methods, which
 * move a collider between groups with Join and Leave or mark its group dirty, and a query calls
 * Prepare on a group before reading its bounds. groups_ owns the groups while order_ and
 * lastGroup_ hold plain pointers to them, so a group has to leave all three together, which is the
 * job of Drop. The Physics functions at the end forward to the world of the current runtime.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_group.h"
#include "engine/physics/physics.h"

namespace engine {

// One group whose box the ray crosses; t is the ray parameter where it enters the box, or 0 when
// the ray starts inside it.
struct PhysicsWorld::Candidate {
    float t;
    ColliderGroup* group;
};

PhysicsWorld::PhysicsWorld() = default;

PhysicsWorld::~PhysicsWorld() {
    // Colliders still listed (a world torn down before its objects) forget it.
    for (ColliderGroup* g : order_) g->DetachAll();
}

// Tries the last group used, then the map, and creates a group as a last resort. The map holds
// unique_ptrs, so the references and raw pointers handed out stay valid when it rehashes.
ColliderGroup& PhysicsWorld::GroupFor(Transform* parent) {
    if (lastGroup_ && lastGroup_->parent() == parent) return *lastGroup_;
    auto it = groups_.find(parent);
    if (it != groups_.end()) {
        lastGroup_ = it->second.get();
        return *lastGroup_;
    }
    auto g = std::make_unique<ColliderGroup>(*this, parent);
    ColliderGroup& ref = *g;
    groups_.emplace(parent, std::move(g));
    order_.push_back(&ref);
    // The count is tested as well because a cleared expectation leaves expectParent_ null, which
    // would match a null parent.
    if (expectParent_ == parent && expectCount_ > 0) {
        ref.Reserve(expectCount_);
        expectParent_ = nullptr;
        expectCount_ = 0;
    }
    lastGroup_ = &ref;
    return ref;
}

void PhysicsWorld::ExpectColliders(Transform* parent, size_t count) {
    auto it = groups_.find(parent);
    if (it != groups_.end()) {
        it->second->Reserve(count);
        return;
    }
    expectParent_ = parent;
    expectCount_ = count;
}

void PhysicsWorld::Leave(Collider& c) {
    ColliderGroup* g = c.group();
    if (!g) return;
    g->Remove(c);
    if (g->memberCount() == 0) Drop(*g);  // at once: the parent may be deleted right after its last collider
}

// Erasing the map entry destroys g, so its build count is saved and the plain pointers to it are
// removed first. The reference is dead once this returns.
void PhysicsWorld::Drop(ColliderGroup& g) {
    retiredBuilds_ += g.buildCount();
    if (lastGroup_ == &g) lastGroup_ = nullptr;
    order_.erase(std::find(order_.begin(), order_.end(), &g));
    groups_.erase(g.parent());
}

// Fails when the group has id 0 or already holds kMaxGroupMembers; the caller then has to clear
// active_ itself.
bool PhysicsWorld::Join(Collider& c) {
    ColliderGroup& g = GroupFor(c.transform().parent());
    if (g.id() != 0 && g.memberCount() < Collider::kMaxGroupMembers) {
        g.Add(c);
        return true;
    }
    Log::Errorf("Collider on {0}: {1}; ray casts do not see it", c.name(),
                g.id() ? "its parent has too many colliders" : "too many parents have colliders");
    // GroupFor may just have created this group for the refused collider; an empty one must not
    // stay listed. A full group has members and is kept.
    if (g.memberCount() == 0) Drop(g);
    return false;
}

// A collider reparented while it was off still sits in its old group, so that is left first. After
// that it either joins afresh or, if still a member, is switched back on.
void PhysicsWorld::OnColliderEnabled(Collider& c) {
    if (c.group() && c.group()->parent() != c.transform().parent()) Leave(c);
    if (!c.group()) {
        c.active_ = true;
        if (!Join(c)) c.active_ = false;
    } else {
        c.group()->SetActive(c, true);
        c.group()->MarkDirty(c);  // it may have moved while it was off
    }
}

// The collider stays a member while it is off, so it still counts towards the group's limit and
// keeps the group from being dropped.
void PhysicsWorld::OnColliderDisabled(Collider& c) {
    if (c.group()) c.group()->SetActive(c, false);
    else c.active_ = false;
}

void PhysicsWorld::OnColliderDestroyed(Collider& c) {
    Leave(c);
    c.active_ = false;
}

void PhysicsWorld::OnColliderMoved(Collider& c) {
    if (!c.group()) return;
    if (c.group()->parent() != c.transform().parent()) {
        // Reparented: leave the old group now, before the old parent can go away.
        Leave(c);
        if (!Join(c)) c.active_ = false;
        return;
    }
    c.group()->MarkDirty(c);
}

void PhysicsWorld::OnColliderShapeChanged(Collider& c) {
    if (c.group()) c.group()->MarkDirty(c);
}

void PhysicsWorld::OnFrameEnd() {
    expectParent_ = nullptr;
    expectCount_ = 0;
    for (ColliderGroup* g : order_)
        if (g->AwaitsFirstBuild()) g->Prepare();
}

bool PhysicsWorld::HitTriggers(QueryTriggerInteraction q) const {
    switch (q) {
        case QueryTriggerInteraction::Ignore: return false;
        case QueryTriggerInteraction::Collide: return true;
        default: return queriesHitTriggers;
    }
}

void PhysicsWorld::Candidates(const Ray& ray, float maxDistance, std::vector<Candidate>& out) {
    out.clear();
    float inv[3];
    for (int a = 0; a < 3; ++a) {
        float d = ray.direction[a];
        // A direction component near zero is replaced by a tiny one of the same sign, which keeps
        // inv finite. With a plain 1/0, a ray starting exactly on a box face would compute 0 *
        // infinity, a NaN that breaks the comparisons below.
        inv[a] = 1.0f / (std::fabs(d) < 1e-30f ? std::copysign(1e-30f, d) : d);
    }
    for (ColliderGroup* g : order_) {
        if (!g->Prepare()) continue;
        const float* lo = g->worldLo();
        const float* hi = g->worldHi();
        // The ray's range is narrowed by the entry and exit of each axis. For example, x giving 2
        // to 5 and y giving 3 to 9 leaves 3 to 5, a crossing; y giving 6 to 9 would leave 6 to 5,
        // a miss.
        float t0 = 0.0f, t1 = maxDistance;
        for (int a = 0; a < 3; ++a) {
            float n = (lo[a] - ray.origin[a]) * inv[a], f = (hi[a] - ray.origin[a]) * inv[a];
            if (n > f) std::swap(n, f);
            t0 = std::max(t0, n);
            t1 = std::min(t1, f);
        }
        if (t0 <= t1) out.push_back({t0, g});
    }
    std::sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) { return a.t < b.t; });
}

bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    // Written as a negation so that a NaN maxDistance is refused along with negative ones.
    if (ray.direction.sqrMagnitude() == 0.0f || !(maxDistance >= 0.0f)) return false;
    // Kept between calls so that repeated casts on a thread reuse its storage.
    thread_local std::vector<Candidate> cands;
    Candidates(ray, maxDistance, cands);
    physics_detail::Filter f{layerMask, HitTriggers(q)};
    float best = maxDistance;
    physics_detail::LocalHit local{};
    const ColliderGroup* from = nullptr;
    for (const Candidate& c : cands) {
        // Candidates are sorted by entry, so no later box can hold a nearer hit. With best at 4, a
        // box entered at 3 is still tested and one entered at 6 ends the loop.
        if (c.t > best) break;
        physics_detail::LocalHit h;
        if (c.group->CastNearest(ray, f, best, h)) {
            local = h;
            from = c.group;
        }
    }
    if (!from) return false;
    hit.distance = local.t;
    hit.point = ray.GetPoint(local.t);
    // The local normal has meaning only in the group that produced it, which is why from is
    // recorded together with the hit.
    hit.normal = from->NormalToWorld(local.normal);
    hit.collider = local.collider;
    return true;
}

void PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q,
                              std::vector<RaycastHit>& out) {
    out.clear();
    if (ray.direction.sqrMagnitude() == 0.0f || !(maxDistance >= 0.0f)) return;
    std::vector<Candidate> cands;
    Candidates(ray, maxDistance, cands);
    physics_detail::Filter f{layerMask, HitTriggers(q)};
    std::vector<physics_detail::LocalHit> local;
    // Every candidate is cast over the full distance, with no early stop, since each hit counts.
    for (const Candidate& c : cands) {
        local.clear();
        c.group->CastAll(ray, f, maxDistance, local);
        for (const auto& h : local) {
            RaycastHit r;
            r.distance = h.t;
            r.point = ray.GetPoint(h.t);
            r.normal = c.group->NormalToWorld(h.normal);
            r.collider = h.collider;
            out.push_back(r);
        }
    }
    // Boxes can overlap along the ray, so hits are not in order yet: a group entered at 1 may give
    // 2 and 9, and the next, entered at 3, may give 5. Equal distances keep the order they were
    // gathered in.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

PhysicsWorld::Stats PhysicsWorld::stats() const {
    Stats s;
    s.groups = order_.size();
    s.builds = retiredBuilds_;
    // An estimate: each map entry is counted as four pointers.
    s.memoryBytes = sizeof(*this) + groups_.size() * (sizeof(void*) * 4) + order_.capacity() * sizeof(void*);
    for (const ColliderGroup* g : order_) {
        s.colliders += g->memberCount();
        s.memoryBytes += g->MemoryBytes();
        // Added to the builds of dropped groups, so the total does not fall when a group goes
        // away.
        s.builds += g->buildCount();
    }
    return s;
}

// ---- the facade ----

namespace {
PhysicsWorld& World() { return Runtime::Current().GetSystem<PhysicsWorld>(); }
}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    return World().Raycast(ray, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    RaycastHit hit;
    return World().Raycast(ray, hit, maxDistance, layerMask, q);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
    return World().Raycast(Ray(origin, direction), hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    std::vector<RaycastHit> out;
    World().RaycastAll(ray, maxDistance, layerMask, q, out);
    return out;
}

bool Physics::queriesHitTriggers() { return World().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool value) { World().queriesHitTriggers = value; }

}  // namespace engine
