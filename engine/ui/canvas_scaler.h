#pragma once
// How a root canvas maps design units to screen pixels.
//
// ScaleWithScreenSize with MatchWidthOrHeight blends, in log space, between fitting the design
// width (matchWidthOrHeight = 0) and the design height (1); 0.5 is the geometric mean. Expand
// keeps the whole design on screen (the smaller ratio), Shrink fills the screen (the larger).
#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {

class CanvasScaler : public Component {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // ConstantPixelSize: design units per pixel.
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;

    // The factor for a screen of this size.
    float ScaleFor(float screenWidth, float screenHeight) const;
};

}  // namespace engine
