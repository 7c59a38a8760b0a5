#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

RectTransform* Graphic::rectTransform() const { return RectTransform::Of(gameObject()); }

Canvas* Graphic::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void Graphic::PopulateMesh(UiMesh& mesh) const {
    mesh.SetTexture(nullptr);
    mesh.AddRect(rectTransform()->rect(), {0, 0, 1, 1}, drawColor());
}

}  // namespace engine
