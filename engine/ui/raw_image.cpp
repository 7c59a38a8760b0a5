/*
 * Draws a texture as one rectangle and reports the same inputs to the fingerprint.
 */
#include "engine/ui/raw_image.h"

#include "engine/render/texture.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_fingerprint.h"

namespace engine {

void RawImage::SetNativeSize() {
    if (!texture) return;
    RectTransform* rt = rectTransform();
    // Meeting anchors make sizeDelta the plain size: a 200-pixel-wide texture with uvRect.width
    // 0.5 gives a width of 100.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({float(texture->width()) * uvRect.width, float(texture->height()) * uvRect.height});
}

void RawImage::AddLook(UiFingerprint& f) const {
    Graphic::AddLook(f);
    f.Add(texture.get());
    f.Add(uvRect);
}

void RawImage::PopulateMesh(UiMesh& mesh) const {
    mesh.SetTexture(texture.get());
    mesh.AddRect(rectTransform()->rect(), uvRect, drawColor());
}

}  // namespace engine
