#pragma once
// What the painting scene's completion rendering asks of the video capture, as one table of
// calls. The table is header-only and needs nothing of the capture library: the completion
// code (in painting/) calls it, the capture subsystem fills it in each time the painting scene
// is built (InstallPaintingCapture), and an unset entry is skipped.
//
// The completion rendering, step by step:
//
//   CompletionRecording& rec = CompletionRecording::Current();
//   rec.onCaptureEnd = [gc](const std::string& path) { gc->OnCaptureEnd(path); };  // once, at scene start
//   ...
//   rec.StartRecordVideo();                  // main camera + assistant camera, 480 wide, 30 fps
//   co_await engine::WaitForFixedUpdate();
//   ... reveal the painted voxels in painting order ...
//   co_await engine::WaitForSeconds(2.0f);
//   rec.SetEndLogoState(true);               // the end card for the last 1.2 s
//   co_await engine::WaitForSeconds(1.2f);
//   rec.SetEndLogoState(false);
//   rec.StopRecordVideo();                   // onCaptureEnd(path) follows once the file is written
//
// onCaptureEnd runs on the main thread in a later frame, with the finished MP4's path ("" when
// the recording failed: the flow should still move on to the share panel).
#include <functional>
#include <string>

namespace kiln {

struct CompletionRecording {
    // Filled in by the capture subsystem.
    std::function<bool()> startRecordVideo;             // VideoCaptureManager.StartRecordVideo
    std::function<void(bool state)> setEndLogoState;    // VideoRecorderController.SetEndLogoState
    std::function<void()> stopRecordVideo;              // VideoCaptureManager.StopRecordVideo
    // Set by the completion flow: GameController.OnCaptureEnd.
    std::function<void(const std::string& path)> onCaptureEnd;

    bool StartRecordVideo() const { return startRecordVideo && startRecordVideo(); }
    void SetEndLogoState(bool state) const {
        if (setEndLogoState) setEndLogoState(state);
    }
    void StopRecordVideo() const {
        if (stopRecordVideo) stopRecordVideo();
    }

    // The table of the running program (one painting scene at a time).
    static CompletionRecording& Current() {
        static CompletionRecording table;
        return table;
    }
};

}  // namespace kiln
