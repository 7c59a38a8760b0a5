#pragma once
// The still camera's recorder: renders the camera it sits on into a square picture and writes
// it as JPEG (the model thumbnails). One per scene, reached through `instance`.
//
//   still->capturedImagedName = path;
//   still->captureStillImage = true;
//   still->RenderStill();          // renders once; writes the file, clears the flag
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/io/image.h"

namespace engine {
class Camera;
class RenderTexture;
}  // namespace engine

namespace kiln {

class CaptureStillImage : public engine::Component {
public:
    static inline CaptureStillImage* instance = nullptr;
    static constexpr int kJpegQuality = 75;

    engine::Ref<engine::Camera> Camera_;
    int width = 512;
    bool captureStillImage = false;
    std::string capturedImagedName;
    // The frame the camera draws into (width x width, 24-bit depth), and the last still.
    std::unique_ptr<engine::RenderTexture> frameTexture;
    engine::Image dumpedStillImage;

    CaptureStillImage();
    ~CaptureStillImage() override;

    void Awake() override;

    // Renders the camera once into the square frame (its viewport made the whole frame for the
    // render, so the picture is square whatever the camera's rect). When captureStillImage is
    // set: reads the frame into dumpedStillImage, writes it as JPEG to capturedImagedName
    // (replacing the file atomically) and clears the flag. False when nothing could be drawn
    // or written.
    bool RenderStill();
};

}  // namespace kiln
