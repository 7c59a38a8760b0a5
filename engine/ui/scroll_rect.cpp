/*
 * Scrolls a content rectangle behind a view by moving its anchored position. The drag handlers
 * place the content under the pointer, while LateUpdate does what needs time: springing back,
 * coasting, measuring the drag's velocity and reporting a changed position. Both rely on
 * CalculateOffset, which tells how far the content must shift to cover the view again. Bounds are
 * measured in the view's local space.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// Pulling content past its end moves it less and less: the rubber band of elastic scrolling.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result grows with the pull but stays below viewSize: pulling 100 past the end of a view
    // of 100 gives about 35.
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target, reaching it in about smoothTime.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::view() const {
    if (RectTransform* v = viewport.get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

Rect ScrollRect::viewRect() const {
    RectTransform* v = view();
    return v ? v->rect() : Rect{};
}

Rect ScrollRect::contentBounds() const {
    RectTransform* c = content.get();
    RectTransform* v = view();
    if (!c || !v) return {};
    auto corners = c->GetWorldCorners();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const auto& w : corners) {
        // Going through world space takes the content's own scale and rotation into account.
        Vector3 l = v->transform().InverseTransformPoint(w);
        x0 = std::min(x0, l.x);
        y0 = std::min(y0, l.y);
        x1 = std::max(x1, l.x);
        y1 = std::max(y1, l.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Content smaller than the view counts as the view's size, grown about the content's pivot.
Rect ScrollRect::PaddedContentBounds() const {
    Rect b = contentBounds();
    Rect v = viewRect();
    Vector2 pivot = content ? content->pivot() : Vector2{0.5f, 0.5f};
    if (b.width < v.width) {
        float d = v.width - b.width;
        // The pivot decides where short content rests. Content 100 wide in a view of 300 with
        // pivot 1 has x lowered by 200, so its right edge stays in place.
        b.x -= d * pivot.x;
        b.width = v.width;
    }
    if (b.height < v.height) {
        float d = v.height - b.height;
        b.y -= d * pivot.y;
        b.height = v.height;
    }
    return b;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted || !content) return offset;
    Rect b = PaddedContentBounds();
    Rect v = viewRect();
    if (horizontal) {
        // delta is a move not yet made. With the view at 0 to 300 and content at -50 to 350, a
        // delta of 80 would put the left edge at 30, so the offset is -30. The padded bounds are
        // at least as large as the view, so only one side can show a gap.
        float lo = b.xMin() + delta.x, hi = b.xMax() + delta.x;
        if (lo > v.xMin()) offset.x = v.xMin() - lo;
        else if (hi < v.xMax()) offset.x = v.xMax() - hi;
    }
    if (vertical) {
        float lo = b.yMin() + delta.y, hi = b.yMax() + delta.y;
        if (hi < v.yMax()) offset.y = v.yMax() - hi;
        else if (lo > v.yMin()) offset.y = v.yMin() - lo;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    Vector2 cur = c->anchoredPosition();
    // An axis that doesn't scroll keeps its position, whatever the caller worked out for it.
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (!(p == cur)) c->SetAnchoredPosition(p);
}

// Pressing stops a coasting list even if no drag follows.
void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) { velocity_ = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content || !view()) return;
    pointerStartLocal_ = view()->ScreenToLocalPoint(e.position);
    contentStartPosition_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || !isActiveAndEnabled() || !content || !view()) return;
    Vector2 local = view()->ScreenToLocalPoint(e.position);
    // Measured from the start of the drag, not added up per event, so rounding and clamping don't
    // build up and the content stays with the pointer.
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        Rect v = viewRect();
        // The offset has already brought the content back to its edge; this lets part of the pull
        // through. Pulled 30 past the edge of a view of 300, it ends up about 15.6 past it.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, v.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, v.height);
    }
    SetContentPosition(position);
}

// The velocity gathered during the drag is kept, and LateUpdate coasts on with it.
void ScrollRect::OnEndDrag(PointerEventData& e) { dragging_ = false; }

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = {};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    // Unscaled time keeps scrolling alive while the game's time is slowed or paused.
    float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 && (!(offset == Vector2{}) || !(velocity_ == Vector2{}))) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& pos = axis == 0 ? position.x : position.y;
            float& vel = axis == 0 ? velocity_.x : velocity_.y;
            float off = axis == 0 ? offset.x : offset.y;
            // The spring takes precedence over coasting, separately for each axis, and starts from
            // the velocity the content already has.
            if (movementType == MovementType::Elastic && off != 0) {
                pos = SmoothDamp(pos, pos + off, vel, elasticity, dt);
                if (std::fabs(vel) < 1) vel = 0;
            } else if (inertia) {
                // The rate is the share of velocity left after one second, at any frame rate: with
                // 0.1, a speed of 1000 falls to 100. Below 1 it is cut to zero, since the decay
                // alone would go on endlessly.
                vel *= std::pow(decelerationRate, dt);
                if (std::fabs(vel) < 1) vel = 0;
                pos += vel * dt;
            } else {
                vel = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Checks the move about to be made, so the content doesn't show a gap even for one
            // frame.
            Vector2 o = CalculateOffset(position - c->anchoredPosition());
            position += o;
        }
        SetContentPosition(position);
    }
    if (dragging_ && inertia && dt > 0 && hasPrev_) {
        Vector2 fresh = (c->anchoredPosition() - prevPosition_) / dt;
        // Blends towards the latest speed, by 20% for a frame of 0.02 s, so one uneven frame just
        // before release doesn't decide the throw.
        velocity_ = Vector2::Lerp(velocity_, fresh, dt * 10);
    }
    // Stored on idle frames too, so the first frame of a drag measures only its own movement.
    prevPosition_ = c->anchoredPosition();
    hasPrev_ = true;
    Vector2 n = normalizedPosition();
    // Compares with the last report, not with movement made here, so changes from other code or
    // from a resize are reported too.
    if (!(n == lastReported_)) {
        lastReported_ = n;
        onValueChanged.Invoke(n);
    }
}

Vector2 ScrollRect::normalizedPosition() {
    Rect b = contentBounds();
    Rect v = viewRect();
    Vector2 n{};
    float extraW = b.width - v.width, extraH = b.height - v.height;
    // 0 means the left edges meet, 1 the right ones: a view at 0 to 300 over content at -100 to
    // 900 gives 100 / 700, about 0.14. Without room to scroll the answer is 0 or 1, which avoids
    // dividing by almost nothing.
    n.x = extraW > 0.001f ? (v.xMin() - b.xMin()) / extraW : (v.xMin() > b.xMin() ? 1.0f : 0.0f);
    n.y = extraH > 0.001f ? (v.yMin() - b.yMin()) / extraH : (v.yMin() > b.yMin() ? 1.0f : 0.0f);
    return n;
}

void ScrollRect::SetNormalizedAxis(int axis, float value) {
    RectTransform* c = content.get();
    if (!c) return;
    Rect b = contentBounds();
    Rect v = viewRect();
    float extra = axis == 0 ? b.width - v.width : b.height - v.height;
    if (extra <= 0) return;  // nothing to scroll
    float viewMin = axis == 0 ? v.xMin() : v.yMin();
    float contentMin = axis == 0 ? b.xMin() : b.yMin();
    // The inverse of normalizedPosition: value 1 puts the content's start a full extra before the
    // view's, so their far ends meet. Vertically that is the top.
    float wantMin = viewMin - value * extra;
    float delta = wantMin - contentMin;
    Vector2 p = c->anchoredPosition();
    (axis == 0 ? p.x : p.y) += delta;
    if (std::fabs(delta) > 0.001f) c->SetAnchoredPosition(p);
    velocity_ = {};
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    // Each call measures the bounds again, so the second axis starts from where the first left the
    // content.
    SetNormalizedAxis(0, p.x);
    SetNormalizedAxis(1, p.y);
}
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedAxis(0, v); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedAxis(1, v); }

}  // namespace engine
