#pragma once
// The rectangle of an interface object, laid out inside its parent's rectangle.
//
// A RectTransform rides on the object's Transform: the Transform keeps rotation, scale and the
// world position, the RectTransform decides the local x/y position from its anchors. Anchors are
// fractions of the parent's rectangle (anchorMin..anchorMax); when they are apart the rectangle
// stretches with the parent. sizeDelta is the size beyond the anchors' span (the plain size when
// the anchors meet), anchoredPosition the offset of the pivot from the anchors' reference point,
// pivot the fixed point of the rectangle (0..1 of its size) that rotation and scaling turn about.
//
//   auto* rt = CreateUiObject("Back", canvas)->GetComponent<RectTransform>();
//   rt->SetAnchors({0, 1}, {0, 1});      // top-left corner of the parent
//   rt->SetPivot({0, 1});
//   rt->SetAnchoredPosition({40, -40});
//   rt->SetSizeDelta({120, 120});
//
// Under a screen canvas world units are screen pixels (origin bottom-left, y up), so the world
// corners are screen points. Children follow at once when a rectangle changes; moving the
// Transform directly (a tween of the position) moves the anchored position with it.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace engine {

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    ~RectTransform() override;

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // The lower-left corner relative to the lower-left anchor, and the upper-right corner
    // relative to the upper-right anchor.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Stretches over the whole parent (anchors 0..1, no offsets).
    void StretchToParent();

    // The rectangle in the object's own space (origin at the pivot).
    Rect rect() const;
    // The size along one axis, keeping anchors and pivot.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors on one edge of the parent, `inset` from it, `size` long along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    std::array<Vector3, 4> GetLocalCorners() const;
    // The screen-space bounding rectangle of the world corners (pixels, origin bottom-left).
    Rect screenRect() const;
    Vector2 screenCenter() const;
    // Is the screen point inside the rectangle (rotation and scale respected)?
    bool ContainsScreenPoint(Vector2 p) const;
    // A screen point in this rectangle's local space (origin at the pivot).
    Vector2 ScreenToLocalPoint(Vector2 screenPoint) const;

    // The parent's RectTransform, if it has one.
    RectTransform* parentRect() const;

    // The RectTransform of an object, added when missing.
    static RectTransform* Of(GameObject& go);

    void Awake() override;
    void OnDestroy() override;
    void OnTransformChanged() override;

    // Sizes and parents are cached until any rectangle's size, anchors, pivot or parent changes
    // somewhere (positions alone leave every size as it was).
    static void InvalidateLayoutCaches();
    // Changes whenever those caches are invalidated.
    static uint64_t layoutGeneration();

    // For the canvas: recomputes this rectangle's local position and those of all rectangles
    // below it from the current parent rectangles.
    void Relayout();

private:

    void Bind() const;
    Vector2 AnchorReference() const;  // in the parent's local space
    void WritePosition();
    void ChildrenFollow();
    void Changed(bool sizeMayChange);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100, 100};
    mutable bool bound_ = false;
    mutable Vector3 written_{};           // the local position last written (or adopted)
    mutable const Transform* lastParent_ = nullptr;
    bool writing_ = false;
    mutable Rect cachedRect_;
    mutable RectTransform* cachedParent_ = nullptr;
    mutable uint64_t cachedGeneration_ = 0;
    void Refresh() const;
};

// A new object with a RectTransform under `parent` (null: a scene root).
GameObject* CreateUiObject(std::string name, Transform* parent = nullptr);
inline GameObject* CreateUiObject(std::string name, Component* parent) {
    return CreateUiObject(std::move(name), parent ? &parent->transform() : nullptr);
}

}  // namespace engine
