/*
 * Turns anchors, pivot, offset and size into a rectangle and a local position on the Transform.
 * Sizes are pulled: rect() recomputes up the parent chain when the shared generation has moved on.
 * Positions are pushed: a setter binds, stores its value, and Changed writes the Transform and
 * walks down to the children. Moves made on the Transform itself come back through
 * OnTransformChanged, which refits the anchored position to them.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace engine {

namespace {
bool SameXY(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y; }
// Shared by all rectangles, so one increment makes every cache stale. It starts at 1 and
// cachedGeneration_ at 0, so a new rectangle computes on its first read.
uint64_t gLayoutGeneration = 1;
}  // namespace

void RectTransform::InvalidateLayoutCaches() { ++gLayoutGeneration; }
uint64_t RectTransform::layoutGeneration() { return gLayoutGeneration; }

void RectTransform::Refresh() const {
    Bind();  // a listener from now on, so a new parent reaches the cache
    if (cachedGeneration_ == gLayoutGeneration) return;
    Transform* p = transform().parent();
    cachedParent_ = p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
    // Reading the parent's rect() refreshes it first, and so on upwards. Without a parent
    // rectangle the parent size is zero and the size is just sizeDelta.
    Vector2 parentSize = cachedParent_ ? cachedParent_->rect().size() : Vector2{};
    // With a parent 800 wide, anchors 0.25 to 0.75 and sizeDelta 20, the width is 800 * 0.5 + 20 =
    // 420; a pivot of 0.5 then puts x at -210.
    Vector2 size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
    cachedRect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    cachedGeneration_ = gLayoutGeneration;
}

RectTransform::~RectTransform() {
    // Children may hold this object as their cached parent; the new generation makes them look it
    // up again before using it.
    InvalidateLayoutCaches();
}

void RectTransform::Awake() { Bind(); }

void RectTransform::OnDestroy() {
    InvalidateLayoutCaches();
    bound_ = false;
}

void RectTransform::Bind() const {
    if (bound_) return;
    Transform& t = transform();
    // Set before AnchorReference below, which gets back here through parentRect and Refresh;
    // otherwise the two would call each other without end.
    bound_ = true;
    InvalidateLayoutCaches();  // parents looked up before this one existed
    lastParent_ = t.parent();
    // Adopt where the object already is.
    Vector3 lp = t.localPosition();
    anchoredPosition_ = Vector2{lp.x, lp.y} - AnchorReference();
    written_ = lp;
}

RectTransform* RectTransform::parentRect() const {
    Refresh();
    return cachedParent_;
}

RectTransform* RectTransform::Of(GameObject& go) {
    if (auto* rt = go.GetComponent<RectTransform>()) return rt;
    return go.AddComponent<RectTransform>();
}

Rect RectTransform::rect() const {
    Refresh();
    return cachedRect_;
}

Vector2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return {};
    Rect pr = p->rect();
    // The pivot picks the point between the anchors: anchors 0 and 1 with pivot 0.25 give 0.25,
    // which in a parent with x -400 and width 800 is -200.
    Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return Vector2{pr.x, pr.y} + Vector2::Scale(pr.size(), anchor);
}

Vector2 RectTransform::anchoredPosition() const {
    Bind();
    return anchoredPosition_;
}

void RectTransform::WritePosition() {
    Bind();
    Vector2 p = AnchorReference() + anchoredPosition_;
    Transform& t = transform();
    Vector3 lp = t.localPosition();
    Vector3 want{p.x, p.y, lp.z};
    lastParent_ = t.parent();
    // Recorded before the write, so later callbacks can tell a position set here from one set by
    // other code.
    written_ = want;
    if (!(want == lp)) {
        // While this is set, OnTransformChanged returns at once and does not take the layout's own
        // write for an outside move.
        writing_ = true;
        t.SetLocalPosition(want);
        writing_ = false;
    }
}

void RectTransform::ChildrenFollow() {
    // A child without a RectTransform ends the walk on its branch, just as Refresh looks no
    // further up than the direct parent.
    for (Transform* child : transform().children())
        if (auto* rt = child->gameObject().GetComponent<RectTransform>()) rt->Relayout();
}

void RectTransform::Relayout() {
    WritePosition();
    ChildrenFollow();
}

void RectTransform::Changed(bool sizeMayChange) {
    // The caches must go stale before the children are laid out, since they read this rectangle's
    // new size. A change of position alone needs no walk: the children's local positions stay
    // valid.
    if (sizeMayChange) InvalidateLayoutCaches();
    WritePosition();
    if (sizeMayChange) ChildrenFollow();
}

void RectTransform::OnTransformChanged() {
    if (writing_ || !bound_) return;
    Transform& t = transform();
    Vector3 lp = t.localPosition();
    if (t.parent() != lastParent_) {
        InvalidateLayoutCaches();
        lastParent_ = t.parent();
        if (SameXY(lp, written_)) {
            // Moved without keeping the world position: the layout values stay.
            WritePosition();
        } else {
            // The local position changed along with the parent, so it is kept, and the offset is
            // worked out again from the new parent's anchors.
            anchoredPosition_ = Vector2{lp.x, lp.y} - AnchorReference();
            written_ = lp;
        }
        ChildrenFollow();  // a stretched rectangle takes the new parent's size
        return;
    }
    // A change of z, rotation or scale alone leaves the anchored position as it was.
    if (!SameXY(lp, written_)) anchoredPosition_ = Vector2{lp.x, lp.y} - AnchorReference();
    written_ = lp;
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Bind();
    anchorMin_ = v;
    Changed(true);
}
void RectTransform::SetAnchorMax(Vector2 v) {
    Bind();
    anchorMax_ = v;
    Changed(true);
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Bind();
    anchorMin_ = min;
    anchorMax_ = max;
    Changed(true);
}
void RectTransform::SetPivot(Vector2 v) {
    Bind();
    pivot_ = v;
    Changed(true);
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    Bind();
    anchoredPosition_ = v;
    Changed(false);
}
void RectTransform::SetSizeDelta(Vector2 v) {
    Bind();
    sizeDelta_ = v;
    Changed(true);
}

// With anchoredPosition 10, sizeDelta 100 and pivot 0.5 on an axis, offsetMin is -40 and offsetMax
// is 60.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - offsetMin();
    Bind();
    // Moves one corner and leaves the other: taking offsetMin from -40 to -20 with pivot 0.5
    // shrinks sizeDelta from 100 to 80 and moves the position from 10 to 20, so offsetMax stays
    // 60.
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
    Changed(true);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - offsetMax();
    Bind();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    Changed(true);
}

void RectTransform::StretchToParent() {
    Bind();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    Changed(true);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Bind();
    Vector2 parentSize{};
    if (RectTransform* p = parentRect()) parentSize = p->rect().size();
    // Solves the size formula of Refresh for sizeDelta: a size of 300 between anchors 0 and 1 of a
    // parent 800 wide needs -500.
    if (axis == Axis::Horizontal) sizeDelta_.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else sizeDelta_.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
    Changed(true);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    Bind();
    bool horizontal = edge == Edge::Left || edge == Edge::Right;
    bool fromEnd = edge == Edge::Right || edge == Edge::Top;
    float anchor = fromEnd ? 1.0f : 0.0f;
    float& aMin = horizontal ? anchorMin_.x : anchorMin_.y;
    float& aMax = horizontal ? anchorMax_.x : anchorMax_.y;
    aMin = aMax = anchor;
    float& sd = horizontal ? sizeDelta_.x : sizeDelta_.y;
    sd = size;
    float pv = horizontal ? pivot_.x : pivot_.y;
    // The position is that of the pivot, so its distance from the edge is added to the inset. For
    // inset 10, size 100 and pivot 0.5 it is 60 from the left edge and -60 from the right.
    float pos = fromEnd ? -inset - size * (1.0f - pv) : inset + size * pv;
    (horizontal ? anchoredPosition_.x : anchoredPosition_.y) = pos;
    Changed(true);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    Matrix4x4 m = transform().localToWorldMatrix();
    for (auto& c : corners) c = m.MultiplyPoint3x4(c);
    return corners;
}

Rect RectTransform::screenRect() const {
    auto c = GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // A rotated rectangle can have any corner outermost, so all four are compared.
    for (const auto& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::screenCenter() const {
    Rect r = rect();
    Vector3 c = transform().TransformPoint(Vector3{r.center().x, r.center().y, 0});
    return {c.x, c.y};
}

Vector2 RectTransform::ScreenToLocalPoint(Vector2 p) const {
    Vector3 l = transform().InverseTransformPoint(Vector3{p.x, p.y, 0});
    return {l.x, l.y};
}

bool RectTransform::ContainsScreenPoint(Vector2 p) const {
    Vector2 l = ScreenToLocalPoint(p);
    Rect r = rect();
    // All four edges count as inside, so a point on the border shared by two rectangles hits both.
    return l.x >= r.xMin() && l.x <= r.xMax() && l.y >= r.yMin() && l.y <= r.yMax();
}

GameObject* CreateUiObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    // Binding adopts the object's local position as an offset; zeroing it puts the pivot on the
    // anchors' reference point.
    go->AddComponent<RectTransform>()->SetAnchoredPosition({0, 0});
    return go;
}

}  // namespace engine
