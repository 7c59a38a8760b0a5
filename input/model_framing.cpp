#include "input/model_framing.h"

#include <algorithm>
#include <cmath>

namespace kiln::ModelFraming {

namespace {
constexpr float kDegrees = 3.14159265358979f / 180.0f;
}

engine::Vector2 TurnedHalfExtents(engine::Vector3 size, float pitchDegrees) {
    // Any turn about the vertical axis: the footprint's corners stay within its half diagonal.
    const float footprint = 0.5f * std::sqrt(size.x * size.x + size.z * size.z);
    const float p = std::fabs(pitchDegrees) * kDegrees;
    return {footprint, 0.5f * size.y * std::cos(p) + footprint * std::sin(p)};
}

engine::Vector2 TiltedPictureHalfExtents(float width, float height, float pitchDegrees) {
    const float p = std::fabs(pitchDegrees) * kDegrees;
    // A picture cell is a unit cube: its depth shows a little under the tilt.
    return {0.5f * width, 0.5f * height * std::cos(p) + 0.5f * std::sin(p)};
}

float OrthoSizeToFit(engine::Vector2 halfExtents, const engine::Rect& freeArea, engine::Vector2 screen) {
    if (screen.x <= 0 || screen.y <= 0 || freeArea.width <= 0 || freeArea.height <= 0) return 0;
    const engine::Vector2 centre{screen.x * 0.5f, screen.y * 0.5f};
    float halfW = std::min(centre.x - freeArea.xMin(), freeArea.xMax() - centre.x);
    float halfH = std::min(centre.y - freeArea.yMin(), freeArea.yMax() - centre.y);
    if (halfW <= 1 || halfH <= 1) halfW = centre.x, halfH = centre.y;
    halfW *= 1.0f - kMargin;
    halfH *= 1.0f - kMargin;
    // At orthographic half-height s a world unit covers screen.y / (2 s) pixels on both axes.
    const float pixelsPerUnitHalf = screen.y * 0.5f;
    return std::max(halfExtents.x * pixelsPerUnitHalf / halfW, halfExtents.y * pixelsPerUnitHalf / halfH);
}

}  // namespace kiln::ModelFraming
