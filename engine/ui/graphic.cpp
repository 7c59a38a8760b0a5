/*
 * Base drawing of an interface element: a plain rectangle in its draw color, with the lookups of
 * its rect transform and canvas cached between calls.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_fingerprint.h"

namespace engine {

RectTransform* Graphic::rectTransform() const {
    if (RectTransform* rt = rect_.get(); rt && !rt->destroyRequested()) return rt;
    RectTransform* rt = RectTransform::Of(gameObject());
    rect_ = rt;
    return rt;
}

Canvas* Graphic::canvas() const {
    uint64_t gen = RectTransform::layoutGeneration();
    // Walks up the parents again only when the layout generation has changed or the cached canvas
    // is gone.
    if (canvasGeneration_ != gen || !canvas_) {
        canvas_ = gameObject().GetComponentInParent<Canvas>();
        canvasGeneration_ = gen;
    }
    return canvas_.get();
}

void Graphic::AddLook(UiFingerprint& f) const {
    f.Add(color);
    f.Add(tint_);
}

void Graphic::PopulateMesh(UiMesh& mesh) const {
    mesh.SetTexture(nullptr);
    mesh.AddRect(rectTransform()->rect(), {0, 0, 1, 1}, drawColor());
}

}  // namespace engine
