#pragma once
// How large an orthographic view must be for a whole model to show inside the part of the
// screen that the interface leaves free (between the top bar, the tool column and the palette
// bar), with a margin, at any window shape. The camera looks at the model's centre, which
// sits at the screen's centre, so the free area counts by its nearest edge on each axis.
#include "engine/math/geometry.h"
#include "engine/math/vector.h"

namespace kiln::ModelFraming {

// Share of the free half-width and half-height kept clear around the model.
inline constexpr float kMargin = 0.06f;

// Half extents along the camera's right and up axes of a box of `size` (world units, centred)
// turned by any angle about its vertical axis and tilted by `pitchDegrees` toward the camera:
// the model's outline stays inside them through a whole turn.
engine::Vector2 TurnedHalfExtents(engine::Vector3 size, float pitchDegrees);

// Half extents of a flat picture of `width` x `height` cells seen tilted by `pitchDegrees`.
engine::Vector2 TiltedPictureHalfExtents(float width, float height, float pitchDegrees);

// The smallest orthographic half-height at which content of `halfExtents` centred on the
// screen's centre lies inside `freeArea` (screen pixels, origin bottom-left) with the margin.
// An empty area (no interface around the view) asks for nothing: 0. An area that leaves no room
// around the centre counts as the whole screen.
float OrthoSizeToFit(engine::Vector2 halfExtents, const engine::Rect& freeArea, engine::Vector2 screen);

}  // namespace kiln::ModelFraming
