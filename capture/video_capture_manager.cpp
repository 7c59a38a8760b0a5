/*
 * Runs one recording at a time and reports its result through a static handler. A start builds a
 * recorder, gives it the two cameras and keeps it only if it accepts; a stop ends the capture, but
 * the recorder stays held while it finishes the file. The recorder's completion callback then
 * leads to the handler, with an empty path on failure.
 */
#include "capture/video_capture_manager.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/video/video_recorder.h"

namespace kiln {

VideoCaptureManager::VideoCaptureManager() = default;
VideoCaptureManager::~VideoCaptureManager() = default;

void VideoCaptureManager::Awake() { engine::RegisterSingleton(this, Instance); }

engine::VideoSettings VideoCaptureManager::SettingsForScreen(int screenWidth, int screenHeight, std::string path) {
    engine::VideoSettings s;
    s.width = kVideoWidth;
    // The product is taken in 64 bits so that it cannot overflow, and the division drops the
    // fraction: a 1080 x 2340 screen gives 2340 * 480 / 1080 = 1040. A width of zero or less gives
    // height 0 instead of dividing by zero.
    s.height = screenWidth > 0 ? int(int64_t(screenHeight) * kVideoWidth / screenWidth) : 0;
    s.frameRate = kFrameRate;
    s.bitrate = kBitrate;
    // The interval is counted in frames: 3 s at 30 frames per second is 90.
    s.keyFrameInterval = kKeyFrameSeconds * kFrameRate;
    s.path = std::move(path);
    return s;
}

bool VideoCaptureManager::isRecording() const { return videoRecorder && videoRecorder->isRecording(); }
bool VideoCaptureManager::isBusy() const { return videoRecorder && (videoRecorder->isRecording() || videoRecorder->isFinishing()); }

double VideoCaptureManager::recordingSeconds() const {
    return isRecording() ? double(engine::Time::time()) - startTime_ : 0.0;
}

bool VideoCaptureManager::StartRecordVideo() {
    // Finishing counts as busy because a successful start replaces `videoRecorder`, which would
    // destroy a recorder still writing its file.
    if (isBusy()) {
        engine::Log::Error("[VideoCaptureManager] A recording is still running or being written");
        return false;
    }
    auto recorder = std::make_unique<engine::VideoRecorder>(
        SettingsForScreen(engine::Screen::width(), engine::Screen::height(), outputPath));
    engine::Ref<VideoCaptureManager> self(this);
    // The callback goes through a reference it can test, since the manager may be gone when the
    // file is done; the static handler is then called directly, so a waiting flow still gets its
    // answer.
    recorder->onComplete = [self](const engine::VideoResult& result) {
        if (VideoCaptureManager* m = self.get()) m->OnRecorderDone(result);
        else if (videoCaptureCompleteHandler) videoCaptureCompleteHandler(result.ok ? result.path : "");
    };
    engine::Camera* main = mainCamera ? mainCamera.get() : engine::Camera::main();
    engine::Camera* assistant = captureCamera.get();
    // The assistant's object is kept inactive between recordings, so it is switched on before the
    // start and off again if the recorder refuses.
    if (assistant) assistant->gameObject().SetActive(true);
    recorder->AddCamera(main);
    recorder->AddCamera(assistant);
    if (!recorder->Start()) {
        if (assistant) assistant->gameObject().SetActive(false);
        return false;
    }
    videoRecorder = std::move(recorder);
    startTime_ = double(engine::Time::time());
    return true;
}

void VideoCaptureManager::StopRecordVideo() {
    if (videoRecorder) videoRecorder->Stop();
    if (engine::Camera* assistant = captureCamera.get()) assistant->gameObject().SetActive(false);
}

void VideoCaptureManager::SetStillPicture(bool still) {
    if (isRecording()) videoRecorder->SetStill(still);
}

void VideoCaptureManager::OnRecorderDone(const engine::VideoResult& result) {
    if (!result.ok) engine::Log::Error("[VideoCaptureManager] The video could not be written: " + result.error);
    OnRecordingCompleted(result.ok ? result.path : "");
}

void VideoCaptureManager::OnRecordingCompleted(const std::string& path) {
    if (videoCaptureCompleteHandler) videoCaptureCompleteHandler(path);
}

}  // namespace kiln
