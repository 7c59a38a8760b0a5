#pragma once
// The ring that marks the voxel a hint found: a white band between two dark ones, drawn on the
// screen over the voxel (under the interface), so it stands out on light and dark colours
// alike. It sits on the hint marker, which is a child of the voxel, and stays as long as the
// marker does; at least kMinRadius design units wide, wider round a voxel that shows larger.
// Drawn fainter while other voxels cover the marked one.
#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace kiln {

class HintMarkerRing : public engine::Component {
public:
    // Radius of the white band's middle, in design units of the 1080 × 1920 canvas.
    static constexpr float kMinRadius = 48.0f;
    // Half the white band's width and each dark band's width, as fractions of the radius.
    static constexpr float kLightHalfWidth = 0.14f;
    static constexpr float kDarkWidth = 0.12f;
    // Alpha while the marked voxel is covered.
    static constexpr float kCoveredAlpha = 0.4f;
    // Below the interface's canvases.
    static constexpr int kSortOrder = -100;

    void LateUpdate() override;

    // Where the ring was drawn this frame (screen pixels, origin bottom-left); radius 0 when
    // it was not drawn.
    engine::Vector2 centre() const { return centre_; }
    float radius() const { return radius_; }

private:
    engine::Vector2 centre_{};
    float radius_ = 0;
};

}  // namespace kiln
