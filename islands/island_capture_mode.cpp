// The island interface's capture-and-share mode: a short press on the capture area takes a
// screenshot of the island, a long press records a video while the island spins, released to
// stop; the end panel then saves or shares the capture through the host, or discards it.
#include "capture/main_camera_capture.h"
#include "capture/share_actions.h"
#include "capture/video_capture_manager.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/io/paths.h"
#include "host/android_native_code.h"
#include "engine/render/camera.h"
#include "host/mir_game_helper.h"
#include "host/tga_event.h"
#include "islands/finger_gesture_controller.h"
#include "islands/island.h"
#include "islands/island_controller.h"
#include "islands/island_scene_controller.h"
#include "islands/island_ui_controller.h"

namespace kiln {

namespace {
constexpr float kSpinSpeed = 45;

// Falls back to island 0 without a controller or current island, so file names and events still
// get an index.
int IndexOf(const IslandController* c) { return c && c->currentIsland ? c->currentIsland->islandIndex : 0; }

void SetActive(const engine::Ref<engine::GameObject>& go, bool state) {
    if (engine::GameObject* g = go.get()) g->SetActive(state);
}
}  // namespace

// Without the permission nothing changes on screen. Otherwise the scene and the current island are
// both marked as capturing, and OnExitCaptureButtonClick takes both marks back.
void IslandUIController::OnShareButtonClick() {
    if (!MirGameHelper::CheckPermission()) return;
    AndroidNativeCode::OnKilnBtnClick("island_btn_share");
    SetTopResidentOperationPanelActiveState(false);
    SetBottomResidentOperationPanelActiveState(false);
    SetActive(islandThumbnailGroup, false);
    SetActive(capturePanel, true);
    SetActive(captureMaskPanel, false);
    if (scene) scene->captureShareState = true;
    if (controller->currentIsland) {
        controller->currentIsland->captureShareState = true;
        controller->currentIsland->SetAllChessboardAreaRendererState(false);
    }
}

void IslandUIController::OnExitCaptureButtonClick() {
    // The end timer is stopped separately because VideoRecurrenceStop ends only the replay and the
    // spin.
    if (replayEnd_) StopCoroutine(replayEnd_);
    VideoRecurrenceStop();
    SetTopResidentOperationPanelActiveState(true);
    // The bottom panel comes back only in panel state 1; in other states it stays hidden.
    SetBottomResidentOperationPanelActiveState(controller->currentPanelState == 1);
    SetActive(islandThumbnailGroup, true);
    SetActive(capturePanel, false);
    SetActive(captureEndPanel, false);
    if (scene) scene->captureShareState = false;
    if (controller->currentIsland) controller->currentIsland->captureShareState = false;
}

void IslandUIController::CaptureScreenshot() {
    // 0 marks a screenshot and 1 a video. The save, share and abandon handlers choose their file
    // by this value.
    captureType = 0;
    SetActive(captureMaskPanel, true);
    StartCoroutine(ScreenshotRoutine());
}

engine::Routine IslandUIController::ScreenshotRoutine() {
    // The name depends only on the island, so island 2 gives VoxelImage_Island2.png each time and
    // a new shot takes the place of the last.
    screenshotPath = engine::Paths::Combine(MirGameHelper::GetFolderInTemp("captured"),
                                            "VoxelImage_Island" + std::to_string(IndexOf(controller)) + ".png");
    // Waits until the frame has been rendered before the camera is captured.
    co_await engine::WaitForEndOfFrame();
    engine::Camera* cam = scene && scene->mainCamera ? scene->mainCamera.get() : engine::Camera::main();
    engine::Image picture;
    if (cam) picture = MainCameraCapture::CaptureHDTexture(*cam, engine::Screen::width(), false);
    // With no camera the picture stays empty and counts as a failure, like a failed write. The
    // cleared path keeps OnShareCaptureButtonClick from handing over a file that is not there,
    // while the end panel still opens.
    if (picture.empty() || !engine::WriteAllBytes(screenshotPath, engine::EncodePNG(picture))) {
        engine::Log::Error("The island screenshot could not be written to " + screenshotPath);
        screenshotPath.clear();
    }
    co_await engine::WaitForSeconds(0.7f);
    SetActive(captureMaskPanel, false);
    SetActive(capturePanel, false);
    SetActive(captureEndPanel, true);
    SetActive(captureEndVideoMark, false);
    TGAEvent::TrackIslandSocialEvent("screen_capture", IndexOf(controller));
}

void IslandUIController::RecordVideo() {
    videoCaptureStartTime = engine::Time::time();
    // The view is saved before RecordStartRoutine moves the camera, so that ReplayRoutine can
    // start from the same place.
    if (fingers) lastViewportState = fingers->GetCurrentViewportState();
    captureType = 1;
    // Clears the previous recording's path; the new one arrives through
    // VideoCaptureCompleteCallback.
    videoPath.clear();
    recordStart_ = StartCoroutine(RecordStartRoutine());
}

engine::Routine IslandUIController::RecordStartRoutine() {
    VideoCaptureManager* manager = videoCaptureManager.get();
    engine::Ref<IslandUIController> self(this);
    // Set before recording starts, so the completion has somewhere to go. The handler outlives
    // this routine, so it holds a Ref and checks it instead of keeping a bare pointer to the
    // interface.
    VideoCaptureManager::videoCaptureCompleteHandler = [self](const std::string& path) {
        if (IslandUIController* u = self.get()) u->VideoCaptureCompleteCallback(path);
    };
    if (manager) {
        manager->outputPath = engine::Paths::Combine(MirGameHelper::GetFolderInTemp("captured"),
                                                     "VoxelVideo_Island" + std::to_string(IndexOf(controller)) + ".mp4");
        manager->StartRecordVideo();
    }
    SetActive(videoCaptureTip, true);
    if (fingers) {
        // Gestures stay off while recording, so the user cannot disturb the camera move;
        // RecordVideoStop turns them on again.
        fingers->SetGestureEnableState(false);
        fingers->AdjustMainCameraViewportToSuitable(false, nullptr);
    }
    // Leaves half a second between the camera adjustment and the spin. ReplayRoutine keeps the
    // same gap.
    co_await engine::WaitForSeconds(0.5f);
    if (controller->currentIsland) controller->currentIsland->RotateEndlessStart(kSpinSpeed);
}

void IslandUIController::RecordVideoStop() {
    videoCaptureEndTime = engine::Time::time();
    if (VideoCaptureManager* manager = videoCaptureManager.get()) manager->StopRecordVideo();
    // A release within that first half second must also cancel the pending start, or the island
    // would begin to spin after the recording had ended. It is therefore stopped before
    // RotateEndlessStop.
    if (recordStart_) StopCoroutine(recordStart_);
    if (controller->currentIsland) controller->currentIsland->RotateEndlessStop();
    SetActive(videoCaptureTip, false);
    if (fingers) fingers->SetGestureEnableState(true);
    SetActive(capturePanel, false);
    SetActive(captureEndPanel, true);
    SetActive(captureEndVideoMark, true);
    // The end panel replays the video's motion for as long as the video lasts.
    VideoRecurrenceStart();
    // The added 0.8 s matches the 0.55 s and 0.25 s that ReplayRoutine waits before its camera
    // moves. A recording of 5 s is thus stopped after 5.8 s.
    replayEnd_ = StartCoroutine(ReplayEndRoutine(float(videoCaptureEndTime - videoCaptureStartTime + 0.8)));
    TGAEvent::TrackIslandSocialEvent("video_capture", IndexOf(controller));
}

void IslandUIController::VideoRecurrenceStart() {
    // Drops a replay still under way, so two routines do not steer the camera at once.
    if (replay_) StopCoroutine(replay_);
    replay_ = StartCoroutine(ReplayRoutine());
}

engine::Routine IslandUIController::ReplayRoutine() {
    co_await engine::WaitForSeconds(0.55f);
    if (fingers) fingers->SetCurrentViewportState(lastViewportState);
    co_await engine::WaitForSeconds(0.25f);
    if (fingers) fingers->AdjustMainCameraViewportToSuitable(false, nullptr);
    co_await engine::WaitForSeconds(0.5f);
    if (controller->currentIsland) controller->currentIsland->RotateEndlessStart(kSpinSpeed);
}

engine::Routine IslandUIController::ReplayEndRoutine(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    VideoRecurrenceStop();
}

// Can be called with no replay running. It leaves replayEnd_ alone, because ReplayEndRoutine
// itself calls it; handlers that finish early stop that timer first.
void IslandUIController::VideoRecurrenceStop() {
    if (replay_) StopCoroutine(replay_);
    replay_ = {};
    if (controller->currentIsland) controller->currentIsland->RotateEndlessStop();
}

void IslandUIController::VideoCaptureCompleteCallback(const std::string& path) { videoPath = path; }

void IslandUIController::OnAbandonCaptureButtonClick() {
    if (captureType == 1) {
        if (!videoPath.empty() && engine::Exists(videoPath)) engine::DeleteFile(videoPath);
        videoPath.clear();
        // Stops the timer too, so it cannot fire later and cut off the replay of a following
        // recording.
        if (replayEnd_) StopCoroutine(replayEnd_);
        VideoRecurrenceStop();
    }
    SetActive(captureEndPanel, false);
    SetActive(capturePanel, true);
}

void IslandUIController::OnSaveCaptureButtonClick() {
    const bool video = captureType == 1;
    ShareActions::SaveToMediaFolder(video ? videoPath : screenshotPath, video);
    TGAEvent::TrackIslandSocialEvent(video ? "video_save" : "screen_save", IndexOf(controller));
}

void IslandUIController::OnShareCaptureButtonClick() {
    const bool video = captureType == 1;
    const std::string& source = video ? videoPath : screenshotPath;
    // An empty path, from a failed screenshot or a video not yet completed, is not shared. The
    // event is sent either way.
    if (!source.empty()) MirGameHelper::Share(source, ShareActions::kShareSheet);
    TGAEvent::TrackIslandSocialEvent(video ? "video_share" : "screen_share", IndexOf(controller));
}

}  // namespace kiln
