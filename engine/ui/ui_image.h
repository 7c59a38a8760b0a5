#pragma once
// A sprite (or a plain colour without one) drawn into the rectangle: the interface's image
// widget (engine::Image is the pixel buffer of engine/io, hence the name).
//
// Simple stretches the sprite (preserveAspect fits it inside, keeping its proportions). Sliced
// keeps the sprite's borders at their native size and stretches the middle: rounded panels of
// any size from one small picture. Filled draws a part of the sprite: Horizontal and Vertical
// cut it from one side, Radial90/180/360 sweep an angle around a corner, an edge's middle or
// the centre; fillAmount (0..1) says how much, fillOrigin where it starts and fillClockwise in
// which direction radial fills turn.
#include <memory>

#include "engine/ui/graphic.h"

namespace engine {

class Sprite;

class UiImage : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // fillOrigin values per method.
    enum OriginHorizontal { OriginLeft = 0, OriginRight = 1 };
    enum OriginVertical { OriginBottom = 0, OriginTop = 1 };
    enum Origin90 { Origin90BottomLeft = 0, Origin90TopLeft = 1, Origin90TopRight = 2, Origin90BottomRight = 3 };
    enum Origin180 { Origin180Bottom = 0, Origin180Left = 1, Origin180Top = 2, Origin180Right = 3 };
    enum Origin360 { Origin360Bottom = 0, Origin360Right = 1, Origin360Top = 2, Origin360Left = 3 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;  // sliced: draw the middle
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    int fillOrigin = 0;
    // Scales the sliced borders (2 halves them).
    float pixelsPerUnitMultiplier = 1.0f;

    // Sprite pixels per design unit.
    float pixelsPerUnit() const;
    // Sizes the rectangle to the sprite's native size (nothing without a sprite).
    void SetNativeSize();

    void PopulateMesh(UiMesh& mesh) const override;
    void AddLook(UiFingerprint& f) const override;
    float preferredWidth() const override;
    float preferredHeight() const override;

private:
    void SimpleMesh(UiMesh& mesh, const Rect& r, const Rect& uv, const Color& c) const;
    void SlicedMesh(UiMesh& mesh, const Rect& r, const Rect& uv, const Color& c) const;
    void FilledMesh(UiMesh& mesh, const Rect& r, const Rect& uv, const Color& c) const;
};

}  // namespace engine
