/*
 * Tracks which 2D collider pairs overlap from step to step, turns the changes into trigger
 * callbacks, and answers point queries. OnFixedStep gathers world shapes, finds overlaps by a
 * sweep along x, and compares the sorted pairs with contacts_ from the step before. It replaces
 * contacts_ before running callbacks, because those may reach Unregister, which ends contacts
 * itself. Colliders are held by plain pointer, so each must be unregistered before it goes away.
 */
#include "engine/physics/physics_2d.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {

struct Item {
    Collider2D* c;
    Rigidbody2D* body;
    Shape2D shape;
};

// Whether a pair of colliders reports trigger contacts at all.
bool Reports(const Item& a, const Item& b) {
    if (!a.c->isTrigger && !b.c->isTrigger) return false;
    // Two colliders without a body get past this line and fail the last one, as a null body does
    // not count as moving.
    if (a.body && a.body == b.body) return false;
    auto moving = [](const Rigidbody2D* r) { return r && r->bodyType != RigidbodyType2D::Static; };
    return moving(a.body) || moving(b.body);
}

// Layer n is bit n: layer 2 gives 4, which the default mask ~(1 << 2) leaves out. The layer must
// be from 0 to 31.
bool OnLayers(const Collider2D& c, int mask) { return ((1u << unsigned(c.gameObject().layer())) & unsigned(mask)) != 0; }

}  // namespace

// Unlinks the colliders without sending exits, so none keeps a pointer to the dead world.
Physics2DWorld::~Physics2DWorld() {
    for (Collider2D* c : colliders_) {
        c->world_ = nullptr;
        c->index_ = -1;
    }
}

void Physics2DWorld::Register(Collider2D& c) {
    if (c.world_) return;
    c.world_ = this;
    c.index_ = int32_t(colliders_.size());
    colliders_.push_back(&c);
}

void Physics2DWorld::Unregister(Collider2D& c) {
    if (c.world_ != this) return;
    // The last collider fills the gap, which changes the order of the list. If c is itself the
    // last, it briefly gets its old index back, so its own fields are reset afterwards.
    size_t at = size_t(c.index_);
    colliders_[at] = colliders_.back();
    colliders_[at]->index_ = int32_t(at);
    colliders_.pop_back();
    c.world_ = nullptr;
    c.index_ = -1;
    // Contacts it was part of end now.
    std::vector<Contact> ended;
    auto keep = std::remove_if(contacts_.begin(), contacts_.end(), [&](const Contact& k) {
        if (k.ca != &c && k.cb != &c) return false;
        ended.push_back(k);
        return true;
    });
    contacts_.erase(keep, contacts_.end());
    // Runs on a copy with contacts_ already trimmed, so a callback that unregisters another
    // collider cannot end the same pair twice.
    for (const Contact& k : ended) {
        if (!Object::IsAlive(k.a) || !Object::IsAlive(k.b)) continue;
        Deliver(*k.ca, *k.cb, false);
        if (Object::IsAlive(k.a) && Object::IsAlive(k.b)) Deliver(*k.cb, *k.ca, false);
    }
}

// Needs a < b, as pairs are stored, and contacts_ sorted for the binary search.
bool Physics2DWorld::HasContact(uint64_t a, uint64_t b) const {
    Contact key{a, b, nullptr, nullptr};
    auto it = std::lower_bound(contacts_.begin(), contacts_.end(), key);
    return it != contacts_.end() && it->a == a && it->b == b;
}

void Physics2DWorld::Deliver(Collider2D& self, Collider2D& other, bool enter) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (Rigidbody2D* body = self.attachedRigidbody(); body && &body->gameObject() != targets[0])
        targets[1] = &body->gameObject();
    const uint64_t otherId = other.instanceId();
    for (GameObject* g : targets) {
        if (!g) continue;
        // Callbacks may change the component list, so the loop walks a copy and checks each entry
        // again just before its call.
        std::vector<Ref<Component>> comps;
        comps.reserve(g->components().size());
        for (const auto& c : g->components()) comps.emplace_back(c.get());
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || c->destroyRequested() || !Object::IsAlive(otherId)) continue;
            if (enter) c->OnTriggerEnter2D(other);
            else c->OnTriggerExit2D(other);
        }
    }
}

void Physics2DWorld::OnFixedStep() {
    if (colliders_.empty() && contacts_.empty()) return;
    std::vector<Item> items;
    items.reserve(colliders_.size());
    for (Collider2D* c : colliders_) {
        Rigidbody2D* body = c->attachedRigidbody();
        if (body && !body->simulated) continue;
        Item it{c, body, {}};
        c->WorldShape(it.shape);
        it.shape.ComputeBounds();
        // The negated comparison also skips NaN bounds, which would break the ordering std::sort
        // needs.
        if (!(it.shape.lo.x <= it.shape.hi.x)) continue;
        items.push_back(std::move(it));
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.shape.lo.x < b.shape.lo.x; });
    std::vector<Contact> now;
    for (size_t i = 0; i < items.size(); ++i) {
        // With x ranges 0 to 2, 1 to 3 and 4 to 5, the first is tested against the second and
        // stops at the third. Nothing is sorted by y, so a miss there only moves on.
        for (size_t j = i + 1; j < items.size() && items[j].shape.lo.x <= items[i].shape.hi.x; ++j) {
            const Item& a = items[i];
            const Item& b = items[j];
            if (a.shape.lo.y > b.shape.hi.y || b.shape.lo.y > a.shape.hi.y) continue;
            if (!Reports(a, b) || !ShapesOverlap(a.shape, b.shape)) continue;
            uint64_t ia = a.c->instanceId(), ib = b.c->instanceId();
            // Smaller id first gives a pair the same key in every step; otherwise an unchanged
            // pair could show up as an exit and an enter.
            if (ia < ib) now.push_back({ia, ib, a.c, b.c});
            else now.push_back({ib, ia, b.c, a.c});
        }
    }
    std::sort(now.begin(), now.end());
    std::vector<Contact> entered, exited;
    std::set_difference(now.begin(), now.end(), contacts_.begin(), contacts_.end(), std::back_inserter(entered));
    std::set_difference(contacts_.begin(), contacts_.end(), now.begin(), now.end(), std::back_inserter(exited));
    contacts_ = std::move(now);
    // Callbacks may disable colliders (ending their contacts at once) or add new ones.
    for (const Contact& k : exited) {
        if (!Object::IsAlive(k.a) || !Object::IsAlive(k.b)) continue;
        Deliver(*k.ca, *k.cb, false);
        if (Object::IsAlive(k.a) && Object::IsAlive(k.b)) Deliver(*k.cb, *k.ca, false);
    }
    for (const Contact& k : entered) {
        // An earlier callback may have ended this contact, so it is looked up again before each
        // side gets its enter.
        if (!HasContact(k.a, k.b)) continue;
        Deliver(*k.ca, *k.cb, true);
        if (HasContact(k.a, k.b)) Deliver(*k.cb, *k.ca, true);
    }
}

Collider2D* Physics2DWorld::OverlapPoint(Vector2 point, int layerMask) {
    Shape2D s;
    for (Collider2D* c : colliders_) {
        if (!OnLayers(*c, layerMask)) continue;
        c->WorldShape(s);
        // The first match in list order wins, and Unregister reshuffles that order, so the choice
        // among overlapping colliders is not fixed.
        if (ShapeContains(s, point)) return c;
    }
    return nullptr;
}

std::vector<Collider2D*> Physics2DWorld::OverlapPointAll(Vector2 point, int layerMask) {
    std::vector<Collider2D*> out;
    Shape2D s;
    for (Collider2D* c : colliders_) {
        if (!OnLayers(*c, layerMask)) continue;
        c->WorldShape(s);
        if (ShapeContains(s, point)) out.push_back(c);
    }
    return out;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    return Runtime::Current().GetSystem<Physics2DWorld>().OverlapPoint(point, layerMask);
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, int layerMask) {
    return Runtime::Current().GetSystem<Physics2DWorld>().OverlapPointAll(point, layerMask);
}

}  // namespace engine
