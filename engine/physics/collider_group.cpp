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

namespace {

constexpr uint32_t kNone = 0xffffffffu;
constexpr uint32_t kMaxLeaf = 4;
constexpr int kBins = 12;
constexpr int kStackSize = 128;
constexpr int kMedianDepth = 64;  // below this depth splits halve the count, which bounds the depth

void SetEmpty(float* lo, float* hi) {
    for (int i = 0; i < 3; ++i) { lo[i] = INFINITY; hi[i] = -INFINITY; }
}

void Grow(float* lo, float* hi, const float* blo, const float* bhi) {
    for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], blo[i]);
        hi[i] = std::max(hi[i], bhi[i]);
    }
}

float HalfArea(const float* lo, const float* hi) {
    float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
    if (!(x >= 0 && y >= 0 && z >= 0)) return 0;
    return x * y + y * z + z * x;
}

float Centroid(const Entry& e, int axis) {
    float c = (e.lo[axis] + e.hi[axis]) * 0.5f;
    return std::isfinite(c) ? c : 0.0f;  // empty boxes sort anywhere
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
        if (c->listening_) c->transform().RemoveListener(c);
        c->listening_ = false;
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
    const size_t maxPending = std::clamp<size_t>(n / 256, 16, 64);
    if (pending_.size() > maxPending || (n > 0 && holes_ * 2 > n) || refits_ > 2 * n + 1024) {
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
            refits_ += dirty_.size();
            dirty_.clear();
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

void ColliderGroup::BuildTree(std::vector<Entry>& items) {
    ++builds_;
    tree_ = std::move(items);
    tree_.shrink_to_fit();
    const uint32_t n = uint32_t(tree_.size());
    nodes_.clear();
    parentOf_.clear();
    leafOf_.assign(n, 0);
    holes_ = 0;
    refits_ = 0;
    if (n == 0) {
        tree_.shrink_to_fit();
        nodes_.shrink_to_fit();
        return;
    }
    nodes_.reserve(n / 2 + 8);
    parentOf_.reserve(n / 2 + 8);
    nodes_.push_back(Node{});
    parentOf_.push_back(kNone);
    struct Task { uint32_t node, begin, end, depth; };
    std::vector<Task> tasks{{0, 0, n, 0}};
    struct Bin { float lo[3], hi[3]; uint32_t count; };
    while (!tasks.empty()) {
        Task task = tasks.back();
        tasks.pop_back();
        float lo[3], hi[3], clo[3], chi[3];
        SetEmpty(lo, hi);
        SetEmpty(clo, chi);
        for (uint32_t i = task.begin; i < task.end; ++i) {
            const Entry& e = tree_[i];
            Grow(lo, hi, e.lo, e.hi);
            for (int a = 0; a < 3; ++a) {
                float c = Centroid(e, a);
                clo[a] = std::min(clo[a], c);
                chi[a] = std::max(chi[a], c);
            }
        }
        Node& node = nodes_[task.node];
        std::memcpy(node.lo, lo, sizeof lo);
        std::memcpy(node.hi, hi, sizeof hi);
        const uint32_t count = task.end - task.begin;
        auto makeLeaf = [&] {
            Node& nd = nodes_[task.node];
            nd.index = task.begin;
            nd.count = count;
            for (uint32_t i = task.begin; i < task.end; ++i) leafOf_[i] = task.node;
        };
        if (count <= 1) { makeLeaf(); continue; }
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (chi[a] - clo[a] > chi[axis] - clo[axis]) axis = a;
        float extent = chi[axis] - clo[axis];
        uint32_t mid = task.begin;
        if (extent <= 0.0f) {
            if (count <= kMaxLeaf) { makeLeaf(); continue; }
            mid = task.begin + count / 2;  // all centres coincide: any halving will do
        } else if (task.depth >= kMedianDepth) {
            mid = task.begin + count / 2;
            std::nth_element(tree_.begin() + task.begin, tree_.begin() + mid, tree_.begin() + task.end,
                             [axis](const Entry& a, const Entry& b) { return Centroid(a, axis) < Centroid(b, axis); });
        } else {
            Bin bins[kBins];
            for (Bin& b : bins) { SetEmpty(b.lo, b.hi); b.count = 0; }
            const float scale = float(kBins) / extent;
            auto binOf = [&](const Entry& e) {
                int b = int((Centroid(e, axis) - clo[axis]) * scale);
                return std::clamp(b, 0, kBins - 1);
            };
            for (uint32_t i = task.begin; i < task.end; ++i) {
                Bin& b = bins[binOf(tree_[i])];
                Grow(b.lo, b.hi, tree_[i].lo, tree_[i].hi);
                ++b.count;
            }
            float rightArea[kBins];
            uint32_t rightCount[kBins];
            float rlo[3], rhi[3];
            SetEmpty(rlo, rhi);
            uint32_t rc = 0;
            for (int i = kBins - 1; i > 0; --i) {
                Grow(rlo, rhi, bins[i].lo, bins[i].hi);
                rc += bins[i].count;
                rightArea[i] = HalfArea(rlo, rhi);
                rightCount[i] = rc;
            }
            float llo[3], lhi[3];
            SetEmpty(llo, lhi);
            uint32_t lc = 0;
            float bestCost = INFINITY;
            int bestSplit = -1;
            for (int i = 1; i < kBins; ++i) {
                Grow(llo, lhi, bins[i - 1].lo, bins[i - 1].hi);
                lc += bins[i - 1].count;
                if (lc == 0 || rightCount[i] == 0) continue;
                float cost = HalfArea(llo, lhi) * float(lc) + rightArea[i] * float(rightCount[i]);
                if (cost < bestCost) { bestCost = cost; bestSplit = i; }
            }
            float area = HalfArea(lo, hi);
            // Cost of a leaf against a split (one traversal step plus the two halves).
            if (count <= kMaxLeaf && (bestSplit < 0 || area * float(count) <= area + bestCost)) {
                makeLeaf();
                continue;
            }
            if (bestSplit > 0) {
                auto it = std::partition(tree_.begin() + task.begin, tree_.begin() + task.end,
                                         [&](const Entry& e) { return binOf(e) < bestSplit; });
                mid = uint32_t(it - tree_.begin());
            }
            if (mid == task.begin || mid == task.end) {
                mid = task.begin + count / 2;
                std::nth_element(tree_.begin() + task.begin, tree_.begin() + mid, tree_.begin() + task.end,
                                 [axis](const Entry& a, const Entry& b) { return Centroid(a, axis) < Centroid(b, axis); });
            }
        }
        uint32_t left = uint32_t(nodes_.size());
        nodes_[task.node].index = left;
        nodes_[task.node].count = 0;
        nodes_.push_back(Node{});
        nodes_.push_back(Node{});
        parentOf_.push_back(task.node);
        parentOf_.push_back(task.node);
        tasks.push_back({left + 1, mid, task.end, task.depth + 1});
        tasks.push_back({left, task.begin, mid, task.depth + 1});
    }
    for (uint32_t i = 0; i < n; ++i) {
        tree_[i].collider->place_ = Collider::Place::Tree;
        tree_[i].collider->slot_ = i;
    }
    nodes_.shrink_to_fit();
    parentOf_.shrink_to_fit();
}

void ColliderGroup::RefitLeaf(uint32_t leaf) {
    Node& nd = nodes_[leaf];
    float lo[3], hi[3];
    SetEmpty(lo, hi);
    for (uint32_t i = nd.index; i < nd.index + nd.count; ++i) Grow(lo, hi, tree_[i].lo, tree_[i].hi);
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
    for (size_t i = nodes_.size(); i-- > 0;) {
        Node& nd = nodes_[i];
        SetEmpty(nd.lo, nd.hi);
        if (nd.count > 0) {
            for (uint32_t k = nd.index; k < nd.index + nd.count; ++k) Grow(nd.lo, nd.hi, tree_[k].lo, tree_[k].hi);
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

size_t ColliderGroup::MemoryBytes() const {
    return sizeof(*this) + tree_.capacity() * sizeof(Entry) + nodes_.capacity() * sizeof(Node) +
           leafOf_.capacity() * sizeof(uint32_t) + parentOf_.capacity() * sizeof(uint32_t) +
           pending_.capacity() * sizeof(Entry) + parked_.capacity() * sizeof(Collider*) +
           dirty_.capacity() * sizeof(uint32_t) + links_.capacity() * (sizeof(void*) + sizeof(AncestorLink));
}

}  // namespace engine
