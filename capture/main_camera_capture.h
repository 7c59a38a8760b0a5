#pragma once
// High-resolution stills of what the main camera shows (the share panel's camera button).
// Lives on the main camera; one per scene, reached through `instance`. The component stays
// disabled (the painting scene disables it at start); CaptureHDTexture works either way.
#include "engine/core/component.h"
#include "engine/io/image.h"

namespace engine {
class Camera;
}

namespace kiln {

class MainCameraCapture : public engine::Component {
public:
    static inline MainCameraCapture* instance = nullptr;

    void Awake() override;

    // Renders the camera once into an off-screen target `size` pixels wide and as tall as the
    // screen's proportions give (size x screen height / screen width, whole pixels), with a
    // 32-bit depth buffer, and reads it back: the whole picture, or with `square` its centre
    // size x size square (rows from (h - size) / 2 counted from the bottom). The camera's own
    // target is left as it was. Empty when nothing could be drawn.
    engine::Image CaptureHDTexture(int size, bool square);
    static engine::Image CaptureHDTexture(engine::Camera& camera, int size, bool square);

    // The rows of a size x size square of `picture` (top row first) whose lowest row is
    // `fromBottom` rows above the picture's bottom.
    static engine::Image CropRows(const engine::Image& picture, int size, int fromBottom);
};

}  // namespace kiln
