#include "engine/physics/collider_group.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"

namespace engine {

using physics_detail::Entry;
using physics_detail::Filter;
using physics_detail::GroupRay;
using physics_detail::LocalHit;
using physics_detail::Node;
using Prim = physics_detail::BuildPrim;

namespace {

constexpr uint32_t kNone = 0xffffffffu;
constexpr uint32_t kMaxLeaf = 4;
constexpr uint32_t kMortonLeaf = 8;  // larger leaves of a Morton build: half the nodes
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

// Slab test against a box stored as lo[3], hi[3]; tNear clamped to 0.
inline bool SlabHit(const float* b, const GroupRay& r, float limit, float& tNear) {
    float tx0 = (b[r.nearOff[0]] - r.o[0]) * r.inv[0], tx1 = (b[3 - r.nearOff[0]] - r.o[0]) * r.inv[0];
    float ty0 = (b[r.nearOff[1] + 1] - r.o[1]) * r.inv[1], ty1 = (b[4 - r.nearOff[1]] - r.o[1]) * r.inv[1];
    float tz0 = (b[r.nearOff[2] + 2] - r.o[2]) * r.inv[2], tz1 = (b[5 - r.nearOff[2]] - r.o[2]) * r.inv[2];
    float t0 = std::max(std::max(tx0, ty0), std::max(tz0, 0.0f));
    float t1 = std::min(std::min(tx1, ty1), std::min(tz1, limit));
    tNear = t0;
    return t0 <= t1;
}

template <typename Sink>
inline void TestEntry(const Entry& e, const GroupRay& r, const Filter& f, Sink& sink) {
    const float* b = e.lo;
    float t0[3], t1;
    t0[0] = (b[r.nearOff[0]] - r.o[0]) * r.inv[0];
    t0[1] = (b[r.nearOff[1] + 1] - r.o[1]) * r.inv[1];
    t0[2] = (b[r.nearOff[2] + 2] - r.o[2]) * r.inv[2];
    t1 = std::min(std::min((b[3 - r.nearOff[0]] - r.o[0]) * r.inv[0], (b[4 - r.nearOff[1]] - r.o[1]) * r.inv[1]),
                  (b[5 - r.nearOff[2]] - r.o[2]) * r.inv[2]);
    float tmin = std::max(std::max(t0[0], t0[1]), t0[2]);
    float limit = sink.limit();
    if (std::max(tmin, 0.0f) > std::min(t1, limit)) return;
    Collider* c = e.collider;
    if (!c) return;
    if (!((1u << unsigned(c->gameObject().layer())) & unsigned(f.layerMask))) return;
    if (c->isTrigger && !f.hitTriggers) return;
    if (ColliderGroup::IsExact(c)) {
        if (tmin < 0.0f) return;  // starts inside the box
        int axis = t0[0] >= t0[1] ? (t0[0] >= t0[2] ? 0 : 2) : (t0[1] >= t0[2] ? 1 : 2);
        Vector3 n{};
        n[axis] = r.nearOff[axis] ? 1.0f : -1.0f;
        sink.Accept(tmin, n, c);
    } else {
        float t;
        Vector3 n;
        Vector3 o{r.o[0], r.o[1], r.o[2]}, d{r.d[0], r.d[1], r.d[2]};
        if (c->RaycastInParentSpace(o, d, limit, t, n)) sink.Accept(t, n, c);
    }
}

}  // namespace

// ---- following the parent's ancestors ----

struct ColliderGroup::AncestorLink final : TransformListener {
    ColliderGroup* group = nullptr;
    Transform* t = nullptr;
    Transform* parentWhenHooked = nullptr;
    size_t depth = 0;
    void OnTransformChanged(Transform&) override { group->OnAncestorChanged(*this); }
};

ColliderGroup::ColliderGroup(PhysicsWorld& world, Transform* parent) : world_(world), parent_(parent) {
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
        case Collider::Place::Tree: {
            Entry& e = tree_[c.slot_];
            e.collider = nullptr;
            SetEmpty(e.lo, e.hi);
            if (c.active_) ++holes_;
            dirty_.push_back(c.slot_);
            break;
        }
        case Collider::Place::Pending:
            pending_[c.slot_] = pending_.back();
            pending_[c.slot_].collider->slot_ = c.slot_;
            pending_.pop_back();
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
    c.group_ = this;
    c.queued_ = false;
    Place(c);
}

void ColliderGroup::Remove(Collider& c) {
    if (c.group_ != this) return;
    Unplace(c);
    --members_;
    c.group_ = nullptr;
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
            dirty_.push_back(c.slot_);
        }
        return;
    }
    // Pending members that go off are parked; parked members that come on wait as pending.
    Unplace(c);
    Place(c);
}

void ColliderGroup::MarkDirty(Collider& c) {
    switch (c.place_) {
        case Collider::Place::Tree:
            if (!c.queued_) {
                c.queued_ = true;
                dirty_.push_back(c.slot_);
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
        c->group_ = nullptr;
        c->place_ = Collider::Place::None;
        c->active_ = false;
    };
    for (Entry& e : tree_) detach(e.collider);
    for (Entry& e : pending_) detach(e.collider);
    for (Collider* c : parked_) detach(c);
    tree_.clear();
    pending_.clear();
    parked_.clear();
    members_ = 0;
}

// ---- settling ----

void ColliderGroup::ComputeBox(Entry& e) const {
    Collider* c = e.collider;
    if (!c || !c->active_) {
        SetEmpty(e.lo, e.hi);
        return;
    }
    Vector3 lo, hi;
    c->exact_ = c->ParentSpaceBounds(lo, hi);
    if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) {
        c->exact_ = false;
        SetEmpty(e.lo, e.hi);
        return;
    }
    e.lo[0] = lo.x; e.lo[1] = lo.y; e.lo[2] = lo.z;
    e.hi[0] = hi.x; e.hi[1] = hi.y; e.hi[2] = hi.z;
}

bool ColliderGroup::Prepare() {
    if (members_ == 0) return false;
    const size_t n = tree_.size();
    const size_t maxPending = MaxPending(n);
    // Rebuild when the loose list is long or half the slots are empty; otherwise refit, and
    // rebuild after all when the refits made the leaves half as large again as they were built
    // (members that wandered off).
    if (pending_.size() > maxPending || (n > 0 && holes_ * 2 > n)) {
        Rebuild();
    } else {
        if (!dirty_.empty()) {
            if (dirty_.size() * 8 > n) {
                for (uint32_t s : dirty_) {
                    ComputeBox(tree_[s]);
                    if (tree_[s].collider) tree_[s].collider->queued_ = false;
                }
                RefitAll();
            } else {
                for (uint32_t s : dirty_) {
                    ComputeBox(tree_[s]);
                    if (tree_[s].collider) tree_[s].collider->queued_ = false;
                    RefitLeaf(leafOf_[s]);
                }
            }
            dirty_.clear();
            if (crowdedLeaf_ || leafArea_ > leafAreaBuilt_ * 1.5 + 1.0) Rebuild();
        }
        if (pendingDirty_) {
            for (Entry& e : pending_) ComputeBox(e);
            pendingDirty_ = false;
        }
    }
    if (boundsDirty_) {
        float lo[3], hi[3];
        SetEmpty(lo, hi);
        if (!nodes_.empty()) Grow(lo, hi, nodes_[0].lo, nodes_[0].hi);
        for (const Entry& e : pending_) Grow(lo, hi, e.lo, e.hi);
        std::memcpy(worldLo_, lo, sizeof lo);  // local for now; mapped below
        std::memcpy(worldHi_, hi, sizeof hi);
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
    std::vector<Entry> items;
    if (tree_.empty()) {
        // the first build (a model just made): its members all wait in the loose list
        items.swap(pending_);
        for (Entry& e : items) {
            e.collider->queued_ = false;
            ComputeBox(e);
        }
        std::vector<uint32_t>().swap(dirty_);
        parked_.shrink_to_fit();
        BuildTree(items);
        pendingDirty_ = false;
        boundsDirty_ = true;
        return;
    }
    items.reserve(tree_.size() + pending_.size());
    for (const Entry& e : tree_) {
        Collider* c = e.collider;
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
    std::vector<uint32_t>().swap(dirty_);
    parked_.shrink_to_fit();
    for (Entry& e : items) {
        e.collider->queued_ = false;
        ComputeBox(e);
    }
    BuildTree(items);
    pendingDirty_ = false;
    boundsDirty_ = true;
}

namespace {

struct Box3 : physics_detail::BuildBox {
    void Empty() { SetEmpty(lo, hi); }
    void Grow(const float* plo, const float* phi) { engine::Grow(lo, hi, plo, phi); }
    void Grow(const float* p) { Grow(p, p); }
    void Grow(const Box3& b) { Grow(b.lo, b.hi); }
    float HalfArea() const { return engine::HalfArea(lo, hi); }
};

}  // namespace

// A build puts the members' entries in leaf order into tree_ and makes the nodes over them.
// Empty boxes (members with no shape right now) sit in one leaf beside the rest. Large groups are
// built along a Morton curve (BuildMorton), smaller ones with binned surface-area splits over a
// compact copy of the boxes that is partitioned in place (BuildBinned).
void ColliderGroup::BuildTree(std::vector<Entry>& items) {
    ++builds_;
    const uint32_t n = uint32_t(items.size());
    nodes_.clear();
    parentOf_.clear();
    holes_ = 0;
    leafArea_ = leafAreaBuilt_ = 0;
    crowdedLeaf_ = false;
    if (n == 0) {
        std::vector<Entry>().swap(tree_);
        std::vector<Node>().swap(nodes_);
        std::vector<uint32_t>().swap(parentOf_);
        std::vector<uint32_t>().swap(leafOf_);
        return;
    }
    auto valid = [](const Entry& e) {
        return e.lo[0] <= e.hi[0] && e.lo[1] <= e.hi[1] && e.lo[2] <= e.hi[2] &&
               std::isfinite(e.lo[0] + e.hi[0] + e.lo[1] + e.hi[1] + e.lo[2] + e.hi[2]);
    };
    // no shape, or one without a finite centre: kept aside
    std::vector<uint32_t> empties;
    Box3 rootBox, rootCent;
    rootBox.Empty();
    rootCent.Empty();
    for (uint32_t i = 0; i < n; ++i) {
        const Entry& e = items[i];
        if (!valid(e)) {
            empties.push_back(i);
            continue;
        }
        rootBox.Grow(e.lo, e.hi);
        float c[3] = {e.lo[0] + e.hi[0], e.lo[1] + e.hi[1], e.lo[2] + e.hi[2]};
        rootCent.Grow(c);
    }
    const uint32_t m = n - uint32_t(empties.size());
    const bool morton = m >= kMortonMin;
    leafLimit_ = morton ? kMortonLeaf : kMaxLeaf;
    nodes_.reserve((morton ? m : m / 2) + 8);
    parentOf_.reserve((morton ? m : m / 2) + 8);
    nodes_.push_back(Node{});
    parentOf_.push_back(kNone);
    uint32_t treeRoot = 0;
    if (m == 0) {
        // Nothing but empties: the root is their leaf (a leaf always has members).
        SetEmpty(nodes_[0].lo, nodes_[0].hi);
        nodes_[0].index = 0;
        nodes_[0].count = n;
    } else if (!empties.empty()) {
        // Root: the built part on the left, the empties' leaf on the right.
        nodes_[0].index = 1;
        nodes_[0].count = 0;
        nodes_.push_back(Node{});
        nodes_.push_back(Node{});
        parentOf_.push_back(0);
        parentOf_.push_back(0);
        treeRoot = 1;
        Node& el = nodes_[2];
        SetEmpty(el.lo, el.hi);
        el.index = m;
        el.count = uint32_t(empties.size());
    }
    std::vector<Entry> ordered;
    if (morton) {
        BuildMorton(items, empties, rootCent, treeRoot);  // puts the entries in leaf order in place
        ordered.swap(items);
    } else if (m > 0) {
        ordered.reserve(n);
        std::vector<Prim> prims;
        prims.reserve(m);
        for (uint32_t i = 0, k = 0; i < n; ++i) {
            if (k < empties.size() && empties[k] == i) {
                ++k;
                continue;
            }
            const Entry& e = items[i];
            prims.push_back(Prim{{e.lo[0], e.lo[1], e.lo[2]}, {e.hi[0], e.hi[1], e.hi[2]}, i});
        }
        BuildBinned(prims, rootBox, rootCent, treeRoot);
        for (uint32_t i = 0; i < m; ++i) ordered.push_back(items[prims[i].entry]);
    }
    if (!morton) {
        // Entries in leaf order: the built part, then the empties.
        ordered.reserve(n);
        for (uint32_t k : empties) ordered.push_back(items[k]);
    }
    std::vector<Entry>().swap(items);
    tree_ = std::move(ordered);
    if (tree_.capacity() > tree_.size() + tree_.size() / 4) tree_.shrink_to_fit();  // a list that grew by doubling
    for (uint32_t i = 0; i < n; ++i) {
        tree_[i].collider->place_ = Collider::Place::Tree;
        tree_[i].collider->slot_ = i;
    }
    if (treeRoot == 1) {
        std::memcpy(nodes_[0].lo, nodes_[1].lo, sizeof nodes_[0].lo);
        std::memcpy(nodes_[0].hi, nodes_[1].hi, sizeof nodes_[0].hi);
    }
    leafOf_.assign(n, 0);
    for (uint32_t k = 0; k < nodes_.size(); ++k) {
        const Node& nd = nodes_[k];
        if (nd.count == 0) continue;
        for (uint32_t i = nd.index; i < nd.index + nd.count; ++i) leafOf_[i] = k;
        leafArea_ += HalfArea(nd.lo, nd.hi);
    }
    leafAreaBuilt_ = leafArea_;
    nodes_.shrink_to_fit();
    parentOf_.shrink_to_fit();
}

// Large groups (a voxel model's thousands of cubes): the boxes sorted along a Morton curve of
// their centres, every range split where its codes first differ (equal codes: in half), bounds
// filled in from the leaves up. Linear in the member count, and on a grid of equal cubes as good
// a hierarchy as the binned build. The entries are put in leaf order in place (the empties last,
// in their order), so that a model's build needs no second copy of them.
void ColliderGroup::BuildMorton(std::vector<Entry>& items, const std::vector<uint32_t>& empties,
                                const physics_detail::BuildBox& cent, uint32_t treeRoot) {
    const uint32_t n = uint32_t(items.size());
    const uint32_t m = n - uint32_t(empties.size());
    // 10 bits per axis over the box of the centres
    float scale[3];
    for (int a = 0; a < 3; ++a) {
        const float ext = cent.hi[a] - cent.lo[a];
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
    // key: code << 32 | entry; the empties get a code above every real one, so they sort last
    constexpr uint32_t kEmptyCode = 1u << 30;
    std::vector<uint64_t> keys(n), tmp(n);
    for (uint32_t i = 0, k = 0; i < n; ++i) {
        uint32_t code = kEmptyCode;
        if (k < empties.size() && empties[k] == i) {
            ++k;
        } else {
            const Entry& e = items[i];
            uint32_t q[3];
            for (int a = 0; a < 3; ++a) {
                const float f = (e.lo[a] + e.hi[a] - cent.lo[a]) * scale[a];
                q[a] = uint32_t(std::clamp(f, 0.0f, 1023.0f));
            }
            code = (spread(q[0]) << 2) | (spread(q[1]) << 1) | spread(q[2]);
        }
        keys[i] = (uint64_t(code) << 32) | i;
    }
    // radix sort on the 31 code bits, 3 passes of 11; stable, so equal codes keep their order
    for (int pass = 0; pass < 3; ++pass) {
        const int shift = 32 + pass * 11;
        std::vector<uint32_t> counts(2049, 0);
        for (uint32_t i = 0; i < n; ++i) ++counts[((keys[i] >> shift) & 2047u) + 1];
        for (int b = 0; b < 2048; ++b) counts[size_t(b) + 1] += counts[size_t(b)];
        for (uint32_t i = 0; i < n; ++i) tmp[counts[(keys[i] >> shift) & 2047u]++] = keys[i];
        keys.swap(tmp);
    }
    std::vector<uint64_t>().swap(tmp);
    // entry i takes the one at keys[i]'s index: followed cycle by cycle, a done place marked by
    // pointing at itself
    for (uint32_t i = 0; i < n; ++i) {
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
    const Entry* sorted = items.data();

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
            nodes_[r.node].index = r.begin;
            nodes_[r.node].count = count;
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
        const uint32_t left = uint32_t(nodes_.size());
        nodes_[r.node].index = left;
        nodes_[r.node].count = 0;
        nodes_.push_back(Node{});
        nodes_.push_back(Node{});
        parentOf_.push_back(r.node);
        parentOf_.push_back(r.node);
        stack.push_back({left + 1, mid, r.end});
        stack.push_back({left, r.begin, mid});
    }
    // children come after their parents: bounds from the last node back to the root
    for (size_t k = nodes_.size(); k-- > treeRoot;) {
        Node& nd = nodes_[k];
        if (treeRoot == 1 && k == 2) continue;  // the empties' leaf keeps its empty box
        SetEmpty(nd.lo, nd.hi);
        if (nd.count > 0) {
            for (uint32_t i = nd.index; i < nd.index + nd.count; ++i) Grow(nd.lo, nd.hi, sorted[i].lo, sorted[i].hi);
        } else {
            Grow(nd.lo, nd.hi, nodes_[nd.index].lo, nodes_[nd.index].hi);
            Grow(nd.lo, nd.hi, nodes_[nd.index + 1].lo, nodes_[nd.index + 1].hi);
        }
    }
}

// Smaller groups: top-down binned surface-area splits.
void ColliderGroup::BuildBinned(std::vector<Prim>& prims, const physics_detail::BuildBox& rootBoxIn,
                                const physics_detail::BuildBox& rootCentIn, uint32_t treeRoot) {
    const uint32_t m = uint32_t(prims.size());
    Box3 rootBox, rootCent;
    static_cast<physics_detail::BuildBox&>(rootBox) = rootBoxIn;
    static_cast<physics_detail::BuildBox&>(rootCent) = rootCentIn;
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
    if (m > 0) tasks.push_back({treeRoot, 0, m, 0, rootBox, rootCent});
    struct Bin { Box3 box, cent; uint32_t count; };
    constexpr float kTraversalCost = 2.0f;  // one node step against one box test
    while (!tasks.empty()) {
        Task task = tasks.back();
        tasks.pop_back();
        Node& node = nodes_[task.node];
        std::memcpy(node.lo, task.box.lo, sizeof node.lo);
        std::memcpy(node.hi, task.box.hi, sizeof node.hi);
        const uint32_t count = task.end - task.begin;
        auto makeLeaf = [&] {
            Node& nd = nodes_[task.node];
            nd.index = task.begin;
            nd.count = count;
        };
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
            if (count <= kMaxLeaf) { makeLeaf(); continue; }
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
        uint32_t left = uint32_t(nodes_.size());
        nodes_[task.node].index = left;
        nodes_[task.node].count = 0;
        nodes_.push_back(Node{});
        nodes_.push_back(Node{});
        parentOf_.push_back(task.node);
        parentOf_.push_back(task.node);
        tasks.push_back({left + 1, mid, task.end, task.depth + 1, rbox, rcent});
        tasks.push_back({left, task.begin, mid, task.depth + 1, lbox, lcent});
    }
}

void ColliderGroup::RefitLeaf(uint32_t leaf) {
    Node& nd = nodes_[leaf];
    float lo[3], hi[3];
    SetEmpty(lo, hi);
    for (uint32_t i = nd.index; i < nd.index + nd.count; ++i) Grow(lo, hi, tree_[i].lo, tree_[i].hi);
    leafArea_ += double(HalfArea(lo, hi)) - double(HalfArea(nd.lo, nd.hi));
    // The leaf of members that had no shape at the build may hold many; once they have one
    // it wants to be split.
    if (nd.count > leafLimit_ && lo[0] <= hi[0]) crowdedLeaf_ = true;
    uint32_t at = leaf;
    while (true) {
        Node& node = nodes_[at];
        if (std::memcmp(node.lo, lo, sizeof lo) == 0 && std::memcmp(node.hi, hi, sizeof hi) == 0) return;
        std::memcpy(node.lo, lo, sizeof lo);
        std::memcpy(node.hi, hi, sizeof hi);
        at = parentOf_[at];
        if (at == kNone) return;
        const Node& a = nodes_[nodes_[at].index];
        const Node& b = nodes_[nodes_[at].index + 1];
        std::memcpy(lo, a.lo, sizeof lo);
        std::memcpy(hi, a.hi, sizeof hi);
        Grow(lo, hi, b.lo, b.hi);
    }
}

void ColliderGroup::RefitAll() {
    leafArea_ = 0;
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& nd = nodes_[i];
        SetEmpty(nd.lo, nd.hi);
        if (nd.count > 0) {
            for (uint32_t k = nd.index; k < nd.index + nd.count; ++k) Grow(nd.lo, nd.hi, tree_[k].lo, tree_[k].hi);
            leafArea_ += HalfArea(nd.lo, nd.hi);
            if (nd.count > leafLimit_ && nd.lo[0] <= nd.hi[0]) crowdedLeaf_ = true;
        } else {
            Grow(nd.lo, nd.hi, nodes_[nd.index].lo, nodes_[nd.index].hi);
            Grow(nd.lo, nd.hi, nodes_[nd.index + 1].lo, nodes_[nd.index + 1].hi);
        }
    }
}

// ---- queries ----

void ColliderGroup::MakeRay(const Ray& worldRay, GroupRay& r) const {
    Vector3 o = toLocal_.MultiplyPoint3x4(worldRay.origin);
    Vector3 d = toLocal_.MultiplyVector(worldRay.direction);
    for (int a = 0; a < 3; ++a) {
        r.o[a] = o[a];
        r.d[a] = d[a];
        // A zero component becomes a tiny one: the slab maths then never meets 0·∞.
        float dd = std::fabs(d[a]) < 1e-30f ? std::copysign(1e-30f, d[a]) : d[a];
        r.inv[a] = 1.0f / dd;
        r.nearOff[a] = r.inv[a] >= 0 ? 0 : 3;
    }
}

template <typename Sink>
void ColliderGroup::Traverse(const GroupRay& r, const Filter& f, Sink& sink) const {
    if (!nodes_.empty()) {
        struct Item { uint32_t node; float t; };
        Item stack[kStackSize];
        int sp = 0;
        float t;
        if (SlabHit(nodes_[0].lo, r, sink.limit(), t)) stack[sp++] = {0, t};
        while (sp > 0) {
            Item it = stack[--sp];
            if (it.t > sink.limit()) continue;
            const Node* nd = &nodes_[it.node];
            while (true) {
                if (nd->count > 0) {
                    for (uint32_t i = nd->index; i < nd->index + nd->count; ++i) TestEntry(tree_[i], r, f, sink);
                    break;
                }
                const Node* a = &nodes_[nd->index];
                const Node* b = a + 1;
                float ta, tb;
                bool ha = SlabHit(a->lo, r, sink.limit(), ta);
                bool hb = SlabHit(b->lo, r, sink.limit(), tb);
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
    for (const Entry& e : pending_) TestEntry(e, r, f, sink);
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

bool ColliderGroup::IsExact(const Collider* c) { return c->exact_; }

bool ColliderGroup::AwaitsFirstBuild() const {
    return tree_.empty() && pending_.size() > MaxPending(0);
}

size_t ColliderGroup::MemoryBytes() const {
    return sizeof(*this) + tree_.capacity() * sizeof(Entry) + nodes_.capacity() * sizeof(Node) +
           leafOf_.capacity() * sizeof(uint32_t) + parentOf_.capacity() * sizeof(uint32_t) +
           pending_.capacity() * sizeof(Entry) + parked_.capacity() * sizeof(Collider*) +
           dirty_.capacity() * sizeof(uint32_t) + links_.capacity() * (sizeof(void*) + sizeof(AncestorLink));
}

}  // namespace engine
