/*
 * Turns the screen size into a canvas scale factor, from a fixed setting or from the ratios of
 * screen to reference resolution.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

float CanvasScaler::ScaleFor(float w, float h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
    float rw = w / referenceResolution.x, rh = h / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand: return std::min(rw, rh);
        case ScreenMatchMode::Shrink: return std::max(rw, rh);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
            // Reference 1080 x 1920 on a 2160 x 1920 screen gives ratios 2 and 1; t = 0.5 yields
            // log 0.5, so about 1.41.
            float logScale = std::log2(rw) * (1.0f - t) + std::log2(rh) * t;
            return std::exp2(logScale);
        }
    }
}

}  // namespace engine
