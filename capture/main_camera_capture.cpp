/*
 * Takes large stills by drawing a camera off-screen at a chosen width. The member call finds the
 * camera on its own object and hands it to the static one, which renders, reads the pixels back
 * and, for a square, has CropRows cut out the rows.
 */
#include "capture/main_camera_capture.h"

#include <algorithm>
#include <cstring>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"

namespace kiln {

void MainCameraCapture::Awake() { engine::RegisterSingleton(this, instance); }

engine::Image MainCameraCapture::CaptureHDTexture(int size, bool square) {
    engine::Camera* camera = GetComponent<engine::Camera>();
    if (!camera) {
        engine::Log::Error("[MainCameraCapture] No camera on " + std::string(gameObject().name()));
        return {};
    }
    return CaptureHDTexture(*camera, size, square);
}

engine::Image MainCameraCapture::CaptureHDTexture(engine::Camera& camera, int size, bool square) {
    const int screenW = std::max(1, engine::Screen::width());
    // The product is taken in 64 bits so that it cannot overflow int. A 1080 x 1920 screen at size
    // 1024 gives 1024 * 1920 / 1080 = 1820 rows.
    const int h = int(int64_t(size) * engine::Screen::height() / screenW);
    if (size <= 0 || h <= 0) return {};
    engine::RenderTexture target(size, h, 32);
    // RenderCamera draws into the given target and puts the camera's own target back.
    if (!engine::Graphics::Get().RenderCamera(camera, &target)) return {};
    engine::Image picture = target.ReadPixels();
    if (picture.empty() || !square) return picture;
    // With 1820 rows the square starts (1820 - 1024) / 2 = 398 rows up.
    return CropRows(picture, size, std::max(0, (h - size) / 2));
}

engine::Image MainCameraCapture::CropRows(const engine::Image& picture, int size, int fromBottom) {
    const int w = std::min(size, picture.width);
    engine::Image out(size, size);
    // Bottom row of the square in top-first rows: picture.height - 1 - fromBottom.
    const int topRow = picture.height - fromBottom - size;
    for (int y = 0; y < size; ++y) {
        const int src = topRow + y;
        // Rows outside the picture are skipped, which keeps the copy in bounds when the picture
        // has fewer than size rows.
        if (src < 0 || src >= picture.height) continue;
        std::memcpy(&out.rgba[size_t(y) * size_t(size) * 4], &picture.rgba[size_t(src) * size_t(picture.width) * 4], size_t(w) * 4);
    }
    return out;
}

}  // namespace kiln
