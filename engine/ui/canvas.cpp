/*
 * Fits root canvases to the screen and answers which canvas governs scale and drawing order in a
 * nested tree. Nested canvases hold no fitted scale of their own: they walk up the parents to find
 * it. Enabling a canvas registers it with the interface system and fits it at once; disabling
 * unregisters it.
 */
#include "engine/ui/canvas.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (p->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (auto* c = p->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    if (isRootCanvas()) return scale_;
    return const_cast<Canvas*>(this)->rootCanvas()->scale_;
}

// The nearest canvas above that overrides sorting, or else the root, decides: under a root of
// order 0 and an overriding canvas of order 5, a plain canvas gets 5.
int Canvas::effectiveSortingOrder() const {
    if (isRootCanvas() || overrideSorting) return sortingOrder;
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (auto* c = p->gameObject().GetComponent<Canvas>(); c && (c->overrideSorting || c->isRootCanvas()))
            return c->sortingOrder;
    return sortingOrder;
}

void Canvas::FitToScreen() {
    if (!isRootCanvas()) return;
    int w = Screen::width(), h = Screen::height();
    float s = 1.0f;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) s = scaler->ScaleFor(float(w), float(h));
    // Written as a negation so that NaN is caught along with zero and negative factors; s divides
    // the screen size below.
    if (!(s > 0)) s = 1.0f;
    RectTransform* rt = RectTransform::Of(gameObject());
    // Runs every frame, so the transform is rewritten only when the screen size or factor changes.
    if (w == fittedWidth_ && h == fittedHeight_ && s == fittedScale_) return;
    fittedWidth_ = w;
    fittedHeight_ = h;
    fittedScale_ = s;
    scale_ = s;
    Transform& t = transform();
    t.SetRotation(Quaternion::identity());
    Vector3 parentScale = t.parent() ? t.parent()->lossyScale() : Vector3::one();
    // Cancels the parent's scale: factor 0.5 under a parent scaled by 2 gives a local scale of
    // 0.25. A zero parent scale leaves the value undivided.
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    t.SetLocalScale({div(s, parentScale.x), div(s, parentScale.y), div(1.0f, parentScale.z)});
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetPivot({0.5f, 0.5f});
    // A 540 x 960 screen at factor 0.5 gives a size of 1080 x 1920 design units.
    rt->SetSizeDelta({float(w) / s, float(h) / s});
    Vector3 centre{float(w) * 0.5f, float(h) * 0.5f, 0};
    Vector3 local = t.parent() ? t.parent()->InverseTransformPoint(centre) : centre;
    rt->SetAnchoredPosition({local.x, local.y});
}

void Canvas::OnEnable() {
    RectTransform::InvalidateLayoutCaches();  // graphics below look their canvas up again
    UiSystem::Get().Register(this);
    EventSystem::current();  // pointers reach the interface from now on
    FitToScreen();
}

void Canvas::OnDisable() {
    RectTransform::InvalidateLayoutCaches();
    if (auto* ui = Runtime::Current().FindSystem<UiSystem>()) ui->Unregister(this);
}

}  // namespace engine
