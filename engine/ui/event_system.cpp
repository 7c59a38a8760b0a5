/*
 * Turns touches into press, move, release and cancel calls, and hit-tests each position against
 * the visible graphics to choose the objects that hear about it. The state of a held pointer lives
 * in pointers_ from PointerDown until PointerUp or PointerCancel takes it out; moves and releases
 * for an id without an entry are dropped. PointerDown fixes the press and drag targets,
 * ProcessMove decides when a press becomes a drag, and the release or cancel winds both down.
 * Hover changes pass through UpdateEnterExit throughout.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

// Is p inside the convex quad a-b-c-d (either winding)? Degenerate quads hold nothing.
bool InsideQuad(const Vector2 (&q)[4], Vector2 p) {
    // A point inside a convex quad lies on the same side of all four edges, so mixed signs mean
    // outside. Cross products within 1e-6 count for neither side, which puts points on an edge
    // inside.
    float area = 0;
    bool pos = false, neg = false;
    for (int i = 0; i < 4; ++i) {
        Vector2 a = q[i], b = q[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross > 1e-6f) pos = true;
        if (cross < -1e-6f) neg = true;
        area += a.x * b.y - b.x * a.y;
    }
    // area is twice the signed area. Without this test a quad squashed to a point or line could
    // yield no mixed signs and count as hit.
    if (std::fabs(area) < 1e-6f) return false;
    return !(pos && neg);
}

bool InsideRect(const Rect& r, Vector2 p) {
    return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax();
}

// The object itself first, then its parents up to the root. Null gives an empty chain, which lets
// UpdateEnterExit treat "over nothing" like any other target.
std::vector<GameObject*> Chain(GameObject* go) {
    std::vector<GameObject*> out;
    for (; go; go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr) out.push_back(go);
    return out;
}

}  // namespace

EventSystem::EventSystem() {
    // The filter captures nothing and looks up the current runtime's event system at each call, so
    // it holds no pointer to this object. Without a runtime or event system the point is not
    // claimed.
    Input::SetPointerFilter([](Vector2 p) {
        if (!Runtime::HasCurrent()) return false;
        auto* es = Runtime::Current().FindSystem<EventSystem>();
        return es && es->IsPointOverUi(p);
    });
}

EventSystem::~EventSystem() = default;

EventSystem& EventSystem::current() { return Runtime::Current().GetSystem<EventSystem>(); }

// A negative dragThreshold_ means not set. At 160 dots per inch 0.25 cm is about 15.7 pixels; at
// 72 it is about 7.1, so the minimum of 10 applies.
float EventSystem::pixelDragThreshold() const {
    if (dragThreshold_ >= 0) return dragThreshold_;
    return std::max(10.0f, CmToPixels(0.25f));
}

void EventSystem::OnFrameBegin() {
    if (!enabled) return;
    // Copies: handlers may inject or cancel touches.
    std::vector<Touch> touches = Input::system().touches();
    for (const Touch& t : touches) {
        if (t.type != TouchType::Direct) continue;
        switch (t.phase) {
            case TouchPhase::Began:
                // Ownership is tested only here. Later phases of a finger the interface does not
                // own find no entry in pointers_ and do nothing.
                if (t.ownedByUI) PointerDown(t.fingerId, t.position);
                break;
            case TouchPhase::Moved: PointerMove(t.fingerId, t.position); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended: PointerUp(t.fingerId, t.position); break;
            case TouchPhase::Canceled: PointerCancel(t.fingerId); break;
        }
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) {
    std::vector<RaycastResult> hits;
    UiSystem::Get().VisitGraphics([&](const GraphicVisit& v) {
        Graphic* g = v.graphic;
        if (!g->raycastTarget || !v.blocksRaycasts) return;
        if (v.clip && !InsideRect(*v.clip, p)) return;
        auto corners = g->rectTransform()->GetLocalCorners();
        Vector2 q[4];
        for (int i = 0; i < 4; ++i) {
            // Each corner is projected on its own, so a rotated graphic is tested by its real
            // outline and not by a bounding box.
            Vector3 s = v.localToScreen.MultiplyPoint3x4(corners[size_t(i)]);
            q[i] = {s.x, s.y};
        }
        if (!InsideQuad(q, p)) return;
        hits.push_back({&g->gameObject(), g, v.sortingOrder, v.sequence, p});
    });
    // The sorting order outranks the drawing sequence: order 1, depth 2 comes before order 0,
    // depth 50.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.depth > b.depth;
    });
    return hits;
}

RaycastResult EventSystem::Raycast(Vector2 p) {
    auto hits = RaycastAll(p);
    return hits.empty() ? RaycastResult{} : hits.front();
}

bool EventSystem::IsPointOverUi(Vector2 p) { return enabled && Raycast(p).valid(); }

bool EventSystem::IsPointerOverGameObject(int pointerId) const { return pointers_.count(pointerId) > 0; }
bool EventSystem::IsPointerOverGameObject() const { return !pointers_.empty(); }

// The result points into the map and is valid only while this pointer is held.
const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

// Only objects that are in one chain and not the other are told. Moving from one button to its
// sibling under a shared panel exits the first and enters the second; the panel hears nothing.
void EventSystem::UpdateEnterExit(PointerEventData& e, GameObject* target) {
    GameObject* old = e.pointerEnter.get();
    if (old == target) return;
    std::vector<GameObject*> oldChain = Chain(old), newChain = Chain(target);
    // Held as Ref because a handler may destroy objects later in the list; Execute ignores a null
    // target.
    std::vector<Ref<GameObject>> exits, enters;
    for (GameObject* g : oldChain)
        if (std::find(newChain.begin(), newChain.end(), g) == newChain.end()) exits.emplace_back(g);
    for (GameObject* g : newChain)
        if (std::find(oldChain.begin(), oldChain.end(), g) == oldChain.end()) enters.emplace_back(g);
    e.pointerEnter = target;
    for (auto& g : exits)
        ExecuteEvents::Execute<IPointerExitHandler>(g.get(), [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
    // Enters run from the outermost parent inwards, the reverse of the exits.
    for (auto it = enters.rbegin(); it != enters.rend(); ++it)
        ExecuteEvents::Execute<IPointerEnterHandler>(it->get(), [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
}

void EventSystem::PointerDown(int id, Vector2 p) {
    if (!enabled) return;
    // A second press with an id still held ends the first one, so its object gets its pointer-up.
    if (pointers_.count(id)) PointerCancel(id);
    PointerEventData& e = pointers_[id];
    e = PointerEventData{};
    e.pointerId = id;
    e.position = e.pressPosition = p;
    e.pressTime = Time::unscaledTime();
    e.eligibleForClick = true;
    e.pointerCurrentRaycast = e.pointerPressRaycast = Raycast(p);
    GameObject* target = e.pointerCurrentRaycast.gameObject;
    UpdateEnterExit(e, target);
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        target, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // Nothing handled pointer-down, so the nearest click handler becomes the pressed object and
    // can still be clicked.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target);
    e.pointerPress = pressed;
    e.rawPointerPress = target;
    // Looked up separately from the press: a button inside a scroll view takes the press while the
    // view is kept ready for a drag.
    e.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(target);
    if (e.pointerDrag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            e.pointerDrag.get(), [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::ProcessMove(PointerEventData& e, Vector2 p) {
    e.delta = p - e.position;
    e.position = p;
    e.pointerCurrentRaycast = Raycast(p);
    UpdateEnterExit(e, e.pointerCurrentRaycast.gameObject);
    float threshold = pixelDragThreshold();
    // Measured from the press position, not the last move. With a threshold of 10, a move from
    // (100, 100) to (106, 108) gives 36 + 64 = 100 and counts as beyond.
    bool beyond = (p - e.pressPosition).sqrMagnitude() >= threshold * threshold;
    // Never set back during the press, so returning to the start does not restore the click.
    if (beyond) e.eligibleForClick = false;
    if (e.pointerDrag && !e.dragging && (beyond || !e.useDragThreshold)) {
        e.dragging = true;
        ExecuteEvents::Execute<IBeginDragHandler>(e.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    }
    if (!e.dragging) return;
    // An object that takes both press and drag keeps its press and gets pointer-up at the release.
    if (e.pointerPress && e.pointerPress.get() != e.pointerDrag.get()) {
        // The drag takes over: the pressed widget is released without a click.
        ExecuteEvents::Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
        e.eligibleForClick = false;
        e.pointerPress = nullptr;
        e.rawPointerPress = nullptr;
    }
    if (e.pointerDrag) ExecuteEvents::Execute<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::PointerMove(int id, Vector2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    ProcessMove(it->second, p);
}

void EventSystem::PointerUp(int id, Vector2 p) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerEventData e = it->second;  // handlers may start a new press with this id
    pointers_.erase(it);
    // A release at a new position is handled as a move first, so a jump can still start a drag or
    // lose the click.
    if (!(p == e.position)) ProcessMove(e, p);
    e.pointerCurrentRaycast = Raycast(p);
    ExecuteEvents::Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    // The click handler is searched upwards from what is under the release, so letting go over a
    // button's child still counts as the button.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(e.pointerCurrentRaycast.gameObject);
    if (e.pointerPress && e.pointerPress.get() == clickHandler && e.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(clickHandler, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (e.pointerDrag && e.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(e.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    // Cleared after end-drag, so the exit handlers see a pointer that is no longer dragging.
    e.dragging = false;
    UpdateEnterExit(e, nullptr);
}

// Ends the press like PointerUp, but with no hit test and no click. The entry is erased before
// handlers run, so they may press again with the same id.
void EventSystem::PointerCancel(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    PointerEventData e = it->second;
    pointers_.erase(it);
    e.eligibleForClick = false;
    ExecuteEvents::Execute<IPointerUpHandler>(e.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    if (e.pointerDrag && e.dragging)
        ExecuteEvents::Execute<IEndDragHandler>(e.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    e.dragging = false;
    UpdateEnterExit(e, nullptr);
}

}  // namespace engine
