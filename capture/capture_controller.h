#pragma once
// The painting scene's captures: the model thumbnail written when progress is saved, and the
// share panel's watermarked HD screenshot with its frame. Sits on the scene controller's
// object next to GameController (these are the controller's capture operations) and reaches
// the controller through GameController::instance. One per scene, reached through `instance`.
//
// Files:
//   thumbnail      <persistent>/Thumbnail/N            JPEG, 512 x 512, quality 75 (N: the
//                                                      model's file name without extension)
//   HD screenshot  <temporary>/captured/VoxelImage<seconds since 1970>.png
//                                                      PNG, 1024 x 1024, watermark at (824, 20)
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/io/image.h"

namespace engine {
class Animator;
class GameObject;
class RawImage;
class Texture2D;
}  // namespace engine

namespace kiln {

class CaptureStillImage;
class GameController;

class CaptureController : public engine::Component {
public:
    static inline CaptureController* instance = nullptr;

    static constexpr int kHDSize = 1024;
    static constexpr int kWatermarkX = 824;  // from the left
    static constexpr int kWatermarkY = 20;   // from the bottom
    static constexpr float kFrameAppearDelay = 0.5f;

    // The seconds since 1970-01-01 00:00 UTC that name a screenshot (the system clock unless
    // set, for tests).
    static inline std::function<int64_t()> clockSeconds;

    // ---- set by the scene ----
    engine::Ref<CaptureStillImage> stillCamera;
    // The screenshot frame: the canvas is GameController::captureFrameCanvas; its picture, its
    // own watermark object and its appear animation ("CaptureAppear").
    engine::Ref<engine::RawImage> captureRawImg;
    engine::Ref<engine::GameObject> frameWaterMark;
    engine::Ref<engine::Animator> captureFrameAnimator;
    // The camera flash ("Lighting").
    engine::Ref<engine::Animator> lightingEffect;
    // The watermark stamped into saved screenshots (CaptureArt::Watermark unless set).
    std::shared_ptr<const engine::Image> waterMarkTexture;

    // ---- state ----
    // The last HD screenshot as shown in the frame (without the stamped watermark).
    std::shared_ptr<engine::Texture2D> hdCaptureTexture;

    void Awake() override;

    // ---- file names ----
    // <persistent>/Thumbnail/<file name of filePath without extension>; "" when the folder
    // cannot be made.
    static std::string ThumbnailPath(const std::string& filePath);
    static std::string ThumbnailPathNamed(const std::string& thumbnailName);
    // <temporary>/captured/VoxelImage<seconds>.png; "" when the folder cannot be made.
    static std::string HDScreenShotPath(int64_t secondsSince1970);

    // ---- thumbnail ----
    // Renders the open model into its thumbnail: nothing during the AR preview (false). Every
    // child of the model root is shown, the root put at the origin unturned at scale 1, the
    // still camera framed by the camera rig and the numbers hidden; the background is white
    // unless every colour is finished (outside batch mode), then the main camera's. The root,
    // the number fade and the still camera are put back afterwards. True when the file was
    // written.
    bool CaptureStillImg(const std::string& filePath);
    // The same, written as <persistent>/Thumbnail/<thumbnailName> (a name taken as it is, so
    // a model named "a.b" keeps its whole name).
    bool CaptureStillImgNamed(const std::string& thumbnailName);

    // ---- HD screenshot ----
    // The share panel's camera button: starts CaptureHDScreenShotRoutine.
    void CaptureHDScreenShot();
    // Flash and camera sound; the main camera's centre square at 1024 x 1024; the watermark
    // stamped at (824, 20) into a copy that is written as PNG (GameController::hdPicName and
    // capturedImagePath name it); the frame shows the unstamped picture under its own
    // watermark object and appears 0.5 s later.
    engine::Routine CaptureHDScreenShotRoutine();
    // Closes the screenshot frame and lets its picture go.
    void OnCloseCaptureFrame();

    // Every pixel (i, j) of the watermark blended into background pixel (startX + i,
    // startY + j), both counted from the bottom-left corner: colour moves from the background
    // towards the watermark by the watermark's alpha; the background's alpha is kept where it
    // is opaque (over-composition). Pixels that fall outside the background are left out.
    static engine::Image AddWatermark(engine::Image background, const engine::Image& watermark, int startX, int startY);

private:
    GameController* Controller() const;
};

}  // namespace kiln
