#pragma once
// A scroll view: the player drags `content` inside `viewport` (the scroll rect's own rectangle
// unless set) horizontally and/or vertically. On release the content glides on with its
// velocity, slowing by decelerationRate per second (inertia); Elastic content that was pulled
// past its ends springs back in about `elasticity` seconds, Clamped content never leaves the
// viewport. normalizedPosition is (0, 0) at the left and bottom ends, (1, 1) at the right and
// top. onValueChanged runs with normalizedPosition whenever the content moved.
//
// Put a RectMask2D on the viewport to clip the content to it. A drag that starts on a button or
// toggle inside the content scrolls and does not click it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    UiEvent<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float v);
    void SetVerticalNormalizedPosition(float v);

    // The viewport's rectangle and the content's bounds, in the viewport's space.
    Rect viewRect() const;
    Rect contentBounds() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    RectTransform* view() const;
    // How far the content must move (after moving by `delta`) to be back inside the view.
    Vector2 CalculateOffset(Vector2 delta) const;
    Rect PaddedContentBounds() const;
    void SetContentPosition(Vector2 p);
    void SetNormalizedAxis(int axis, float value);

    bool dragging_ = false;
    Vector2 velocity_{};
    Vector2 pointerStartLocal_{};
    Vector2 contentStartPosition_{};
    Vector2 prevPosition_{};
    bool hasPrev_ = false;
    Vector2 lastReported_{};
};

}  // namespace engine
