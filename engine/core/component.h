#pragma once
// Behaviour attached to a GameObject, with the engine's lifecycle:
// Awake (once, when the object is first active), OnEnable, Start (once, before the first
// Update), Update / FixedUpdate / LateUpdate (only called when the class overrides them),
// OnDisable, OnDestroy, OnApplicationPause.
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/object_name.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class Component;

namespace detail {
// Every component class gets a small number on first use; a component keeps the number of its
// own class, so that GetComponent<T> can answer from a table instead of a dynamic_cast.
uint16_t NewComponentTypeId();
template <typename T>
inline uint16_t ComponentTypeId() {
    static const uint16_t id = NewComponentTypeId();
    return id;
}
// Whether components of class `exact` are also T's (class `target`): 0 not yet known, 1 yes,
// -1 no. Filled by the first dynamic_cast that answers it.
int8_t& ComponentTypeRelationSlow(uint16_t exact, uint16_t target);
// Where a class beside Component (an interface or a record that components carry) sits in
// components of class `exact`: its offset in bytes from the Component, kNotKnown before the
// first dynamic_cast answered, kNotCarried when such components do not carry it.
constexpr int32_t kNotKnown = INT32_MIN, kNotCarried = INT32_MAX;
int32_t& ComponentCrossOffsetSlow(uint16_t exact, uint16_t target);
struct ComponentTypeTable {
    std::vector<std::vector<int8_t>> rows;  // by exact class, then by target class
    std::vector<std::vector<int32_t>> crossOffsets;  // the same, for classes beside Component
};
extern ComponentTypeTable componentTypes;
inline int8_t& ComponentTypeRelation(uint16_t exact, uint16_t target) {
    auto& rows = componentTypes.rows;
    if (exact < rows.size() && target < rows[exact].size()) return rows[exact][target];
    return ComponentTypeRelationSlow(exact, target);
}
inline int32_t& ComponentCrossOffset(uint16_t exact, uint16_t target) {
    auto& rows = componentTypes.crossOffsets;
    if (exact < rows.size() && target < rows[exact].size()) return rows[exact][target];
    return ComponentCrossOffsetSlow(exact, target);
}
template <typename T>
T* ComponentCast(Component* c);
struct HookRecordAccess;
}  // namespace detail

namespace lifecycle {
void ComponentBecameActive(Component& c);
void ComponentBecameInactive(Component& c);
void RegisterHooks(Component& c);
void UnregisterHooks(Component& c);
void StopRoutinesOf(Component& c);
void DestroyComponentNow(Component& c);
void DeleteObjectTree(GameObject* obj);
void DeleteObjectTrees(const std::vector<GameObject*>& roots);
// Leaves the hook lists and the start queue and gives the hook record back.
void ReleaseHooks(Component& c);
}  // namespace lifecycle

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const ObjectName& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled, and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    template <typename T> T* GetComponent() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine c);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    // The object's own local position, rotation or scale, its parent or its sibling order
    // changed (called on every component that overrides it, whether enabled or not).
    virtual void OnTransformChanged() {}
    virtual void OnTriggerEnter2D(Collider2D& other) {}
    virtual void OnTriggerExit2D(Collider2D& other) {}

    // Lifecycle bookkeeping; read-only for game code.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class Runtime;
    friend class Transform;
    template <typename T>
    friend T* detail::ComponentCast(Component* c);
    friend struct RuntimeAccess;
    friend void lifecycle::ComponentBecameActive(Component&);
    friend void lifecycle::ComponentBecameInactive(Component&);
    friend void lifecycle::RegisterHooks(Component&);
    friend void lifecycle::UnregisterHooks(Component&);
    friend void lifecycle::DestroyComponentNow(Component&);
    friend void lifecycle::DeleteObjectTree(GameObject*);
    friend void lifecycle::DeleteObjectTrees(const std::vector<GameObject*>&);
    friend void lifecycle::ReleaseHooks(Component&);
    friend struct detail::HookRecordAccess;
    // (laid out to pack: the type, hooks and flags fill the four bytes after Object's own, so a
    // component is a vtable, an identity, its flags and its object; there is one per voxel)
    uint16_t typeId_ = 0;  // ComponentTypeId of its own class (0: not known)
    uint8_t hooks_ = 0;    // which of Update / FixedUpdate / LateUpdate / pause / Start / transform it overrides
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool enableCalled_ : 1 = false;  // OnEnable ran without a matching OnDisable
    bool startQueued_ : 1 = false;
    // Listed in the runtime's hook records (its place in the per-frame hook lists and the start
    // queue): only components that have hooks or a Start to run.
    bool hasHookRecord_ : 1 = false;
    GameObject* gameObject_ = nullptr;
};

namespace detail {

// c as a T, or null: a class's own number answers at once, the answers for other classes are
// looked up (a dynamic_cast only the first time a pair of classes meets).
template <typename T>
T* ComponentCast(Component* c) {
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else if constexpr (requires(Component* p) { static_cast<T*>(p); }) {
        const uint16_t target = ComponentTypeId<T>();
        if (target == 0 || c->typeId_ == 0) return dynamic_cast<T*>(c);
        if (c->typeId_ == target) return static_cast<T*>(c);
        if constexpr (std::is_final_v<T>) return nullptr;
        int8_t& known = ComponentTypeRelation(c->typeId_, target);
        if (known == 0) known = dynamic_cast<T*>(c) ? 1 : -1;
        return known > 0 ? static_cast<T*>(c) : nullptr;
    } else {
        // a class beside Component: in every component of one exact class it sits at the same
        // offset (the class a component was made as is its own), so the first dynamic_cast of
        // a pair of classes gives the offset for all later ones
        const uint16_t target = ComponentTypeId<T>();
        if (target == 0 || c->typeId_ == 0) return dynamic_cast<T*>(c);
        int32_t& offset = ComponentCrossOffset(c->typeId_, target);
        if (offset == kNotKnown) {
            T* t = dynamic_cast<T*>(c);
            offset = t ? int32_t(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)) : kNotCarried;
        }
        if (offset == kNotCarried) return nullptr;
        return std::launder(reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset));
    }
}

}  // namespace detail

}  // namespace engine
