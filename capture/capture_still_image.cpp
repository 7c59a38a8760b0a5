/*
 * Draws one camera into a square off-screen frame and, on request, saves that frame as a JPEG
 * file. A caller sets the file name and the request flag first, then calls RenderStill; without
 * the flag the call only draws. The frame is kept between calls.
 */
#include "capture/capture_still_image.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"

namespace kiln {

CaptureStillImage::CaptureStillImage() = default;
CaptureStillImage::~CaptureStillImage() = default;

void CaptureStillImage::Awake() {
    engine::RegisterSingleton(this, instance);
    if (!Camera_) Camera_ = GetComponent<engine::Camera>();
}

bool CaptureStillImage::RenderStill() {
    engine::Camera* camera = Camera_.get();
    if (!camera) {
        engine::Log::Error("[CaptureStillImage] No still camera");
        captureStillImage = false;
        return false;
    }
    // The frame is rebuilt only when width has changed since the last call, so repeated stills
    // share one render target.
    if (!frameTexture || frameTexture->width() != width || frameTexture->height() != width)
        frameTexture = std::make_unique<engine::RenderTexture>(width, width, 24);
    const engine::Rect rect = camera->rect;
    camera->rect = engine::Rect(0, 0, 1, 1);
    const bool drawn = engine::Graphics::Get().RenderCamera(*camera, frameTexture.get());
    camera->rect = rect;
    if (!captureStillImage) return drawn;
    // Cleared before the checks below, so a failed still is not tried again by the next call; the
    // caller has to set the flag anew.
    captureStillImage = false;
    if (!drawn) {
        engine::Log::Error("[CaptureStillImage] Nothing could be drawn for " + capturedImagedName);
        return false;
    }
    dumpedStillImage = frameTexture->ReadPixels();
    if (dumpedStillImage.empty()) return false;
    const std::vector<uint8_t> jpeg = engine::EncodeJPEG(dumpedStillImage, kJpegQuality);
    if (jpeg.empty() || !engine::WriteAllBytes(capturedImagedName, jpeg)) {
        engine::Log::Error("[CaptureStillImage] Could not write " + capturedImagedName);
        return false;
    }
    return true;
}

}  // namespace kiln
