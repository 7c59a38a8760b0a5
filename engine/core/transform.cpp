#include "engine/core/transform.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/object_pool.h"
#include "engine/core/runtime_state.h"
#include "engine/core/scene_epoch.h"

namespace engine {

// Name → children, for parents with many children: an open-addressing table with one slot per
// distinct name (linear probing on the name's hash). A slot is five bytes: a tag byte (0 empty,
// 1 removed; otherwise bits 0..6, 2..127, come from the name's hash, so that most probes that
// are not the name end without reading a name, and bit 7 tells that further children of the
// same name wait in a side list) and the first child that came with the name, as the object
// pool's four-byte handle of its cell. Slots come in groups of four, the four tags first, so a
// probe reads one group. Kept up to date as children come, go and are renamed; among children
// of one name the first in sibling order wins.
struct Transform::ChildIndex {
    static constexpr uint8_t kEmpty = 0, kRemoved = 1;
    static constexpr uint8_t kOthersBit = 0x80, kTagMask = 0x7f;
    struct Group {
        uint8_t tags[4] = {kEmpty, kEmpty, kEmpty, kEmpty};
        uint32_t cells[4] = {};
    };
    static_assert(sizeof(Group) == 20, "five bytes a slot");
    std::vector<Group> groups;
    std::unordered_map<Transform*, std::vector<Transform*>> others;  // by the slot's child
    size_t used = 0;  // live slots
    size_t removed = 0;

    size_t SlotCount() const { return groups.size() * 4; }
    uint8_t& Tag(size_t i) { return groups[i >> 2].tags[i & 3]; }
    uint32_t& Cell(size_t i) { return groups[i >> 2].cells[i & 3]; }
    // (every Transform is inside its GameObject, which lives in a pool cell)
    static uint32_t CellOf(const Transform* child) { return ObjectPool::CellHandle(child); }
    static Transform* ChildOf(uint32_t cell) { return static_cast<Transform*>(ObjectPool::CellAt(cell)); }
    Transform* ChildAt(size_t i) { return ChildOf(Cell(i)); }
    // A name's slot comes from the high bits of its hash (see Home), its tag from the low ones.
    static uint8_t TagOf(uint32_t h) {
        const uint8_t t = uint8_t(h & kTagMask);
        return t < 2 ? uint8_t(t + 2) : t;
    }
    static bool Live(uint8_t tag) { return tag > kRemoved; }

    // Eight bytes at a time, then mixed.
    static uint32_t Hash(std::string_view s) {
        uint64_t h = 0x9e3779b97f4a7c15ull ^ uint64_t(s.size());
        const char* p = s.data();
        size_t n = s.size();
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            h = (h ^ w) * 0xbf58476d1ce4e5b9ull;
            h ^= h >> 31;
        }
        if (n > 0) {
            uint64_t w = 0;
            std::memcpy(&w, p, n);
            h = (h ^ w) * 0x94d049bb133111ebull;
            h ^= h >> 29;
        }
        h *= 0xd6e8feb86659fd93ull;
        h ^= h >> 32;
        return uint32_t(h);
    }
    // A name that a pattern spells hashes by its numbers, as text or not (see ObjectName::key).
    static uint32_t HashKey(uint64_t key) {
        key = (key ^ (key >> 31)) * 0xbf58476d1ce4e5b9ull;
        key = (key ^ (key >> 29)) * 0x94d049bb133111ebull;
        return uint32_t(key ^ (key >> 32));
    }
    static uint32_t HashName(std::string_view name) {
        const uint64_t key = ObjectName::KeyOf(name);
        return key ? HashKey(key) : Hash(name);
    }
    static uint32_t HashOf(const Transform* t) {
        const ObjectName& name = t->gameObject().name();
        if (const uint64_t key = name.key()) return HashKey(key);
        ObjectName::Buffer buf;
        return HashName(name.Text(buf));
    }

    static constexpr size_t kNone = ~size_t(0);
    // The first slot a hash probes: the table need not have a power-of-two size.
    size_t Home(uint32_t h) const { return size_t((uint64_t(h) * uint64_t(SlotCount())) >> 32); }
    size_t Next(size_t i) const { return i + 1 == SlotCount() ? 0 : i + 1; }
    // Room for `want` names at a load of at most four fifths.
    void Grow(size_t want) {
        const size_t cap = std::max<size_t>(64, want + want / 4 + 1);
        std::vector<Group> old = std::move(groups);
        groups.assign((cap + 3) / 4, Group{});
        used = removed = 0;
        for (const Group& g : old)
            for (int k = 0; k < 4; ++k)
                if (Live(g.tags[k])) PutSlot(g.tags[k], g.cells[k], HashOf(ChildOf(g.cells[k])));
    }
    void PutSlot(uint8_t tag, uint32_t cell, uint32_t h) {
        for (size_t i = Home(h);; i = Next(i)) {
            uint8_t& t = Tag(i);
            if (!Live(t)) {
                if (t == kRemoved) --removed;
                t = tag;
                Cell(i) = cell;
                ++used;
                return;
            }
        }
    }
    // The live slot whose child's name `same` accepts, or kNone.
    template <typename Same>
    size_t FindSlot(uint32_t h, const Same& same) {
        if (groups.empty()) return kNone;
        const uint8_t tag = TagOf(h);
        for (size_t i = Home(h);; i = Next(i)) {
            const uint8_t t = Tag(i);
            if (t == kEmpty) return kNone;
            if ((t & kTagMask) == tag && same(ChildAt(i)->gameObject().name())) return i;
        }
    }
    // The live slot holding the text `name`: names a pattern spells compare by their numbers.
    size_t FindSlot(std::string_view name, uint32_t h) {
        const uint64_t key = ObjectName::KeyOf(name);
        return FindSlot(h, [&](const ObjectName& n) { return n.Matches(name, key); });
    }
    void Add(Transform* child) { Add(HashOf(child), child); }
    void Add(uint32_t h, Transform* child) {
        const ObjectName& name = child->gameObject().name();
        if (const size_t s = FindSlot(h, [&](const ObjectName& n) { return n == name; }); s != kNone) {
            others[ChildAt(s)].push_back(child);
            Tag(s) |= kOthersBit;
            return;
        }
        if ((used + removed + 1) * 5 > SlotCount() * 4) Grow(2 * (used + 1));
        PutSlot(TagOf(h), CellOf(child), h);
    }
    // All children at once (the first lookup of a large parent).
    void Build(const std::vector<Transform*>& children) {
        const size_t n = children.size();
        std::vector<uint32_t> hashes(n);
        for (size_t i = 0; i < n; ++i) hashes[i] = HashOf(children[i]);
        Grow(n);
        constexpr size_t kAhead = 16;  // the slots of later children are fetched while this one goes in
        for (size_t i = 0; i < n; ++i) {
            if (i + kAhead < n) __builtin_prefetch(&groups[Home(hashes[i + kAhead]) >> 2]);
            Add(hashes[i], children[i]);
        }
    }
    void Remove(std::string_view name, Transform* child) {
        const uint32_t h = HashName(name);
        const size_t s = FindSlot(name, h);
        if (s == kNone) return;
        Transform* first = ChildAt(s);
        if (Tag(s) & kOthersBit) {
            auto it = others.find(first);
            if (it == others.end()) {
                Tag(s) &= uint8_t(~kOthersBit);
            } else {
                std::vector<Transform*>& list = it->second;
                if (first == child) {
                    Transform* next = list.back();
                    list.pop_back();
                    auto node = others.extract(it);
                    Cell(s) = CellOf(next);
                    Tag(s) = TagOf(h);
                    if (!node.mapped().empty()) {
                        node.key() = next;
                        others.insert(std::move(node));
                        Tag(s) |= kOthersBit;
                    }
                } else {
                    list.erase(std::remove(list.begin(), list.end(), child), list.end());
                    if (list.empty()) {
                        others.erase(it);
                        Tag(s) &= uint8_t(~kOthersBit);
                    }
                }
                return;
            }
        }
        if (first != child) return;
        Tag(s) = kRemoved;
        --used;
        ++removed;
    }
    Transform* Find(std::string_view name) {
        const size_t s = FindSlot(name, HashName(name));
        if (s == kNone) return nullptr;
        Transform* best = ChildAt(s);
        if (Tag(s) & kOthersBit)
            if (auto it = others.find(best); it != others.end())
                for (Transform* t : it->second)
                    if (t->siblingIndex_ < best->siblingIndex_) best = t;
        return best;
    }
};

namespace {
constexpr size_t kIndexThreshold = 16;
}

namespace {
// The first listener of each transform that has any (few have: most changes are followed by
// the object's own components).
std::unordered_map<const Transform*, TransformListener*>& ListenerHeads() {
    static auto* heads = new std::unordered_map<const Transform*, TransformListener*>();
    return *heads;
}
}  // namespace

Transform::Transform([[maybe_unused]] GameObject& owner) {}
Transform::~Transform() {
    if (hasListeners_) ListenerHeads().erase(this);
}
Transform::Extras::~Extras() = default;

const std::vector<Transform*>& Transform::NoChildren() {
    static const std::vector<Transform*> none;
    return none;
}

std::vector<Transform*>& Transform::KidList() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return extras_->list;
}

void Transform::NotifyChanged(bool moved) {
    hasChanged = true;
    if (moved) scene_epoch::Bump();
    // by index: a component told may add components to the object
    const ComponentList& comps = gameObject().components_;
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->hooks_ & detail::kTransformChanged) c->OnTransformChanged();
    }
    if (!hasListeners_) return;
    auto& heads = ListenerHeads();
    auto it = heads.find(this);
    // the next listener is read first, so a listener may remove itself while it is told
    for (TransformListener* l = it == heads.end() ? nullptr : it->second; l;) {
        TransformListener* next = l->nextListener_;
        l->OnTransformChanged(*this);
        l = next;
    }
}

void Transform::AddListener(TransformListener* l) {
    TransformListener*& head = ListenerHeads()[this];
    l->nextListener_ = head;
    head = l;
    hasListeners_ = true;
}

void Transform::RemoveListener(TransformListener* l) {
    if (!hasListeners_) return;
    auto& heads = ListenerHeads();
    auto it = heads.find(this);
    if (it == heads.end()) return;
    for (TransformListener** p = &it->second; *p; p = &(*p)->nextListener_) {
        if (*p == l) {
            *p = l->nextListener_;
            l->nextListener_ = nullptr;
            break;
        }
    }
    if (!it->second) {
        heads.erase(it);
        hasListeners_ = false;
    }
}

void Transform::SetLocalPosition(const Vector3& p) {
    const bool moved = !(p == localPosition_);
    localPosition_ = p;
    NotifyChanged(moved);
}
void Transform::StoreRotationAndScale(const Quaternion& rotation, const Vector3& scale) {
    if (rotation == kNoRotation && scale == kUnitScale) {
        if (!extras_) return;
        extras_->rotation = rotation;
        extras_->scale = scale;
        if (extras_->list.empty() && !extras_->index) extras_.reset();
        return;
    }
    if (!extras_) extras_ = std::make_unique<Extras>();
    extras_->rotation = rotation;
    extras_->scale = scale;
}

void Transform::SetLocalRotation(const Quaternion& q) {
    const Quaternion rotation = q.normalized();
    const bool moved = !(rotation == localRotation());
    StoreRotationAndScale(rotation, localScale());
    NotifyChanged(moved);
}
void Transform::SetLocalScale(const Vector3& s) {
    const bool moved = !(s == localScale());
    StoreRotationAndScale(localRotation(), s);
    NotifyChanged(moved);
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    const Quaternion rotation = q.normalized();
    const bool moved = !(p == localPosition_) || !(rotation == localRotation());
    localPosition_ = p;
    StoreRotationAndScale(rotation, localScale());
    NotifyChanged(moved);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = localMatrix();
    for (const Transform* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Vector3 Transform::position() const {
    Vector3 p = localPosition_;
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->localPosition_ + t->localRotation() * Vector3::Scale(t->localScale(), p);
    return p;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation();
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation() * q;
    return q;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale();
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(t->localScale(), s);
    return s;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quaternion& q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetLocalPositionAndRotation(parent_ ? parent_->InverseTransformPoint(p) : p,
                                parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

void Transform::Translate(const Vector3& d, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(d) : d));
}

void Transform::Rotate(const Vector3& eulers, Space space) {
    Quaternion r = Quaternion::Euler(eulers);
    if (space == Space::Self) SetLocalRotation(localRotation() * r);
    else SetRotation(r * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    if (space == Space::Self) SetLocalRotation(localRotation() * r);
    else SetRotation(r * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    Vector3 p = point + r * (position() - point);
    SetPositionAndRotation(p, r * rotation());
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

void Transform::ReserveChildren(int count) {
    if (count > 0) KidList().reserve(size_t(count));
}

void Transform::Renumber(size_t from) {
    if (!extras_) return;
    std::vector<Transform*>& list = extras_->list;
    for (size_t i = from; i < list.size(); ++i) list[i]->siblingIndex_ = int(i);
}

void Transform::IndexAdd(Transform* child) {
    if (extras_ && extras_->index) extras_->index->Add(child);
}

void Transform::IndexRemove(Transform* child, std::string_view name) {
    if (extras_ && extras_->index) extras_->index->Remove(name, child);
}

void Transform::InsertChild(Transform* child, size_t at) {
    std::vector<Transform*>& list = KidList();
    at = std::min(at, list.size());
    // a large parent (a model root) grows by an eighth, not by doubling
    if (list.size() == list.capacity() && list.size() >= 1024) list.reserve(list.size() + list.size() / 8);
    if (at == list.size()) list.push_back(child);
    else list.insert(list.begin() + std::ptrdiff_t(at), child);
    Renumber(at);
    child->parent_ = this;
    IndexAdd(child);  // once the index exists (see FindChild)
}

void Transform::RemoveChild(Transform* child) {
    size_t at = size_t(child->siblingIndex_);
    if (!extras_) return;
    std::vector<Transform*>& list = extras_->list;
    if (at >= list.size() || list[at] != child) {
        auto it = std::find(list.begin(), list.end(), child);
        if (it == list.end()) return;
        at = size_t(it - list.begin());
    }
    list.erase(list.begin() + std::ptrdiff_t(at));
    Renumber(at);
    ObjectName::Buffer buf;
    IndexRemove(child, child->gameObject().name().Text(buf));
    child->parent_ = nullptr;
}

void Transform::RemoveDetachedChildren(const std::vector<Transform*>& gone) {
    if (!extras_ || gone.empty()) return;
    std::vector<Transform*>& list = extras_->list;
    size_t first = list.size();
    for (Transform* child : gone) {
        const size_t at = size_t(child->siblingIndex_);
        if (at < list.size() && list[at] == child) {
            first = std::min(first, at);
            list[at] = nullptr;  // a hole, closed below
        } else if (auto it = std::find(list.begin(), list.end(), child); it != list.end()) {
            first = std::min(first, size_t(it - list.begin()));
            *it = nullptr;
        } else {
            continue;
        }
        ObjectName::Buffer buf;
        IndexRemove(child, child->gameObject().name().Text(buf));
    }
    if (first >= list.size()) return;
    list.erase(std::remove(list.begin() + std::ptrdiff_t(first), list.end(), nullptr), list.end());
    Renumber(first);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    Vector3 wp;
    Quaternion wr;
    Vector3 ws;
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    GameObject& go = gameObject();
    RuntimeState& st = State();
    // the scene it was in (that of its root): a child that becomes a root stays in it
    Scene* from = st.SceneOfRoot(&root()->gameObject());
    if (parent_) {
        parent_->RemoveChild(this);
    } else if (from) {
        auto& roots = from->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), &go), roots.end());
    }
    if (newParent) {
        newParent->InsertChild(this, size_t(newParent->childCount()));
    } else if (Scene* s = from ? from : st.activeScene.get()) {
        s->roots_.push_back(&go);
    }
    if (worldPositionStays) {
        Quaternion pr = parent_ ? parent_->rotation() : Quaternion::identity();
        const Quaternion rotation = (Quaternion::Inverse(pr) * wr).normalized();
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
        StoreRotationAndScale(rotation, {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    go.UpdateActiveInHierarchy(parent_ ? parent_->gameObject().activeInHierarchy() : true);
    NotifyChanged();
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        Scene* s = State().SceneOfRoot(&gameObject());
        if (!s) return;
        auto& roots = s->roots_;
        auto it = std::find(roots.begin(), roots.end(), &gameObject());
        if (it == roots.end()) return;
        roots.erase(it);
        size_t at = std::min(size_t(std::max(index, 0)), roots.size());
        roots.insert(roots.begin() + std::ptrdiff_t(at), &gameObject());
        return;
    }
    auto& sib = parent_->KidList();
    size_t from = size_t(siblingIndex_);
    size_t to = std::min(size_t(std::max(index, 0)), sib.size() - 1);
    if (from == to) return;
    sib.erase(sib.begin() + std::ptrdiff_t(from));
    sib.insert(sib.begin() + std::ptrdiff_t(to), this);
    parent_->Renumber(std::min(from, to));
    NotifyChanged();
}

Transform* Transform::FindChild(std::string_view name) const {
    // A parent with many children gets its index at the first lookup, and keeps it up to date
    // from then on: building a large hierarchy pays nothing for names nobody looks up.
    if (!extras_) return nullptr;
    if (!extras_->index && extras_->list.size() > kIndexThreshold) {
        extras_->index = std::make_unique<ChildIndex>();
        extras_->index->Build(extras_->list);
    }
    if (extras_->index) return extras_->index->Find(name);
    for (Transform* c : extras_->list)
        if (c->gameObject().name() == name) return c;
    return nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        if (!part.empty()) {
            t = t->FindChild(part);
            if (!t) return nullptr;
        }
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return t == this ? nullptr : const_cast<Transform*>(t);
}

void Transform::DetachChildren() {
    while (childCount() > 0) extras_->list.back()->SetParent(nullptr, true);
}

}  // namespace engine
