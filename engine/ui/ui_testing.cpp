/*
 * Drives the interface from tests by injecting touches and advancing frames, so a press takes the
 * normal input route. Click finds the object's centre, asks the event system what lies there, then
 * presses through ClickAt; SetToggle builds on Click and judges by the toggle's final state. All
 * presses share fingerId.
 */
#include "engine/ui/ui_testing.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/toggle.h"

namespace engine {

int UiTesting::fingerId = 0;

namespace {

// An empty step falls back to ticking the current runtime; a supplied one replaces that tick and
// has to advance the world itself.
void Advance(const UiTesting::Step& step, float seconds) {
    if (step) step(seconds);
    else Runtime::Current().Tick(seconds);
}

}  // namespace

GameObject* UiTesting::Find(const std::string& path) { return GameObject::Find(path); }

std::string UiTesting::PathOf(const GameObject& go) {
    std::string path(go.name());
    // Climbs from the object to its root, putting each parent in front: Back, then TopBar/Back,
    // then Canvas/TopBar/Back.
    for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = std::string(t->gameObject().name()) + "/" + path;
    return path;
}

std::optional<Vector2> UiTesting::ScreenCenter(const std::string& path) {
    GameObject* go = Find(path);
    if (!go || !go->activeInHierarchy()) return std::nullopt;
    auto* rt = go->GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    return rt->screenCenter();
}

std::string UiTesting::PathAt(Vector2 p) {
    RaycastResult hit = EventSystem::current().Raycast(p);
    return hit.valid() ? PathOf(*hit.gameObject) : std::string();
}

bool UiTesting::IsReachable(const std::string& path) {
    GameObject* go = Find(path);
    auto centre = ScreenCenter(path);
    if (!go || !centre) return false;
    RaycastResult hit = EventSystem::current().Raycast(*centre);
    // A hit on a descendant counts, for instance a label lying over its button. A hit on a parent
    // or sibling does not.
    if (!hit.valid() || !(hit.gameObject == go || hit.gameObject->transform().IsChildOf(go->transform()))) return false;
    if (auto* s = go->GetComponent<Selectable>(); s && !s->IsInteractable()) return false;
    return true;
}

// Began and Ended each get their own frame, so the press is seen as held before it is released.
void UiTesting::ClickAt(Vector2 p, const Step& step, float frameSeconds) {
    Input::InjectTouch(fingerId, TouchPhase::Began, p);
    Advance(step, frameSeconds);
    Input::InjectTouch(fingerId, TouchPhase::Ended, p);
    Advance(step, frameSeconds);
}

bool UiTesting::Click(const std::string& path, const Step& step, float frameSeconds) {
    auto centre = ScreenCenter(path);
    if (!centre) {
        Log::Warning(Format("UiTesting: no active interface object at {0}.", path));
        return false;
    }
    // Decided before the press, because the press may close or move the very widget being tested.
    bool reachable = IsReachable(path);
    if (!reachable) {
        std::string hit = PathAt(*centre);
        if (hit == path) Log::Warning(Format("UiTesting: {0} is not interactable.", path));
        else Log::Warning(Format("UiTesting: a press on {0} lands on {1}.", path, hit.empty() ? "nothing" : hit));
    }
    ClickAt(*centre, step, frameSeconds);
    return reachable;
}

bool UiTesting::SetToggle(const std::string& path, bool on, const Step& step, float frameSeconds) {
    GameObject* go = Find(path);
    Toggle* t = go ? go->GetComponent<Toggle>() : nullptr;
    if (!t) {
        Log::Warning(Format("UiTesting: no toggle at {0}.", path));
        return false;
    }
    // The click may destroy the toggle, so it is held through a Ref that can be tested afterwards;
    // a destroyed toggle gives false.
    Ref<Toggle> ref(t);
    // A toggle already in the wanted state gets no press and no frames pass. Click's own result is
    // ignored, since the state checked below is what matters.
    if (t->isOn() != on) Click(path, step, frameSeconds);
    return ref && ref->isOn() == on;
}

}  // namespace engine
