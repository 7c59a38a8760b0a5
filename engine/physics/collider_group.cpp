#include "engine/physics/collider_group.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/memory.h"
#include "engine/physics/collider.h"

namespace engine {

using physics_detail::Entry;
using physics_detail::Filter;
using physics_detail::GroupRay;
using physics_detail::LocalHit;
using physics_detail::QBox;
using physics_detail::QFrame;
using physics_detail::QNode;

namespace {

constexpr uint32_t kNone = 0xffffffffu;
constexpr uint32_t kMaxLeaf = 4;
constexpr uint32_t kMortonLeaf = 12;  // larger leaves of a Morton build: a third of the nodes
constexpr int kBins = 12;
constexpr int kStackSize = 128;
constexpr int kMedianDepth = 64;  // below this depth splits halve the count, which bounds the depth
constexpr uint32_t kMortonMin = 4096;  // groups from this size are built along a Morton curve

// How many new members may wait in the loose list of a group with n built ones.
size_t MaxPending(size_t n) { return std::clamp<size_t>(n / 256, 16, 64); }

void SetEmpty(float* lo, float* hi) {
    for (int i = 0; i < 3; ++i) { lo[i] = INFINITY; hi[i] = -INFINITY; }
}

inline float Min(float a, float b) { return b < a ? b : a; }
inline float Max(float a, float b) { return a < b ? b : a; }

// Read, combine, write back unconditionally: no branches on the data.
inline void Grow(float* lo, float* hi, const float* blo, const float* bhi) {
    float l0 = lo[0], l1 = lo[1], l2 = lo[2], h0 = hi[0], h1 = hi[1], h2 = hi[2];
    lo[0] = Min(l0, blo[0]); lo[1] = Min(l1, blo[1]); lo[2] = Min(l2, blo[2]);
    hi[0] = Max(h0, bhi[0]); hi[1] = Max(h1, bhi[1]); hi[2] = Max(h2, bhi[2]);
}

float HalfArea(const float* lo, const float* hi) {
    float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
    if (!(x >= 0 && y >= 0 && z >= 0)) return 0;
    return x * y + y * z + z * x;
}

// ---- grid boxes ----

constexpr QBox kEmptyQ = physics_detail::kEmptyGridBox;

inline void Grow(QBox& a, const QBox& b) {
    for (int i = 0; i < 3; ++i) {
        a.lo[i] = std::min(a.lo[i], b.lo[i]);
        a.hi[i] = std::max(a.hi[i], b.hi[i]);
    }
}

inline bool Same(const QBox& a, const QBox& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double HalfArea(const QBox& b) {
    if (b.lo[0] > b.hi[0] || b.lo[1] > b.hi[1] || b.lo[2] > b.hi[2]) return 0;
    double x = b.hi[0] - b.lo[0], y = b.hi[1] - b.lo[1], z = b.hi[2] - b.lo[2];
    return x * y + y * z + z * x;
}

// Slab test of the ray on the grid against a grid box; tNear clamped to 0. An empty box (lo > hi)
// never passes: its near planes lie beyond its far ones on every axis.
inline bool GridHit(const QBox& q, const GroupRay& r, float limit, float& tNear) {
    const uint16_t* b = q.lo;  // lo[3] then hi[3]
    float tx0 = (float(b[r.nearOff[0]]) - r.go[0]) * r.ginv[0], tx1 = (float(b[3 - r.nearOff[0]]) - r.go[0]) * r.ginv[0];
    float ty0 = (float(b[r.nearOff[1] + 1]) - r.go[1]) * r.ginv[1], ty1 = (float(b[4 - r.nearOff[1]]) - r.go[1]) * r.ginv[1];
    float tz0 = (float(b[r.nearOff[2] + 2]) - r.go[2]) * r.ginv[2], tz1 = (float(b[5 - r.nearOff[2]]) - r.go[2]) * r.ginv[2];
    float t0 = std::max(std::max(tx0, ty0), std::max(tz0, 0.0f));
    float t1 = std::min(std::min(tx1, ty1), std::min(tz1, limit));
    tNear = t0;
    return t0 <= t1;
}

// Slab test against a float box stored as lo[3], hi[3]; tNear clamped to 0.
inline bool SlabHit(const float* b, const GroupRay& r, float limit, float& tNear) {
    float tx0 = (b[r.nearOff[0]] - r.o[0]) * r.inv[0], tx1 = (b[3 - r.nearOff[0]] - r.o[0]) * r.inv[0];
    float ty0 = (b[r.nearOff[1] + 1] - r.o[1]) * r.inv[1], ty1 = (b[4 - r.nearOff[1]] - r.o[1]) * r.inv[1];
    float tz0 = (b[r.nearOff[2] + 2] - r.o[2]) * r.inv[2], tz1 = (b[5 - r.nearOff[2]] - r.o[2]) * r.inv[2];
    float t0 = std::max(std::max(tx0, ty0), std::max(tz0, 0.0f));
    float t1 = std::min(std::min(tx1, ty1), std::min(tz1, limit));
    tNear = t0;
    return t0 <= t1;
}

// The exact test of a member whose cull box the ray met: an exact box by the slab maths in the
// group's space (its entry face gives the normal), any other shape by its own ray cast.
template <typename Sink>
inline void TestShape(const Collider& c, const GroupRay& r, Sink& sink) {
    Vector3 blo, bhi;
    const float limit = sink.limit();
    if (c.ParentSpaceBounds(blo, bhi)) {
        const float b[6] = {blo.x, blo.y, blo.z, bhi.x, bhi.y, bhi.z};
        float t0[3], t1;
        t0[0] = (b[r.nearOff[0]] - r.o[0]) * r.inv[0];
        t0[1] = (b[r.nearOff[1] + 1] - r.o[1]) * r.inv[1];
        t0[2] = (b[r.nearOff[2] + 2] - r.o[2]) * r.inv[2];
        t1 = std::min(std::min((b[3 - r.nearOff[0]] - r.o[0]) * r.inv[0], (b[4 - r.nearOff[1]] - r.o[1]) * r.inv[1]),
                      (b[5 - r.nearOff[2]] - r.o[2]) * r.inv[2]);
        float tmin = std::max(std::max(t0[0], t0[1]), t0[2]);
        if (std::max(tmin, 0.0f) > std::min(t1, limit)) return;
        if (tmin < 0.0f) return;  // starts inside the box
        int axis = t0[0] >= t0[1] ? (t0[0] >= t0[2] ? 0 : 2) : (t0[1] >= t0[2] ? 1 : 2);
        Vector3 n{};
        n[axis] = r.nearOff[axis] ? 1.0f : -1.0f;
        sink.Accept(tmin, n, const_cast<Collider*>(&c));
    } else {
        float t;
        Vector3 n;
        Vector3 o{r.o[0], r.o[1], r.o[2]}, d{r.d[0], r.d[1], r.d[2]};
        if (c.RaycastInParentSpace(o, d, limit, t, n)) sink.Accept(t, n, const_cast<Collider*>(&c));
    }
}

std::vector<uint32_t>& FreeIds() {
    static auto* ids = new std::vector<uint32_t>();
    return *ids;
}

}  // namespace

// Never torn down: colliders that outlive static destruction can still ask.
std::vector<ColliderGroup*>* ColliderGroup::registry_ = new std::vector<ColliderGroup*>(1, nullptr);  // [0]: none

// ---- following the parent's ancestors ----

struct ColliderGroup::AncestorLink final : TransformListener {
    ColliderGroup* group = nullptr;
    Transform* t = nullptr;
    Transform* parentWhenHooked = nullptr;
    size_t depth = 0;
    void OnTransformChanged(Transform&) override { group->OnAncestorChanged(*this); }
};

ColliderGroup::ColliderGroup(PhysicsWorld& world, Transform* parent) : world_(world), parent_(parent) {
    auto& ids = FreeIds();
    if (!ids.empty()) {
        id_ = ids.back();
        ids.pop_back();
    } else if (registry_->size() <= Collider::kMaxGroups) {
        id_ = uint32_t(registry_->size());
        registry_->push_back(nullptr);
    }  // else no number left: id_ stays 0 and the world takes no members into it
    if (id_) (*registry_)[id_] = this;
    if (!parent_) return;
    auto link = std::make_unique<AncestorLink>();
    link->group = this;
    link->t = parent_;
    link->parentWhenHooked = parent_->parent();
    parent_->AddListener(link.get());
    links_.push_back(std::move(link));
    HookAbove(0);
}

ColliderGroup::~ColliderGroup() {
    for (auto& l : links_) l->t->RemoveListener(l.get());
    if (!id_) return;
    (*registry_)[id_] = nullptr;
    FreeIds().push_back(id_);
}

void ColliderGroup::HookAbove(size_t depth) {
    while (links_.size() > depth + 1) {
        links_.back()->t->RemoveListener(links_.back().get());
        links_.pop_back();
    }
    for (Transform* t = links_.back()->t->parent(); t; t = t->parent()) {
        auto link = std::make_unique<AncestorLink>();
        link->group = this;
        link->t = t;
        link->parentWhenHooked = t->parent();
        link->depth = links_.size();
        t->AddListener(link.get());
        links_.push_back(std::move(link));
    }
}

void ColliderGroup::OnAncestorChanged(AncestorLink& link) {
    worldDirty_ = true;
    if (link.t->parent() != link.parentWhenHooked) {
        // Reparented: follow the new chain; the old ancestors are still alive at this moment.
        link.parentWhenHooked = link.t->parent();
        HookAbove(link.depth);
    }
}

// ---- membership ----

void ColliderGroup::Place(Collider& c) {
    if (c.active_) {
        c.place_ = Collider::Place::Pending;
        c.slot_ = uint32_t(pending_.size());
        pending_.push_back(Entry{{0, 0, 0}, {0, 0, 0}, &c});
        pendingDirty_ = true;
    } else {
        c.place_ = Collider::Place::Parked;
        c.slot_ = uint32_t(parked_.size());
        parked_.push_back(&c);
    }
    boundsDirty_ = true;
}

void ColliderGroup::Unplace(Collider& c) {
    switch (c.place_) {
        case Collider::Place::Tree:
            colliders_[c.slot_] = nullptr;
            if (c.active_) ++holes_;
            QueueSlot(c.slot_);
            break;
        case Collider::Place::Pending:
            pending_[c.slot_] = pending_.back();
            pending_[c.slot_].collider->slot_ = c.slot_;
            pending_.pop_back();
            if (pendingFloor_ > pending_.size()) pendingFloor_ = pending_.size();
            break;
        case Collider::Place::Parked:
            parked_[c.slot_] = parked_.back();
            parked_[c.slot_]->slot_ = c.slot_;
            parked_.pop_back();
            break;
        case Collider::Place::None: break;
    }
    c.place_ = Collider::Place::None;
    c.queued_ = false;
    boundsDirty_ = true;
}

void ColliderGroup::Add(Collider& c) {
    ++members_;
    c.groupId_ = id_;
    c.queued_ = false;
    Place(c);
}

void ColliderGroup::Remove(Collider& c) {
    if (c.groupId_ != id_) return;
    Unplace(c);
    --members_;
    c.groupId_ = 0;
}

void ColliderGroup::SetActive(Collider& c, bool active) {
    if (c.active_ == active) return;
    c.active_ = active;
    boundsDirty_ = true;
    if (c.place_ == Collider::Place::Tree) {
        // The slot stays; its box empties or fills at the next query.
        if (active) --holes_;
        else ++holes_;
        if (!c.queued_) {
            c.queued_ = true;
            QueueSlot(c.slot_);
        }
        return;
    }
    // Pending members that go off are parked; parked members that come on wait as pending.
    Unplace(c);
    Place(c);
}

void ColliderGroup::QueueSlot(uint32_t slot) {
    if (allDirty_) return;
    // past an eighth of the slots every slot is settled anyway (a whole model that moves at once,
    // its appearance): the list stops there and gives its memory back
    if (dirty_.size() >= colliders_.size() / 8 + 64) {
        allDirty_ = true;
        std::vector<uint32_t>().swap(dirty_);
        return;
    }
    dirty_.push_back(slot);
}

void ColliderGroup::MarkDirty(Collider& c) {
    switch (c.place_) {
        case Collider::Place::Tree:
            if (!c.queued_) {
                c.queued_ = true;
                QueueSlot(c.slot_);
            }
            boundsDirty_ = true;
            break;
        case Collider::Place::Pending:
            pendingDirty_ = true;
            boundsDirty_ = true;
            break;
        default: break;
    }
}

void ColliderGroup::DetachAll() {
    auto detach = [](Collider* c) {
        if (!c) return;
        c->groupId_ = 0;
        c->place_ = Collider::Place::None;
        c->active_ = false;
    };
    for (Collider* c : colliders_) detach(c);
    for (Entry& e : pending_) detach(e.collider);
    for (Collider* c : parked_) detach(c);
    colliders_.clear();
    nodes_.clear();
    pending_.clear();
    parked_.clear();
    members_ = 0;
}

// ---- the grid ----

namespace physics_detail {

// Over the box of the built members and an eighth of it more on every side (room for members to
// move without leaving it), with steps no finer than 64 float steps at the largest coordinate, so
// that the roundings of boxes and rays stay far below the one step every grid box has to spare.
void QFrame::Fit(const float* lo, const float* hi) {
    valid = true;
    for (int a = 0; a < 3; ++a) {
        const float ext = hi[a] - lo[a];
        const float mag = std::max(std::fabs(lo[a]), std::fabs(hi[a]));
        const float step = std::max({ext * 1.25f / 65000.0f, mag * 0x1p-17f, 0x1p-40f});
        const float origin = lo[a] - ext * 0.125f - 4.0f * step;
        this->origin[a] = origin;
        this->step[a] = step;
        scale[a] = 1.0f / step;
        if (!std::isfinite(origin) || !std::isfinite(step) || !std::isfinite(scale[a]) || !(scale[a] > 0.0f))
            valid = false;
    }
}

}  // namespace physics_detail

// ---- settling ----

void ColliderGroup::ComputeBox(Entry& e) const {
    Collider* c = e.collider;
    if (!c || !c->active_) {
        SetEmpty(e.lo, e.hi);
        return;
    }
    Vector3 lo, hi;
    c->ParentSpaceBounds(lo, hi);
    if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) {
        SetEmpty(e.lo, e.hi);
        return;
    }
    e.lo[0] = lo.x; e.lo[1] = lo.y; e.lo[2] = lo.z;
    e.hi[0] = hi.x; e.hi[1] = hi.y; e.hi[2] = hi.z;
}

// The grid box of a slot's member, from its collider as it is now (empty for a hole or an inactive
// member; members are settled before every query and refit, so it is the box they were placed by).
physics_detail::QBox ColliderGroup::MemberBox(uint32_t slot) const {
    Entry e{{0, 0, 0}, {0, 0, 0}, colliders_[slot]};
    ComputeBox(e);
    QBox q;
    return frame_.Quantize(e.lo, e.hi, q) ? q : kEmptyQ;
}

// A changed slot takes its member's box now (returned); a member that left the grid waits in the
// loose list (and the slot's box is empty).
physics_detail::QBox ColliderGroup::Settle(uint32_t slot) {
    Collider* c = colliders_[slot];
    if (c) c->queued_ = false;
    Entry e{{0, 0, 0}, {0, 0, 0}, c};
    ComputeBox(e);
    QBox q;
    if (frame_.Quantize(e.lo, e.hi, q)) return q;
    colliders_[slot] = nullptr;
    ++holes_;
    c->place_ = Collider::Place::Pending;
    c->slot_ = uint32_t(pending_.size());
    pending_.push_back(e);
    boundsDirty_ = true;
    return kEmptyQ;
}

uint32_t ColliderGroup::LeafOf(uint32_t slot) const {
    auto it = std::upper_bound(leafFirst_.begin(), leafFirst_.end(), slot);
    return leafNode_[size_t(it - leafFirst_.begin()) - 1];
}

bool ColliderGroup::Prepare() {
    if (members_ == 0) return false;
    const size_t n = colliders_.size();
    const size_t maxPending = pendingFloor_ + MaxPending(n);
    // Rebuild when the loose list is long or half the slots are empty; otherwise refit, and
    // rebuild after all when the refits made the leaves half as large again as they were built
    // (members that wandered off) or sent many members off the grid.
    if (pending_.size() > maxPending || (n > 0 && holes_ * 2 > n)) {
        Rebuild();
    } else {
        if (allDirty_ || !dirty_.empty()) {
            const bool all = allDirty_ || dirty_.size() * 8 > n;
            if (allDirty_) {
                // every slot settles as its leaf is refitted (a hole settles to nothing)
                RefitAll([this](uint32_t s) { return Settle(s); });
            } else {
                for (uint32_t s : dirty_) {
                    Settle(s);
                    if (!all) RefitLeaf(LeafOf(s));
                }
                if (all) RefitAll([this](uint32_t s) { return MemberBox(s); });
            }
            allDirty_ = false;
            dirty_.clear();
            if (pending_.size() > maxPending || leafArea_ > leafAreaBuilt_ * 1.5 + 1.0) Rebuild();
        }
        if (pendingDirty_) {
            for (Entry& e : pending_) ComputeBox(e);
            pendingDirty_ = false;
        }
    }
    if (boundsDirty_) {
        float lo[3], hi[3];
        SetEmpty(lo, hi);
        if (!nodes_.empty()) {
            const QBox& q = nodes_[0].box;
            if (q.lo[0] <= q.hi[0] && q.lo[1] <= q.hi[1] && q.lo[2] <= q.hi[2]) {
                float qlo[3], qhi[3];
                for (int a = 0; a < 3; ++a) {
                    qlo[a] = frame_.origin[a] + float(q.lo[a]) * frame_.step[a];
                    qhi[a] = frame_.origin[a] + float(q.hi[a]) * frame_.step[a];
                }
                Grow(lo, hi, qlo, qhi);
            }
        }
        for (const Entry& e : pending_) Grow(lo, hi, e.lo, e.hi);
        hittable_ = lo[0] <= hi[0] && lo[1] <= hi[1] && lo[2] <= hi[2];
        boundsDirty_ = false;
        worldDirty_ = true;
        std::memcpy(localLo_, lo, sizeof lo);
        std::memcpy(localHi_, hi, sizeof hi);
    }
    if (worldDirty_) {
        toWorld_ = parent_ ? parent_->localToWorldMatrix() : Matrix4x4::identity();
        const auto& m = toWorld_.m;
        float det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                    m[8] * (m[1] * m[6] - m[5] * m[2]);
        degenerate_ = !(std::fabs(det) > 1e-30f) || !std::isfinite(det);
        toLocal_ = degenerate_ ? Matrix4x4::identity() : toWorld_.inverse();
        if (hittable_ && !degenerate_) {
            for (int row = 0; row < 3; ++row) {
                float c = m[12 + row], e = 0;
                for (int col = 0; col < 3; ++col) {
                    float lc = (localLo_[col] + localHi_[col]) * 0.5f, le = (localHi_[col] - localLo_[col]) * 0.5f;
                    c += m[col * 4 + row] * lc;
                    e += std::fabs(m[col * 4 + row]) * le;
                }
                worldLo_[row] = c - e;
                worldHi_[row] = c + e;
            }
        }
        worldDirty_ = false;
    }
    return hittable_ && !degenerate_;
}

void ColliderGroup::Rebuild() {
    size_t built = 0;
    {
    std::vector<Entry> items;
    if (colliders_.empty()) {
        // the first build (a model just made): its members all wait in the loose list
        items.swap(pending_);
    } else {
        items.reserve(colliders_.size() - holes_ + pending_.size());
        for (Collider* c : colliders_) {
            if (!c) continue;
            if (c->active_) {
                items.push_back(Entry{{0, 0, 0}, {0, 0, 0}, c});
            } else {
                c->place_ = Collider::Place::Parked;
                c->slot_ = uint32_t(parked_.size());
                parked_.push_back(c);
            }
        }
        for (const Entry& e : pending_) items.push_back(Entry{{0, 0, 0}, {0, 0, 0}, e.collider});
        // Lists that grew for a burst of changes give their memory back.
        std::vector<Entry>().swap(pending_);
    }
    std::vector<Collider*>().swap(colliders_);
    std::vector<uint32_t>().swap(dirty_);
    allDirty_ = false;
    parked_.shrink_to_fit();
    for (Entry& e : items) {
        e.collider->queued_ = false;
        ComputeBox(e);
    }
    built = items.size();
    BuildTree(items);
    pendingDirty_ = false;
    boundsDirty_ = true;
    }
    // The scratch lists of a model's first build are large: their pages go back.
    if (built >= kLargeBuild) ReleaseFreeMemory();
}

namespace {

struct Box3 {
    float lo[3], hi[3];
    void Empty() { SetEmpty(lo, hi); }
    void Grow(const float* plo, const float* phi) { engine::Grow(lo, hi, plo, phi); }
    void Grow(const float* p) { Grow(p, p); }
    void Grow(const Box3& b) { Grow(b.lo, b.hi); }
    float HalfArea() const { return engine::HalfArea(lo, hi); }
};

}  // namespace

struct ColliderGroup::BuildItem {
    float lo[3], hi[3];
    uint32_t entry;
    float c2(int a) const { return lo[a] + hi[a]; }  // twice the centre
};

uint32_t ColliderGroup::NewPair(uint32_t parent) {
    const uint32_t left = uint32_t(nodes_.size());
    nodes_[parent].word = left << 4;
    nodes_.push_back(QNode{kEmptyQ, 0});
    nodes_.push_back(QNode{kEmptyQ, 0});
    parentOf_.push_back(parent);
    parentOf_.push_back(parent);
    return left;
}

// Slots [begin, end) in halves down to leaves of up to a Morton leaf (the members with no shape).
void ColliderGroup::BuildHalves(uint32_t node, uint32_t begin, uint32_t end) {
    struct Range {
        uint32_t node, begin, end;
    };
    std::vector<Range> stack{{node, begin, end}};
    while (!stack.empty()) {
        const Range r = stack.back();
        stack.pop_back();
        const uint32_t count = r.end - r.begin;
        if (count <= kMortonLeaf) {
            nodes_[r.node].word = (r.begin << 4) | count;
            continue;
        }
        const uint32_t mid = r.begin + count / 2;
        const uint32_t left = NewPair(r.node);
        stack.push_back({left + 1, mid, r.end});
        stack.push_back({left, r.begin, mid});
    }
}

// A build puts the members in leaf order into the slots and makes the nodes over them: those
// with a shape first, the ones without (no shape right now) in a subtree of their own beside them.
// Large groups are built along a Morton curve (BuildMorton), smaller ones with binned
// surface-area splits (BuildBinned). Grid boxes of members and nodes are filled in last.
void ColliderGroup::BuildTree(std::vector<Entry>& items) {
    ++builds_;
    nodes_.clear();
    parentOf_.clear();
    leafFirst_.clear();
    leafNode_.clear();
    holes_ = 0;
    leafArea_ = leafAreaBuilt_ = 0;
    pendingFloor_ = 0;
    frame_.valid = false;
    auto valid = [](const Entry& e) {
        return e.lo[0] <= e.hi[0] && e.lo[1] <= e.hi[1] && e.lo[2] <= e.hi[2] &&
               std::isfinite(e.lo[0] + e.hi[0] + e.lo[1] + e.hi[1] + e.lo[2] + e.hi[2]);
    };
    Box3 rootBox;
    rootBox.Empty();
    for (const Entry& e : items)
        if (valid(e)) rootBox.Grow(e.lo, e.hi);
    if (rootBox.lo[0] <= rootBox.hi[0]) frame_.Fit(rootBox.lo, rootBox.hi);
    // Order: members on the grid, then those without a shape; the few a grid cannot hold (boxes
    // too far out for floats) go back to the loose list.
    QBox q;
    uint32_t m = 0, kept = 0;
    // (usually all of them are on the grid and stay where they are)
    while (m < items.size() && valid(items[m]) && frame_.Quantize(items[m].lo, items[m].hi, q)) ++m;
    kept = m;
    for (uint32_t i = m; i < items.size(); ++i) {
        const Entry e = items[i];
        if (valid(e) && frame_.Quantize(e.lo, e.hi, q)) {
            items[kept] = items[m];
            items[m++] = e;
            ++kept;
        } else if (!valid(e)) {
            items[kept++] = e;
        } else {
            e.collider->place_ = Collider::Place::Pending;
            e.collider->slot_ = uint32_t(pending_.size());
            pending_.push_back(e);
        }
    }
    items.resize(kept);
    pendingFloor_ = pending_.size();
    const uint32_t n = kept;
    if (n == 0) {
        std::vector<QNode>().swap(nodes_);
        std::vector<uint32_t>().swap(parentOf_);
        std::vector<uint32_t>().swap(leafFirst_);
        std::vector<uint32_t>().swap(leafNode_);
        std::vector<Entry>().swap(items);
        return;
    }
    const bool morton = m >= kMortonMin;
    nodes_.reserve((morton ? m : m / 2) + (n - m) / 4 + 8);
    parentOf_.reserve(nodes_.capacity());
    nodes_.push_back(QNode{kEmptyQ, 0});
    parentOf_.push_back(kNone);
    uint32_t treeRoot = 0;
    if (m == 0) {
        BuildHalves(0, 0, n);
    } else if (m < n) {
        // Root: the built part on the left, the ones with no shape on the right.
        const uint32_t left = NewPair(0);
        treeRoot = left;
        BuildHalves(left + 1, m, n);
    }
    if (morton) {
        Box3 cent;
        cent.Empty();
        for (uint32_t i = 0; i < m; ++i) {
            const float c[3] = {items[i].lo[0] + items[i].hi[0], items[i].lo[1] + items[i].hi[1], items[i].lo[2] + items[i].hi[2]};
            cent.Grow(c);
        }
        BuildMorton(items, m, cent.lo, cent.hi, treeRoot);  // puts the entries in leaf order in place
    } else if (m > 0) {
        std::vector<BuildItem> prims;
        prims.reserve(m);
        for (uint32_t i = 0; i < m; ++i) {
            const Entry& e = items[i];
            prims.push_back(BuildItem{{e.lo[0], e.lo[1], e.lo[2]}, {e.hi[0], e.hi[1], e.hi[2]}, i});
        }
        BuildBinned(prims, treeRoot);
        std::vector<Entry> ordered;
        ordered.reserve(n);
        for (uint32_t i = 0; i < m; ++i) ordered.push_back(items[prims[i].entry]);
        for (uint32_t i = m; i < n; ++i) ordered.push_back(items[i]);
        items.swap(ordered);
    }
    colliders_.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        Collider* c = items[i].collider;
        colliders_[i] = c;
        c->place_ = Collider::Place::Tree;
        c->slot_ = i;
    }
    nodes_.shrink_to_fit();
    parentOf_.shrink_to_fit();
    // the leaves in slot order: each starts where the one before it ends
    std::vector<uint32_t> leafAt(n, kNone);
    size_t leafCount = 0;
    for (uint32_t k = 0; k < nodes_.size(); ++k)
        if (nodes_[k].leaf()) {
            leafAt[nodes_[k].index()] = k;
            ++leafCount;
        }
    leafFirst_.resize(leafCount);
    leafNode_.resize(leafCount);
    for (uint32_t i = 0, k = 0; i < n; i += nodes_[leafNode_[k - 1]].count()) {
        leafFirst_[k] = i;
        leafNode_[k++] = leafAt[i];
    }
    RefitAll([&](uint32_t s) {
        QBox q;
        return frame_.Quantize(items[s].lo, items[s].hi, q) ? q : kEmptyQ;
    });
    std::vector<Entry>().swap(items);
    leafAreaBuilt_ = leafArea_;
}

// Large groups (a voxel model's thousands of cubes): the boxes sorted along a Morton curve of
// their centres, every range split where its codes first differ (equal codes: in half). Linear
// in the member count, and on a grid of equal cubes as good a hierarchy as the binned build. The
// first m entries (the ones with a shape) are put in leaf order in place, so that a model's build
// needs no second copy of them.
void ColliderGroup::BuildMorton(std::vector<Entry>& items, uint32_t m, const float* centLo, const float* centHi,
                                uint32_t treeRoot) {
    // 10 bits per axis over the box of the centres
    float scale[3];
    for (int a = 0; a < 3; ++a) {
        const float ext = centHi[a] - centLo[a];
        scale[a] = ext > 0.0f ? 1023.0f / ext : 0.0f;
    }
    auto spread = [](uint32_t v) {  // 10 bits to every third of 30
        v &= 0x3ffu;
        v = (v | (v << 16)) & 0x030000ffu;
        v = (v | (v << 8)) & 0x0300f00fu;
        v = (v | (v << 4)) & 0x030c30c3u;
        v = (v | (v << 2)) & 0x09249249u;
        return v;
    };
    // key: code << 32 | entry
    std::vector<uint64_t> keys(m), tmp(m);
    for (uint32_t i = 0; i < m; ++i) {
        const Entry& e = items[i];
        uint32_t q[3];
        for (int a = 0; a < 3; ++a) {
            const float f = (e.lo[a] + e.hi[a] - centLo[a]) * scale[a];
            q[a] = uint32_t(std::clamp(f, 0.0f, 1023.0f));
        }
        const uint32_t code = (spread(q[0]) << 2) | (spread(q[1]) << 1) | spread(q[2]);
        keys[i] = (uint64_t(code) << 32) | i;
    }
    // radix sort on the 30 code bits, 3 passes of 11; stable, so equal codes keep their order
    for (int pass = 0; pass < 3; ++pass) {
        const int shift = 32 + pass * 11;
        std::vector<uint32_t> counts(2049, 0);
        for (uint32_t i = 0; i < m; ++i) ++counts[((keys[i] >> shift) & 2047u) + 1];
        for (int b = 0; b < 2048; ++b) counts[size_t(b) + 1] += counts[size_t(b)];
        for (uint32_t i = 0; i < m; ++i) tmp[counts[(keys[i] >> shift) & 2047u]++] = keys[i];
        keys.swap(tmp);
    }
    std::vector<uint64_t>().swap(tmp);
    // entry i takes the one at keys[i]'s index: followed cycle by cycle, a done place marked by
    // pointing at itself
    for (uint32_t i = 0; i < m; ++i) {
        uint32_t from = uint32_t(keys[i]);
        if (from == i) continue;
        const Entry first = items[i];
        uint32_t at = i;
        while (from != i) {
            items[at] = items[from];
            keys[at] = (keys[at] & ~uint64_t(0xffffffffu)) | at;
            at = from;
            from = uint32_t(keys[at]);
        }
        items[at] = first;
        keys[at] = (keys[at] & ~uint64_t(0xffffffffu)) | at;
    }

    struct Range {
        uint32_t node, begin, end;
    };
    std::vector<Range> stack;
    stack.push_back({treeRoot, 0, m});
    while (!stack.empty()) {
        const Range r = stack.back();
        stack.pop_back();
        const uint32_t count = r.end - r.begin;
        if (count <= kMortonLeaf) {
            nodes_[r.node].word = (r.begin << 4) | count;
            continue;
        }
        const uint32_t a = uint32_t(keys[r.begin] >> 32), b = uint32_t(keys[r.end - 1] >> 32);
        uint32_t mid;
        if (a == b) {
            mid = r.begin + count / 2;
        } else {
            // the first key of the range with the highest differing bit set
            const uint32_t bit = 1u << (31 - __builtin_clz(a ^ b));
            uint32_t lo = r.begin, hi = r.end - 1;
            while (lo + 1 < hi) {
                const uint32_t at = lo + (hi - lo) / 2;
                if (uint32_t(keys[at] >> 32) & bit) hi = at;
                else lo = at;
            }
            mid = hi;
        }
        const uint32_t left = NewPair(r.node);
        stack.push_back({left + 1, mid, r.end});
        stack.push_back({left, r.begin, mid});
    }
}

// Smaller groups: top-down binned surface-area splits.
void ColliderGroup::BuildBinned(std::vector<BuildItem>& prims, uint32_t treeRoot) {
    using Prim = BuildItem;
    const uint32_t m = uint32_t(prims.size());
    struct Task {
        uint32_t node, begin, end, depth;
        Box3 box, cent;
    };
    auto rangeBounds = [&](uint32_t b, uint32_t e, Box3& box, Box3& cb) {
        box.Empty();
        cb.Empty();
        for (uint32_t i = b; i < e; ++i) {
            box.Grow(prims[i].lo, prims[i].hi);
            float c[3] = {prims[i].c2(0), prims[i].c2(1), prims[i].c2(2)};
            cb.Grow(c);
        }
    };
    std::vector<Task> tasks;
    if (m > 0) {
        Task root{treeRoot, 0, m, 0, {}, {}};
        rangeBounds(0, m, root.box, root.cent);
        tasks.push_back(root);
    }
    struct Bin { Box3 box, cent; uint32_t count; };
    constexpr float kTraversalCost = 2.0f;  // one node step against one box test
    while (!tasks.empty()) {
        Task task = tasks.back();
        tasks.pop_back();
        const uint32_t count = task.end - task.begin;
        auto makeLeaf = [&] { nodes_[task.node].word = (task.begin << 4) | count; };
        if (count <= kMaxLeaf) { makeLeaf(); continue; }
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (task.cent.hi[a] - task.cent.lo[a] > task.cent.hi[axis] - task.cent.lo[axis]) axis = a;
        const float cmin = task.cent.lo[axis], extent = task.cent.hi[axis] - cmin;
        uint32_t mid = task.begin;
        Box3 lbox, lcent, rbox, rcent;
        bool haveChildBounds = false;
        auto medianSplit = [&] {
            mid = task.begin + count / 2;
            std::nth_element(prims.begin() + task.begin, prims.begin() + mid, prims.begin() + task.end,
                             [axis](const Prim& x, const Prim& y) { return x.c2(axis) < y.c2(axis); });
        };
        if (!(extent > 0.0f)) {
            mid = task.begin + count / 2;  // all centres coincide: any halving will do
        } else if (task.depth >= kMedianDepth) {
            medianSplit();
        } else {
            Bin bins[kBins];
            for (Bin& bn : bins) { bn.box.Empty(); bn.cent.Empty(); bn.count = 0; }
            const float scale = float(kBins) * (1.0f - 1e-6f) / extent;
            auto binOf = [&](const Prim& p) { return std::clamp(int((p.c2(axis) - cmin) * scale), 0, kBins - 1); };
            for (uint32_t i = task.begin; i < task.end; ++i) {
                const Prim& p = prims[i];
                Bin& bn = bins[binOf(p)];
                bn.box.Grow(p.lo, p.hi);
                float c[3] = {p.c2(0), p.c2(1), p.c2(2)};
                bn.cent.Grow(c);
                ++bn.count;
            }
            Box3 rightBox[kBins], rightCent[kBins];
            uint32_t rightCount[kBins];
            Box3 accBox, accCent;
            accBox.Empty();
            accCent.Empty();
            uint32_t rc = 0;
            for (int i = kBins - 1; i > 0; --i) {
                accBox.Grow(bins[i].box);
                accCent.Grow(bins[i].cent);
                rc += bins[i].count;
                rightBox[i] = accBox;
                rightCent[i] = accCent;
                rightCount[i] = rc;
            }
            accBox.Empty();
            accCent.Empty();
            uint32_t lc = 0;
            float bestCost = INFINITY;
            int bestSplit = -1;
            Box3 bestLeftBox{}, bestLeftCent{};
            for (int i = 1; i < kBins; ++i) {
                accBox.Grow(bins[i - 1].box);
                accCent.Grow(bins[i - 1].cent);
                lc += bins[i - 1].count;
                if (lc == 0 || rightCount[i] == 0) continue;
                float cost = accBox.HalfArea() * float(lc) + rightBox[i].HalfArea() * float(rightCount[i]);
                if (cost < bestCost) {
                    bestCost = cost;
                    bestSplit = i;
                    bestLeftBox = accBox;
                    bestLeftCent = accCent;
                }
            }
            float area = task.box.HalfArea();
            if (count <= kMaxLeaf && (bestSplit < 0 || area * float(count) <= area * kTraversalCost + bestCost)) {
                makeLeaf();
                continue;
            }
            if (bestSplit > 0) {
                auto it = std::partition(prims.begin() + task.begin, prims.begin() + task.end,
                                         [&](const Prim& p) { return binOf(p) < bestSplit; });
                mid = uint32_t(it - prims.begin());
                lbox = bestLeftBox;
                lcent = bestLeftCent;
                rbox = rightBox[bestSplit];
                rcent = rightCent[bestSplit];
                haveChildBounds = true;
            }
            if (mid == task.begin || mid == task.end) {
                medianSplit();
                haveChildBounds = false;
            }
        }
        if (!haveChildBounds) {
            rangeBounds(task.begin, mid, lbox, lcent);
            rangeBounds(mid, task.end, rbox, rcent);
        }
        const uint32_t left = NewPair(task.node);
        tasks.push_back({left + 1, mid, task.end, task.depth + 1, rbox, rcent});
        tasks.push_back({left, task.begin, mid, task.depth + 1, lbox, lcent});
    }
}

void ColliderGroup::RefitLeaf(uint32_t leaf) {
    const QNode& nd = nodes_[leaf];
    QBox b = kEmptyQ;
    for (uint32_t i = nd.index(), e = nd.index() + nd.count(); i < e; ++i) Grow(b, MemberBox(i));
    leafArea_ += HalfArea(b) - HalfArea(nd.box);
    uint32_t at = leaf;
    while (true) {
        QNode& node = nodes_[at];
        if (Same(node.box, b)) return;
        node.box = b;
        at = parentOf_[at];
        if (at == kNone) return;
        const uint32_t left = nodes_[at].index();
        b = nodes_[left].box;
        Grow(b, nodes_[left + 1].box);
    }
}

template <typename BoxOfSlot>
void ColliderGroup::RefitAll(const BoxOfSlot& boxOf) {
    leafArea_ = 0;
    for (size_t i = nodes_.size(); i-- > 0;) {
        QNode& nd = nodes_[i];
        QBox b = kEmptyQ;
        if (nd.leaf()) {
            for (uint32_t k = nd.index(), e = nd.index() + nd.count(); k < e; ++k) Grow(b, boxOf(k));
            leafArea_ += HalfArea(b);
        } else {
            b = nodes_[nd.index()].box;
            Grow(b, nodes_[nd.index() + 1].box);
        }
        nd.box = b;
    }
}

// ---- queries ----

void ColliderGroup::MakeRay(const Ray& worldRay, GroupRay& r) const {
    Vector3 o = toLocal_.MultiplyPoint3x4(worldRay.origin);
    Vector3 d = toLocal_.MultiplyVector(worldRay.direction);
    r.onGrid = true;
    for (int a = 0; a < 3; ++a) {
        r.o[a] = o[a];
        r.d[a] = d[a];
        // A zero component becomes a tiny one: the slab maths then never meets 0·∞.
        float dd = std::fabs(d[a]) < 1e-30f ? std::copysign(1e-30f, d[a]) : d[a];
        r.inv[a] = 1.0f / dd;
        r.nearOff[a] = r.inv[a] >= 0 ? 0 : 3;
        // the same ray on the grid: the same t, grid units for positions
        float gd = d[a] * frame_.scale[a];
        gd = std::fabs(gd) < 1e-30f ? std::copysign(1e-30f, dd) : gd;
        r.go[a] = (o[a] - frame_.origin[a]) * frame_.scale[a];
        r.ginv[a] = 1.0f / gd;
        if (!std::isfinite(r.go[a]) || !std::isfinite(gd) || !(std::fabs(r.ginv[a]) > 0.0f)) r.onGrid = false;
    }
}

template <typename Sink>
inline void ColliderGroup::TestMember(uint32_t slot, const GroupRay& r, const Filter& f, Sink& sink) const {
    const Collider* c = colliders_[slot];
    if (!c || !c->active_) return;
    if (!((1u << unsigned(c->gameObject().layer())) & unsigned(f.layerMask))) return;
    if (c->isTrigger && !f.hitTriggers) return;
    TestShape(*c, r, sink);
}

template <typename Sink>
void ColliderGroup::Traverse(const GroupRay& r, const Filter& f, Sink& sink) const {
    if (nodes_.empty() || !frame_.valid) {
        // no hierarchy, or one built with no shapes (whatever got one since waits in the loose list)
    } else if (!r.onGrid) {
        // a ray the grid cannot hold (coordinates beyond what floats keep apart): every member
        for (uint32_t i = 0; i < colliders_.size(); ++i) TestMember(i, r, f, sink);
    } else {
        struct Item { uint32_t node; float t; };
        Item stack[kStackSize];
        int sp = 0;
        float t;
        if (GridHit(nodes_[0].box, r, sink.limit(), t)) stack[sp++] = {0, t};
        while (sp > 0) {
            Item it = stack[--sp];
            if (it.t > sink.limit()) continue;
            const QNode* nd = &nodes_[it.node];
            while (true) {
                if (nd->leaf()) {
                    // The members whose grid box the ray meets, nearest first: a grid box is met no
                    // later than its member, so the exact tests stop at the first one beyond a hit.
                    Item near[15];
                    int k = 0;
                    for (uint32_t i = nd->index(), e = nd->index() + nd->count(); i < e; ++i) {
                        float tm;
                        if (!GridHit(MemberBox(i), r, sink.limit(), tm)) continue;
                        int at = k++;
                        for (; at > 0 && near[at - 1].t > tm; --at) near[at] = near[at - 1];
                        near[at] = {i, tm};
                    }
                    for (int j = 0; j < k && near[j].t <= sink.limit(); ++j) TestMember(near[j].node, r, f, sink);
                    break;
                }
                const QNode* a = &nodes_[nd->index()];
                const QNode* b = a + 1;
                float ta, tb;
                bool ha = GridHit(a->box, r, sink.limit(), ta);
                bool hb = GridHit(b->box, r, sink.limit(), tb);
                if (ha && hb) {
                    if (tb < ta) { std::swap(a, b); std::swap(ta, tb); }
                    stack[sp++] = {uint32_t(b - nodes_.data()), tb};
                    nd = a;
                } else if (ha) {
                    nd = a;
                } else if (hb) {
                    nd = b;
                } else {
                    break;
                }
            }
        }
    }
    for (const Entry& e : pending_) {
        float t;
        const Collider* c = e.collider;
        if (!SlabHit(e.lo, r, sink.limit(), t) || !c->active_) continue;
        if (!((1u << unsigned(c->gameObject().layer())) & unsigned(f.layerMask))) continue;
        if (c->isTrigger && !f.hitTriggers) continue;
        TestShape(*c, r, sink);
    }
}

namespace {

struct NearestSink {
    float best;
    bool found = false;
    LocalHit hit{};
    float limit() const { return best; }
    void Accept(float t, const Vector3& n, Collider* c) {
        if (t < best || (!found && t <= best)) {
            best = t;
            found = true;
            hit = {t, n, c};
        }
    }
};

struct AllSink {
    float max;
    std::vector<LocalHit>* out;
    float limit() const { return max; }
    void Accept(float t, const Vector3& n, Collider* c) {
        if (t <= max) out->push_back({t, n, c});
    }
};

}  // namespace

bool ColliderGroup::CastNearest(const Ray& worldRay, const Filter& f, float& limit, LocalHit& out) const {
    GroupRay r;
    MakeRay(worldRay, r);
    NearestSink sink{limit};
    Traverse(r, f, sink);
    if (!sink.found) return false;
    limit = sink.best;
    out = sink.hit;
    return true;
}

void ColliderGroup::CastAll(const Ray& worldRay, const Filter& f, float limit, std::vector<LocalHit>& out) const {
    GroupRay r;
    MakeRay(worldRay, r);
    AllSink sink{limit, &out};
    Traverse(r, f, sink);
}

Vector3 ColliderGroup::NormalToWorld(const Vector3& n) const {
    const auto& m = toLocal_.m;
    Vector3 w{m[0] * n.x + m[1] * n.y + m[2] * n.z, m[4] * n.x + m[5] * n.y + m[6] * n.z,
              m[8] * n.x + m[9] * n.y + m[10] * n.z};
    return w.normalized();
}

bool ColliderGroup::AwaitsFirstBuild() const {
    return colliders_.empty() && pending_.size() > MaxPending(0);
}

size_t ColliderGroup::MemoryBytes() const {
    return sizeof(*this) + colliders_.capacity() * sizeof(Collider*) +
           nodes_.capacity() * sizeof(QNode) + parentOf_.capacity() * sizeof(uint32_t) +
           leafFirst_.capacity() * sizeof(uint32_t) + leafNode_.capacity() * sizeof(uint32_t) +
           pending_.capacity() * sizeof(Entry) + parked_.capacity() * sizeof(Collider*) +
           dirty_.capacity() * sizeof(uint32_t) + links_.capacity() * (sizeof(void*) + sizeof(AncestorLink));
}

}  // namespace engine
