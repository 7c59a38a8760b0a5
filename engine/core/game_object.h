#pragma once
// A scene object: a name, a layer, an active flag, a Transform and components.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_list.h"
#include "engine/core/object.h"
#include "engine/core/object_name.h"
#include "engine/core/scene_epoch.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class GameObject;
void DontDestroyOnLoad(GameObject* obj);

namespace detail {
enum Hook : uint8_t { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4, kPause = 8, kStart = 16, kTransformChanged = 32 };
// A class overrides a hook when the member pointer no longer has Component's own type.
template <typename T>
constexpr uint8_t HooksOf() {
    uint8_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= kLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnApplicationPause), void (Component::*)(bool)>) h |= kPause;
    // Start may be declared out of reach (protected, private): then it counts as overridden.
    if constexpr (requires { &T::Start; }) {
        if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) h |= kStart;
    } else {
        h |= kStart;
    }
    if constexpr (requires { &T::OnTransformChanged; }) {
        if constexpr (!std::is_same_v<decltype(&T::OnTransformChanged), void (Component::*)()>) h |= kTransformChanged;
    } else {
        h |= kTransformChanged;
    }
    return h;
}
}  // namespace detail

class GameObject : public Object {
public:
    // New objects join the parent, or the active scene's roots when there is none.
    static GameObject* Create(std::string_view name = "New Game Object", Transform* parent = nullptr);
    // The first active object with this name in any loaded scene, or a path from a root ("Canvas/Top/Back").
    static GameObject* Find(std::string_view nameOrPath);

    ~GameObject() override;

    // Reads and compares as text (see ObjectName: name().view() for a lasting string_view).
    const ObjectName& name() const { return name_; }
    void SetName(std::string_view name);
    int layer() const { return layer_; }
    void SetLayer(int layer) {
        layer_ = uint8_t(layer & 31);
        scene_epoch::Bump();
    }
    // Tags are few and shared: an object keeps the number of its tag in one table.
    const std::string& tag() const;
    void SetTag(std::string_view tag);
    bool CompareTag(std::string_view t) const { return tag() == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const;

    // T is a component class, or a class beside Component that components carry (a record
    // that several component classes share) naming the one made for it by default
    // (`using DefaultCarrier = ...;`): that one is made, and its T returned.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        if constexpr (!std::is_base_of_v<Component, T> && requires { typename T::DefaultCarrier; }) {
            return AddComponent<typename T::DefaultCarrier>(std::forward<Args>(args)...);
        } else {
            static_assert(std::is_base_of_v<Component, T>);
            auto c = std::make_unique<T>(std::forward<Args>(args)...);
            T* raw = c.get();
            Attach(std::move(c), detail::HooksOf<T>(), detail::ComponentTypeId<T>());
            return raw;
        }
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyRequested()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyRequested()) out.push_back(t);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = detail::ComponentCast<T>(c.get()); t && !c->destroyRequested()) out.push_back(t);
        for (Transform* child : transform_.children()) child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const ComponentList& components() const { return components_; }

private:
    friend class Runtime;
    friend class ConstructionBatch;
    friend class Transform;
    friend struct RuntimeAccess;
    friend void lifecycle::DeleteObjectTree(GameObject*);
    friend void lifecycle::DeleteObjectTrees(const std::vector<GameObject*>&);
    friend void DontDestroyOnLoad(GameObject*);
    friend class SceneManager;
    explicit GameObject(std::string_view name);
    void Attach(std::unique_ptr<Component> c, uint8_t hooks, uint16_t typeId);
    void UpdateActiveInHierarchy(bool parentActive);

    // (small fields first: they pack into the bytes after Object's own)
    uint8_t layer_ : 5 = 0;
    bool activeSelf_ : 1 = true;
    bool activeInHierarchy_ : 1 = true;
    bool inBatch_ : 1 = false;  // listed in the open construction batch
    uint16_t tag_ = 0;          // 0 is "Untagged"
    // (no scene of its own: an object is in the scene that lists its root)
    ObjectName name_;
    Transform transform_;
    ComponentList components_;
};

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
inline GameObject& Transform::gameObject() const {
    // every Transform is the transform_ member of a GameObject
    constexpr size_t offset = offsetof(GameObject, transform_);
    return *reinterpret_cast<GameObject*>(reinterpret_cast<char*>(const_cast<Transform*>(this)) - offset);
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

template <typename T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }

// Destruction happens at the end of the current frame (or after `delay` seconds of game time).
void Destroy(GameObject* obj, float delay = 0.0f);
void Destroy(Component* c);
// At once: for editor-style tooling and teardown, not for game logic inside a frame.
void DestroyImmediate(GameObject* obj);
// Keeps a root object (or the root of its hierarchy) alive across scene loads.
void DontDestroyOnLoad(GameObject* obj);

}  // namespace engine
