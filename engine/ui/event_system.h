#pragma once
// Routes pointers to the interface: the topmost graphic under a pointer that takes input
// (raycastTarget, enabled, on an active object, not under a canvas group that lets the pointer
// through, inside the masks above it) receives the press, and the events travel up to the
// objects that handle them (see event_handlers.h).
//
// Fingers come from the input system: every frame the direct touches that the interface owns
// are turned into pointer events. The event system installs the input's pointer filter, so a
// finger that goes down on an interface graphic never reaches the scene's gestures, for its
// whole life. Tests and tools may also feed pointers directly (PointerDown / Move / Up), which
// dispatches at once.
#include <map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/system.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class EventSystem : public System {
public:
    static constexpr int kOrder = -900;  // after the input system has read this frame's touches
    int order() const override { return kOrder; }

    EventSystem();
    ~EventSystem() override;

    // The current runtime's event system (created on first use, with the pointer filter).
    static EventSystem& current();

    void OnFrameBegin() override;

    // Pixels a pointer may move before a press becomes a drag (and stops being a click).
    // Default: 0.25 cm at the screen's dots per inch, at least 10 pixels.
    float pixelDragThreshold() const;
    void SetPixelDragThreshold(float pixels) { dragThreshold_ = pixels; }

    // Off: pointers are ignored (and the filter claims nothing).
    bool enabled = true;

    // Every graphic that takes the pointer at this screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    // The topmost one (invalid when none).
    RaycastResult Raycast(Vector2 screenPoint);
    // Does the interface take a pointer at this point (what the pointer filter answers)?
    bool IsPointOverUi(Vector2 screenPoint);
    // Is this pointer held by the interface (pressed on it and not yet lifted)?
    bool IsPointerOverGameObject(int pointerId) const;
    bool IsPointerOverGameObject() const;  // any pointer

    // Direct pointer feed.
    void PointerDown(int pointerId, Vector2 screenPoint);
    void PointerMove(int pointerId, Vector2 screenPoint);
    void PointerUp(int pointerId, Vector2 screenPoint);
    void PointerCancel(int pointerId);

    const PointerEventData* pointer(int pointerId) const;

private:
    void ProcessMove(PointerEventData& e, Vector2 p);
    void UpdateEnterExit(PointerEventData& e, GameObject* target);
    std::map<int, PointerEventData> pointers_;
    float dragThreshold_ = -1;
};

// Finding and running handlers.
namespace ExecuteEvents {

// The first object from `start` up its parents that has an active, enabled component of handler
// type H; null when none.
template <typename H>
GameObject* GetEventHandler(GameObject* start);
// Calls `f` on every active, enabled H component of `target`; true when there was one.
template <typename H, typename F>
bool Execute(GameObject* target, F&& f);
// Execute on the first object up from `start` that handles H; that object, or null.
template <typename H, typename F>
GameObject* ExecuteHierarchy(GameObject* start, F&& f);

}  // namespace ExecuteEvents

}  // namespace engine

#include "engine/core/game_object.h"

namespace engine::ExecuteEvents {

template <typename H>
bool HasHandler(const GameObject& go) {
    if (!go.activeInHierarchy()) return false;
    for (const auto& c : go.components())
        if (dynamic_cast<H*>(c.get()) && c->enabled() && !c->destroyRequested()) return true;
    return false;
}

template <typename H>
GameObject* GetEventHandler(GameObject* start) {
    for (GameObject* go = start; go; go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        if (HasHandler<H>(*go)) return go;
    return nullptr;
}

template <typename H, typename F>
bool Execute(GameObject* target, F&& f) {
    if (!target || !target->activeInHierarchy()) return false;
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
        if (dynamic_cast<H*>(c.get()) && c->enabled() && !c->destroyRequested()) handlers.emplace_back(c.get());
    for (auto& ref : handlers) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        f(*dynamic_cast<H*>(c));
    }
    return !handlers.empty();
}

template <typename H, typename F>
GameObject* ExecuteHierarchy(GameObject* start, F&& f) {
    GameObject* target = GetEventHandler<H>(start);
    if (target) Execute<H>(target, std::forward<F>(f));
    return target;
}

}  // namespace engine::ExecuteEvents
