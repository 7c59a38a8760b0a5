#pragma once
// What the event system tells interface objects about a pointer (a finger, or the mouse as one),
// and the handler interfaces components implement to hear it.
//
// An event goes to the topmost graphic under the pointer and from there up the parents to the
// first object with an active, enabled component that handles it; every handling component of
// that object hears it. A press goes to the first object that handles pointer-down (or, failing
// that, click); a click comes on release over the same object when the pointer has not moved
// beyond the drag threshold; a drag goes to the first object that handles dragging (a scroll
// view), and once it starts the pressed object is released without a click.
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {

class GameObject;
class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    int depth = 0;  // drawing sequence; higher is on top
    Vector2 screenPosition;
    bool valid() const { return gameObject != nullptr; }
};

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;        // screen pixels, origin bottom-left
    Vector2 delta;           // since the previous event of this pointer
    Vector2 pressPosition;
    float pressTime = 0;     // unscaled time
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;  // a potential-drag handler may clear it to drag at once
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;     // the object the pointer is over
    Ref<GameObject> pointerPress;     // the object that took the press (click candidate)
    Ref<GameObject> rawPointerPress;  // what was hit at the press
    Ref<GameObject> pointerDrag;      // the object that takes the drag
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace engine
