/*
 * Builds objects, finds them by name or path, switches them on and off and queues their
 * destruction. The shared RuntimeState ties these together: it holds the scenes with their root
 * lists, the open construction batch and the destroy queues. While a batch is open, new components
 * and activated objects are only listed for its end; otherwise their lifecycle callbacks run at
 * once. Active flags are stored per object, so a change is pushed down the subtree.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/runtime_state.h"
#include "engine/core/scene_epoch.h"

namespace engine {

GameObject::GameObject(std::string_view name) : name_(name), transform_(*this) {}
static_assert(sizeof(GameObject) <= 64, "one per voxel: keep it small");

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string_view name, Transform* parent) {
    RuntimeState& st = State();
    auto* go = new GameObject(std::move(name));
    // A child takes over its parent's active state directly, as it has no components to notify
    // yet. Without a parent there must be an active scene, whose root list is used unchecked.
    if (parent) {
        parent->InsertChild(&go->transform_, size_t(parent->childCount()));
        go->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        Scene* s = st.activeScene.get();
        s->roots_.push_back(go);
    }
    if (st.batchDepth > 0) {
        st.batchObjects.emplace_back(go);
        go->inBatch_ = true;
    }
    return go;
}

namespace {
std::vector<std::string>& TagNames() {
    static std::vector<std::string> names{"Untagged"};
    return names;
}
}  // namespace

const std::string& GameObject::tag() const { return TagNames()[tag_]; }

void GameObject::SetTag(std::string_view tag) {
    auto& names = TagNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == tag) {
            tag_ = uint16_t(i);
            return;
        }
    // Indices must fit the 16-bit tag_; once the table is full, an unknown tag leaves the object's
    // tag as it was.
    if (names.size() >= 65535) return;
    names.emplace_back(tag);
    tag_ = uint16_t(names.size() - 1);
}

GameObject* GameObject::Find(std::string_view path) {
    RuntimeState& st = State();
    std::vector<Scene*> scenes;
    if (st.activeScene) scenes.push_back(st.activeScene.get());
    if (st.keptScene) scenes.push_back(st.keptScene.get());
    // Only the first slash splits here: "Canvas/Top/Back" looks for a root "Canvas" and hands
    // "Top/Back" to its transform.
    size_t slash = path.find('/');
    if (slash != std::string_view::npos) {
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = path.substr(slash + 1);
        for (Scene* s : scenes)
            for (GameObject* root : s->roots_) {
                if (!root->name_.Matches(rootName, ObjectName::KeyOf(rootName)) || !root->activeInHierarchy_) continue;
                if (Transform* t = root->transform_.Find(rest); t && t->gameObject().activeInHierarchy_) return &t->gameObject();
            }
        return nullptr;
    }
    const uint64_t key = ObjectName::KeyOf(path);
    std::vector<GameObject*> stack;
    for (Scene* s : scenes) {
        // Pushed in reverse, so that objects pop in list order: a parent first, then its first
        // child's whole subtree, then the next child.
        for (auto it = s->roots_.rbegin(); it != s->roots_.rend(); ++it) stack.push_back(*it);
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            // Nothing below an inactive object can be active, so its subtree is skipped as well.
            if (!g->activeInHierarchy_) continue;
            if (g->name_.Matches(path, key)) return g;
            const auto& ch = g->transform_.children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
        }
    }
    return nullptr;
}

void GameObject::SetName(std::string_view name) {
    if (name_ == name) return;
    Transform* p = transform_.parent();
    ObjectName::Buffer old;
    // The parent's index still holds the child under the old text, so the entry goes before name_
    // changes and is added again after.
    if (p) p->IndexRemove(&transform_, name_.Text(old));
    name_ = name;
    if (p) p->IndexAdd(&transform_);
}

// Walks up to the root, since only roots are listed in a scene; the cost grows with the depth.
Scene* GameObject::scene() const {
    const Transform* t = &transform_;
    while (t->parent()) t = t->parent();
    return State().SceneOfRoot(&t->gameObject());
}

void GameObject::Attach(std::unique_ptr<Component> c, uint8_t hooks, uint16_t typeId) {
    RuntimeState& st = State();
    Component& comp = *c;
    // Owner, hooks and type are set before any callback can run on the component.
    comp.gameObject_ = this;
    comp.hooks_ = hooks;
    comp.typeId_ = typeId;
    components_.push_back(std::move(c));
    if (st.batchDepth > 0) {
        // the batch end wakes every component of the object, once
        if (!inBatch_) {
            st.batchObjects.emplace_back(this);
            inBatch_ = true;
        }
        return;
    }
    if (activeInHierarchy_) lifecycle::ComponentBecameActive(comp);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    scene_epoch::Bump();
    Transform* p = transform_.parent();
    // A root counts as having an active parent.
    UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    // First settle the flags of the whole subtree, then run the callbacks, so that every
    // callback sees the final state.
    std::vector<GameObject*> changed;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        Transform* gp = g->transform_.parent();
        // A parent is popped before its children, so its flag is already settled when they read
        // it.
        bool active = (g == this ? parentActive : (gp && gp->gameObject().activeInHierarchy_)) && g->activeSelf_;
        // An unchanged object ends the descent, as its children depend on no other ancestor. If a
        // parent is switched off, a child that was already off itself is skipped with all below
        // it.
        if (active == g->activeInHierarchy_) continue;
        g->activeInHierarchy_ = active;
        changed.push_back(g);
        const auto& ch = g->transform_.children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    RuntimeState& st = State();
    // Callbacks may delete objects further down the list; a Ref then reads as null.
    std::vector<Ref<GameObject>> refs(changed.begin(), changed.end());
    for (auto& r : refs) {
        GameObject* g = r.get();
        // An earlier callback may have switched this object back, and its components must not hear
        // of a state that no longer holds.
        if (!g || g->activeInHierarchy_ != now) continue;
        // Only activation waits for the batch end; deactivation goes on to the callbacks below.
        if (now && st.batchDepth > 0) {
            if (!g->inBatch_) {
                st.batchObjects.push_back(r);
                g->inBatch_ = true;
            }
            continue;
        }
        // components may be added or removed by the callbacks: walk by index over a snapshot
        std::vector<Ref<Component>> comps;
        comps.reserve(g->components_.size());
        for (auto& c : g->components_) comps.emplace_back(c.get());
        for (auto& cr : comps) {
            Component* c = cr.get();
            if (!c || c->destroyRequested()) continue;
            if (now) {
                // Asked again for each component, because the one before may have switched the
                // object off.
                if (g->activeInHierarchy_) lifecycle::ComponentBecameActive(*c);
            } else {
                lifecycle::ComponentBecameInactive(*c);
                lifecycle::StopRoutinesOf(*c);
            }
        }
    }
}

void Destroy(GameObject* obj, float delay) {
    if (!obj || obj->destroyRequested()) return;
    RuntimeState& st = State();
    // A delayed request does not mark the object, so it still counts as not requested until then
    // and an immediate Destroy can come first. At time 10 with a delay of 2.5 it is due at 12.5.
    if (delay > 0.0f) {
        st.timedDestroys.push_back({Ref<GameObject>(obj), st.time.time + delay});
        return;
    }
    // The mark makes a second Destroy return early, so the object is queued once.
    MarkDestroyRequested(*obj);
    st.destroyQueue.emplace_back(obj);
}

void Destroy(Component* c) {
    if (!c || c->destroyRequested()) return;
    State().componentDestroyQueue.emplace_back(c);
    MarkDestroyRequested(*c);  // GetComponent no longer returns it
}

void DestroyImmediate(GameObject* obj) {
    if (!obj) return;
    lifecycle::DeleteObjectTree(obj);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    RuntimeState& st = State();
    // The whole hierarchy moves, since a scene lists roots only; the children need no change.
    GameObject* root = &obj->transform().root()->gameObject();
    if (!st.keptScene) {
        st.keptScene = std::make_unique<Scene>();
        st.keptScene->name_ = "DontDestroyOnLoad";
        st.keptScene->handle_ = st.nextSceneHandle++;
        st.keptScene->loaded_ = true;
    }
    // Looked up before the root lists change, as the scene is found through them.
    Scene* from = root->scene();
    if (from == st.keptScene.get()) return;
    if (from) from->roots_.erase(std::remove(from->roots_.begin(), from->roots_.end(), root), from->roots_.end());
    st.keptScene->roots_.push_back(root);
}

}  // namespace engine
