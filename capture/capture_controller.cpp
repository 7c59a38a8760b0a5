/*
 * Makes thumbnails through the still camera and screenshots through the main camera. A thumbnail
 * borrows the live scene within a single call: the model's pose and the shader globals are
 * changed, the picture is rendered to its file, and they are set back before returning. A
 * screenshot runs as a coroutine that renders, stamps and writes a PNG, then waits before opening
 * the frame, which shows the unstamped render until OnCloseCaptureFrame drops it. Thumbnails need
 * a painting controller; a screenshot can do without one.
 */
#include "capture/capture_controller.h"

#include <chrono>

#include "capture/capture_art.h"
#include "capture/capture_still_image.h"
#include "capture/main_camera_capture.h"
#include "engine/core/awaitables.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/transform.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/io/paths.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/ui/animator.h"
#include "engine/ui/raw_image.h"
#include "host/mir_game_helper.h"
#include "input/gesture_manager.h"
#include "painting/game_controller.h"
#include "shell/sounds_manager.h"

namespace kiln {

void CaptureController::Awake() {
    engine::RegisterSingleton(this, instance);
    // A watermark assigned before Awake is kept; otherwise this component gets its own copy of the
    // shared picture.
    if (!waterMarkTexture) waterMarkTexture = std::make_shared<engine::Image>(CaptureArt::Watermark());
}

GameController* CaptureController::Controller() const { return GameController::instance; }

// ---------------------------------------------------------------- file names

std::string CaptureController::ThumbnailPath(const std::string& filePath) {
    // Folder and extension are dropped: "Model/cat.vox" gives the name "cat".
    return ThumbnailPathNamed(engine::FileNameWithoutExtension(engine::FileName(filePath)));
}

std::string CaptureController::ThumbnailPathNamed(const std::string& thumbnailName) {
    const std::string folder = MirGameHelper::GetFolderInPersist("Thumbnail");
    // An empty path means that there is no target, and CaptureStillImgNamed then gives up.
    if (folder.empty() || thumbnailName.empty()) return "";
    return engine::Paths::Combine(folder, engine::FileNameWithinLimit(thumbnailName, ""));
}

std::string CaptureController::HDScreenShotPath(int64_t secondsSince1970) {
    const std::string folder = MirGameHelper::GetFolderInTemp("captured");
    if (folder.empty()) return "";
    return engine::Paths::Combine(folder, "VoxelImage" + std::to_string(secondsSince1970) + ".png");
}

// ---------------------------------------------------------------- thumbnail

bool CaptureController::CaptureStillImg(const std::string& filePath) {
    // Shortens the path exactly as ThumbnailPath does, so a thumbnail written here is found under
    // the path that function returns.
    return CaptureStillImgNamed(engine::FileNameWithoutExtension(engine::FileName(filePath)));
}

bool CaptureController::CaptureStillImgNamed(const std::string& thumbnailName) {
    GameController* gc = Controller();
    if (!gc) return false;
    // No thumbnail during the AR preview.
    if (gc->IsARPreviewActive()) return false;
    // An assigned still camera takes precedence over the registered instance.
    CaptureStillImage* still = stillCamera ? stillCamera.get() : CaptureStillImage::instance;
    engine::GameObject* root = gc->modelRoot.get();
    if (!still || !still->Camera_ || !root) {
        engine::Log::Error("[CaptureController] No still camera or no model for the thumbnail " + thumbnailName);
        return false;
    }
    // The target file; the still camera and every voxel shown.
    const std::string target = ThumbnailPathNamed(thumbnailName);
    // Checked before the scene is touched, so none of the early returns has anything to restore.
    if (target.empty()) return false;
    engine::GameObject& stillObject = still->gameObject();
    stillObject.SetActive(true);
    // Voxels switched on here stay on after the capture; only the still camera's object is
    // switched off again.
    for (engine::Transform* child : root->transform().children())
        if (!child->gameObject().activeSelf()) child->gameObject().SetActive(true);
    // The background: the scene's for a finished model, else white.
    engine::Camera& camera = *still->Camera_;
    const bool finished = gc->voxelDataModel && gc->voxelDataModel->IsAllColorFinished();
    const engine::Camera* main = gc->mainCamera.get();
    // Batch runs get white even for a finished model, and so does a scene without a main camera.
    camera.backgroundColor = finished && !gc->isBatch && main ? main->backgroundColor : engine::Color::white();
    // The model at scale 1, at the origin, unturned, with the numbers hidden.
    engine::Transform& t = root->transform();
    // The pose is saved before the resets below, because the user may have moved, turned or zoomed
    // the model.
    const engine::Vector3 scale = t.localScale(), position = t.localPosition();
    const engine::Quaternion rotation = t.localRotation();
    t.SetLocalScale(engine::Vector3::one());
    t.SetLocalPosition(engine::Vector3::zero());
    t.SetLocalRotation(engine::Quaternion::identity());
    if (GestureManager* gm = GestureManager::Instance) gm->ResetCaptureCamera();
    gc->autoSetTextureValue = false;
    // Read before the zero is written, so that the fade in use at the time can be put back.
    const float numberFade = engine::Shader::GetGlobalFloat("_TexValue");
    engine::Shader::SetGlobalFloat("_TexValue", 0.0f);
    // A thumbnail shows the selected colour's tint without its ring.
    engine::Shader::SetGlobalFloat("_HighlightRing", 0.0f);
    // The still camera renders once into the file.
    still->capturedImagedName = target;
    // The target and this flag reach the still camera through its fields, so both are set before
    // RenderStill.
    still->captureStillImage = true;
    // The result is kept rather than returned at once, so a failed render also goes through the
    // restoring steps.
    const bool written = still->RenderStill();
    // The numbers and the model's place come back.
    gc->autoSetTextureValue = true;
    engine::Shader::SetGlobalFloat("_TexValue", numberFade);
    // The ring goes back to the fixed value 1, whereas the number fade gets its saved value.
    engine::Shader::SetGlobalFloat("_HighlightRing", 1.0f);
    t.SetLocalScale(scale);
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    stillObject.SetActive(false);
    return written;
}

// ---------------------------------------------------------------- HD screenshot

void CaptureController::CaptureHDScreenShot() { StartCoroutine(CaptureHDScreenShotRoutine()); }

// Everything up to the written file happens without a suspension; the only wait comes before the
// frame opens. A failed render or write ends the routine early, so the frame does not open and the
// controller's picture paths keep their former values.
engine::Routine CaptureController::CaptureHDScreenShotRoutine() {
    GameController* gc = Controller();
    // The camera flash and its sound.
    if (engine::Animator* flash = lightingEffect.get()) {
        flash->gameObject().SetActive(true);
        flash->Play("Lighting", -1, 0.0f);
    }
    if (SoundsManager* sounds = SoundsManager::Instance) SoundsManager::PlayAudioSource(sounds->CameraSFX);
    // The main camera's centre square at 1024.
    engine::Image hd;
    // The capture component is preferred, then the controller's main camera. Camera::main() is
    // asked only when there is no controller; if no camera is found, hd stays empty and the check
    // below ends the routine.
    if (MainCameraCapture* capture = MainCameraCapture::instance) hd = capture->CaptureHDTexture(kHDSize, true);
    else if (engine::Camera* cam = gc ? gc->mainCamera.get() : engine::Camera::main())
        hd = MainCameraCapture::CaptureHDTexture(*cam, kHDSize, true);
    if (hd.empty()) {
        engine::Log::Error("[CaptureController] The screenshot could not be drawn");
        co_return;
    }
    // The frame's watermark shows; the picture gets the watermark stamped in.
    if (engine::GameObject* mark = frameWaterMark.get()) mark->SetActive(true);
    // The background is passed by value, so the stamp lands on a copy and hd stays clean for the
    // frame, which has its own watermark object.
    engine::Image stamped = AddWatermark(hd, waterMarkTexture ? *waterMarkTexture : CaptureArt::Watermark(), kWatermarkX, kWatermarkY);
    // The stamped copy is written as PNG under its time-stamped name and shown in the frame.
    const int64_t seconds = clockSeconds ? clockSeconds()
                                         : std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::system_clock::now().time_since_epoch()).count();
    // The seconds come from clockSeconds when it is set, which lets a caller fix the file name,
    // and from the system clock otherwise.
    const std::string path = HDScreenShotPath(seconds);
    const std::vector<uint8_t> png = engine::EncodePNG(stamped);
    if (path.empty() || png.empty() || !engine::WriteAllBytes(path, png)) {
        engine::Log::Error("[CaptureController] Could not write the screenshot " + path);
        co_return;
    }
    // The unstamped render goes to the frame; it can be moved because hd is not used again.
    hdCaptureTexture = engine::Texture2D::FromImage(std::move(hd));
    if (engine::RawImage* raw = captureRawImg.get()) raw->texture = hdCaptureTexture;
    if (gc) {
        gc->hdPicName = path;
        gc->capturedImagePath = path;
    }
    // Half a second later the frame appears.
    co_await engine::WaitForSeconds(kFrameAppearDelay);
    engine::GameObject* frame = gc ? gc->captureFrameCanvas.get() : nullptr;
    if (frame) frame->SetActive(true);
    if (engine::Animator* a = captureFrameAnimator.get()) a->Play("CaptureAppear", -1, 0.0f);
}

void CaptureController::OnCloseCaptureFrame() {
    SoundsManager::PlayButtonClick();
    // The member and the raw image both refer to the texture, so both are cleared. The PNG and the
    // controller's paths to it stay.
    hdCaptureTexture = nullptr;
    if (engine::RawImage* raw = captureRawImg.get()) raw->texture = nullptr;
    if (GameController* gc = Controller())
        if (engine::GameObject* frame = gc->captureFrameCanvas.get()) frame->SetActive(false);
}

// ---------------------------------------------------------------- watermark

engine::Image CaptureController::AddWatermark(engine::Image background, const engine::Image& watermark, int startX, int startY) {
    // startX and startY count from the bottom left, while image rows are stored from the top, so
    // both row numbers are flipped. With a background 1024 high, a watermark 56 high and startY
    // 20, j = 0 blends watermark row 55 onto background row 1003.
    for (int j = 0; j < watermark.height; ++j) {
        const int by = startY + j;  // from the bottom
        // Parts that fall outside the background are skipped, so a negative start or an oversized
        // watermark is cut off at the edge.
        if (by < 0 || by >= background.height) continue;
        const int bgRow = background.height - 1 - by;
        const int wmRow = watermark.height - 1 - j;
        for (int i = 0; i < watermark.width; ++i) {
            const int bx = startX + i;
            if (bx < 0 || bx >= background.width) continue;
            const engine::Color32 w = watermark.At(i, wmRow);
            // Only a shortcut: with alpha 0 the blend below would give back the background
            // unchanged.
            if (w.a == 0) continue;
            const engine::Color32 b = background.At(bx, bgRow);
            const int a = w.a, keep = 255 - a;
            // Adding 127 rounds the division to the nearest value. White at alpha 209 over 100
            // gives (100 * 46 + 255 * 209 + 127) / 255 = 227.
            auto mix = [&](int bc, int wc) { return uint8_t((bc * keep + wc * a + 127) / 255); };
            // Alpha grows by the watermark's share of what is still transparent, so an opaque
            // background stays at 255.
            background.Set(bx, bgRow, {mix(b.r, w.r), mix(b.g, w.g), mix(b.b, w.b), uint8_t(b.a + ((255 - b.a) * a + 127) / 255)});
        }
    }
    return background;
}

}  // namespace kiln
