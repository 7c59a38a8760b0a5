#pragma once
// Records what a list of cameras shows into an MP4 file, timed by the game clock.
//
// Each video frame is the cameras drawn in list order into one picture of the video's size:
// the first camera clears it (with its background colour, whatever its clear flags), the later
// ones draw over it (they clear depth only, or nothing when their flags say so). Cameras that
// are gone, or not active and enabled, are left out.
//
// Timing: frame k of a recording started at game time t0 shows the scene as rendered at the
// first frame whose game time reaches t0 + k / frameRate; when the game runs slower than the
// video, one rendered picture fills several video frames. Stop at game time t0 + T leaves
// round(T * frameRate) frames (at least one), so the file lasts T to within half a frame,
// whatever the game's frame rate. Timestamps come from the frame index.
//
// Threads: the main thread renders the pictures (after the engine's own frame is drawn) and
// hands them over through a bounded queue; a thread of the recorder reads them back (with its
// own GL context, headless: the main thread goes on drawing meanwhile; else the main thread
// reads them), turns them the right way up, converts and encodes them. Four targets and the
// picture buffers are reused: nothing is allocated per frame once the queue has filled. When the queue is full the main thread waits for the encoder, so no frame is
// lost (the default); with dropFramesWhenBehind the newest picture is let go instead (or not
// drawn, when every target still waits to be read back) and the one before it fills its
// frames, so the timing still holds. The completion callback runs on
// the main thread, in the first frame (at frame begin) after the file is finished or the
// recording failed.
//
//   VideoRecorder recorder({.width = 480, .height = 854, .path = "/tmp/done.mp4"});
//   recorder.AddCamera(Camera::main());
//   recorder.AddCamera(assistant);
//   recorder.onComplete = [](const VideoResult& r) { if (r.ok) Share(r.path); };
//   recorder.Start();
//   ... frames ...
//   recorder.Stop();   // returns at once; onComplete follows in a later frame
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/object.h"
#include "engine/io/image.h"
#include "engine/render/readback_context.h"
#include "engine/video/video_settings.h"

namespace engine {

class Camera;
class RenderTexture;
class VideoRecorderSystem;

struct VideoResult {
    bool ok = false;
    std::string path;     // the finished file (empty when not ok)
    std::string error;    // what went wrong (empty when ok)
    int frames = 0;       // frames in the file
    double duration = 0;  // seconds: frames / frameRate
};

class VideoRecorder {
public:
    explicit VideoRecorder(VideoSettings settings = {});
    // A recording still running is stopped and its file finished (this waits for the
    // encoder); its callback is not called.
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // Read by Start; changes apply to the next recording.
    VideoSettings settings;
    // Pictures waiting for the encoder before the main thread waits (or drops).
    int queueCapacity = 12;
    bool dropFramesWhenBehind = false;
    // Called on the main thread once for every Start that returned true.
    std::function<void(const VideoResult&)> onComplete;
    // Changes each picture after the cameras drew it, on the main thread (for what no camera
    // draws, such as an end card the screen's interface shows). Top row first, video size.
    std::function<void(Image& picture)> onPicture;

    void AddCamera(Camera* camera);
    void ClearCameras();
    const std::vector<Ref<Camera>>& cameras() const { return cameras_; }

    // Begins recording at the current game time. False (with a log line, and no callback)
    // when a recording is still running or being finished, or the settings are unusable.
    // Failures after this (the file cannot be written, the encoder fails, nothing can be
    // rendered) end the recording and reach onComplete with the error.
    bool Start();
    // Ends the recording at the current game time; the file is finished on the encoder thread.
    void Stop();
    // While still, the picture drawn first after the call fills every later frame instead of
    // the cameras being drawn again: for an ending that covers the whole picture and does not
    // move (an end card). Cleared by Start; SetStill(false) draws every frame again.
    void SetStill(bool still);
    bool isStill() const { return still_; }
    // Pictures drawn (cameras rendered and read back) in this recording.
    int picturesDrawn() const { return picturesDrawn_; }
    // The running (or last) recording's pictures are read back by the recorder's own thread.
    bool readsBackOffMainThread() const { return readsOff_; }

    bool isRecording() const { return state_ == State::Recording; }
    // Stopped, and the encoder is still writing.
    bool isFinishing() const { return state_ == State::Finishing; }
    // Frames handed to the encoder (or held for it) so far in this recording.
    int framesCaptured() const { return captured_; }
    // Frames the encoder has written so far (any thread).
    int framesWritten() const { return written_.load(); }
    // Pictures let go because the encoder was behind (dropFramesWhenBehind only).
    int framesDropped() const { return dropped_; }
    // The file of the current or last recording.
    const std::string& outputPath() const { return path_; }
    // Main-thread seconds spent rendering, reading back and handing over frames in this
    // recording (waits for a full queue included).
    double captureSeconds() const { return captureSeconds_; }

    // Blocks until the encoder thread of a stopped (or failed) recording is done; false when
    // `timeoutSeconds` passed first. The callback still comes with the next frame.
    bool WaitForEncoder(double timeoutSeconds);

private:
    friend class VideoRecorderSystem;
    enum class State { Idle, Recording, Finishing };
    struct Picture {
        std::shared_ptr<Image> image;  // read back (or made) on the main thread
        DrawnPicture drawn;            // or drawn into targets_[target], read on the encoder thread
        int target = -1;
        int repeat = 0;
        bool bottomUp = false;         // rows as GL reads them; the encoder turns them over
        bool end = false;              // the end of the recording: no picture
        bool has() const { return image || drawn.fence; }
    };

    void CaptureDue();              // from the system, after the frame is drawn
    bool TakeCompletion(VideoResult& result, std::function<void(const VideoResult&)>& callback);
    void Detach();                  // the runtime is going away
    void CaptureUntil(int frames);  // renders one picture for frames [captured_, frames)
    bool RenderPicture(Picture& out);
    int FreeTarget();               // waits for a target the encoder thread has read; -1: none
    bool AnyTargetFree();
    std::shared_ptr<Image> SparePicture();
    void Hand(Picture picture);
    void Discard(Picture& picture); // main thread: a picture that will not be encoded
    void Fail(std::string error);   // main thread: end the recording with an error
    void FinishNow();               // stop and wait, no callback
    // Between the reading thread and the encoder thread (under mutex_).
    struct ReadShared {
        std::deque<Picture> ready;  // read back, in order
        std::string error;
        bool stop = false;
    };
    void EncodeLoop(VideoSettings settings, ReadbackContext* reader);
    void ReadLoop(ReadbackContext* reader, ReadShared& shared);
    void DiscardUnencoded();        // main thread, the encoder thread joined

    std::vector<Ref<Camera>> cameras_;
    VideoRecorderSystem* system_ = nullptr;
    State state_ = State::Idle;
    std::string path_;
    int frameRate_ = 30;
    double startTime_ = 0;
    int captured_ = 0;
    int dropped_ = 0;
    double captureSeconds_ = 0;
    int picturesDrawn_ = 0;
    bool still_ = false;
    bool stillDrawn_ = false;       // the still picture is held_
    Picture held_;                  // the newest picture, kept back until the next or Stop
    std::string mainError_;         // a failure found on the main thread
    // The pictures are drawn into these in turn. With a reader, the encoder thread reads them
    // back while the main thread draws the next; without one there is one, read at once.
    std::vector<std::unique_ptr<RenderTexture>> targets_;
    std::unique_ptr<ReadbackContext> reader_;
    int nextTarget_ = 0;
    bool readsOff_ = false;

    // Shared with the encoder thread.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Picture> queue_;
    std::vector<std::shared_ptr<Image>> spare_;  // pictures the encoder is done with, for reuse
    std::vector<char> targetBusy_;  // drawn and not yet read back
    std::vector<Picture> unread_;   // left when the encoder ended, for the main thread to let go
    bool encoderDone_ = false;
    bool encoderFailed_ = false;
    bool stopEncoder_ = false;      // discard the rest and abandon the file
    std::string encoderError_;
    std::atomic<int> written_{0};
    std::thread encoder_;
};

}  // namespace engine
