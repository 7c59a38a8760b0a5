#pragma once
// Records the completion video: the main camera and the assistant camera (with the end card),
// composited in that order, into an MP4 of 480 pixels wide, as tall as the screen's
// proportions give, 30 frames per second, 5 909 760 bit/s, a key frame every 3 s, no sound.
// One per scene that records, on the scene controller's object, reached through `Instance`.
//
//   VideoCaptureManager::videoCaptureCompleteHandler = [](const std::string& path) { ... };
//   manager->StartRecordVideo();
//   ... the scene plays ...
//   manager->StopRecordVideo();   // the handler follows, on the main thread, once the file is done
//
// Frames follow the engine's game clock (engine::VideoRecorder), so a run that is slower or
// faster than real time still gives a video whose timing matches the game's.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/video/video_settings.h"

namespace engine {
class Camera;
class VideoRecorder;
struct VideoResult;
}  // namespace engine

namespace kiln {

class VideoCaptureManager : public engine::Component {
public:
    static inline VideoCaptureManager* Instance = nullptr;

    static constexpr int kVideoWidth = 480;
    static constexpr int kFrameRate = 30;
    static constexpr int kBitrate = 5909760;
    static constexpr int kKeyFrameSeconds = 3;

    // Called with the finished file's path once a recording is written (with "" when the
    // recording failed, so a waiting flow still moves on). The painting scene registers
    // GameController.OnCaptureEnd, the island scene its own handler.
    static inline std::function<void(const std::string& path)> videoCaptureCompleteHandler;

    // The assistant camera (set by the scene's controller at start) and the camera the player
    // sees (Camera::main() when unset).
    engine::Ref<engine::Camera> captureCamera;
    engine::Ref<engine::Camera> mainCamera;
    // Where the next video goes; "" lets the recorder choose a new file in the temporary folder.
    std::string outputPath;
    // The running (or finishing) recorder.
    std::unique_ptr<engine::VideoRecorder> videoRecorder;

    VideoCaptureManager();
    ~VideoCaptureManager() override;

    void Awake() override;

    // The recording's settings for a screen of this size (height = screenHeight x 480 /
    // screenWidth, whole pixels).
    static engine::VideoSettings SettingsForScreen(int screenWidth, int screenHeight, std::string path = "");

    // Starts recording the main camera and the assistant camera (whose object it activates).
    // False (with a log line) while an earlier recording is still being written, or when the
    // recorder refuses.
    bool StartRecordVideo();
    // Ends the recording: the file is finished on the recorder's thread and reported through
    // videoCaptureCompleteHandler; the assistant camera's object is deactivated.
    void StopRecordVideo();
    void OnRecordingCompleted(const std::string& path);
    // While set, the running recording repeats its next picture instead of drawing the cameras
    // for every frame (engine::VideoRecorder::SetStill): for the end card, which covers the whole
    // video and holds still.
    void SetStillPicture(bool still);

    bool isRecording() const;
    bool isBusy() const;  // recording, or still writing the last file
    // Game seconds since the running recording started (0 when none runs).
    double recordingSeconds() const;

private:
    void OnRecorderDone(const engine::VideoResult& result);
    double startTime_ = 0;
};

}  // namespace kiln
