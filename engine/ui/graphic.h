#pragma once
// The base of everything an interface draws: a colour, whether it takes the pointer
// (raycastTarget) and the geometry it makes for its rectangle.
//
// The drawn colour is color x the widget tint (set by buttons and toggles: pressed tint, the
// checkmark shown or hidden) x the alpha of the canvas groups above. A disabled graphic, or one
// on an inactive object, draws nothing and takes no pointer.
#include "engine/ui/ui_component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class Canvas;
class RectTransform;
class UiFingerprint;
class Texture;

class Graphic : public UiComponent {
public:
    Graphic() : UiComponent(Kind::Graphic) {}
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The canvas this graphic draws on (the nearest one above), or null.
    Canvas* canvas() const;

    // The tint the widget machinery applies (multiplied with color).
    const Color& tintColor() const { return tint_; }
    void SetTintColor(const Color& c) { tint_ = c; }
    // Tints the colour channels only, keeping the tint's alpha.
    void SetTintRgb(const Color& c) { tint_ = {c.r, c.g, c.b, tint_.a}; }
    void SetTintAlpha(float a) { tint_.a = a; }

    // Local-space geometry for the current rectangle, with colours before the canvas-group alpha.
    virtual void PopulateMesh(UiMesh& mesh) const;
    // The size the graphic would like (a sprite's native size, a text's extent); -1: no opinion.
    virtual float preferredWidth() const { return -1; }
    virtual float preferredHeight() const { return -1; }

    // Writes down everything PopulateMesh reads besides the rectangle (colour, tint and what
    // the kind of graphic adds): equal words, equal geometry. A graphic that reads more
    // overrides it, calling the base.
    virtual void AddLook(UiFingerprint& f) const;

    // The colour with the tint applied.
    Color drawColor() const { return color * tint_; }

private:
    Color tint_{1, 1, 1, 1};
    mutable Ref<RectTransform> rect_;
    mutable Ref<Canvas> canvas_;
    mutable uint64_t canvasGeneration_ = 0;
};

}  // namespace engine
