#pragma once
// Behaviour attached to a GameObject, with the engine's lifecycle:
// Awake (once, when the object is first active), OnEnable, Start (once, before the first
// Update), Update / FixedUpdate / LateUpdate (only called when the class overrides them),
// OnDisable, OnDestroy, OnApplicationPause.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class Component;

namespace lifecycle {
void ComponentBecameActive(Component& c);
void ComponentBecameInactive(Component& c);
void RegisterHooks(Component& c);
void UnregisterHooks(Component& c);
void StopRoutinesOf(Component& c);
void DestroyComponentNow(Component& c);
void DeleteObjectTree(GameObject* obj);
}  // namespace lifecycle

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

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
    virtual void OnTriggerEnter2D(Collider2D& other) {}
    virtual void OnTriggerExit2D(Collider2D& other) {}

    // Lifecycle bookkeeping; read-only for game code.
    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class Runtime;
    friend struct RuntimeAccess;
    friend void lifecycle::ComponentBecameActive(Component&);
    friend void lifecycle::ComponentBecameInactive(Component&);
    friend void lifecycle::RegisterHooks(Component&);
    friend void lifecycle::UnregisterHooks(Component&);
    friend void lifecycle::DestroyComponentNow(Component&);
    friend void lifecycle::DeleteObjectTree(GameObject*);
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool startQueued_ = false;
    uint8_t hooks_ = 0;          // which of Update / FixedUpdate / LateUpdate / pause it overrides
    int32_t listIndex_[4] = {-1, -1, -1, -1};
    int32_t pendingStartIndex_ = -1;
};

}  // namespace engine
