#pragma once
// The headless harness: a world with a manual clock, its own temporary data folders, and the
// means to play a scene the way a person does, frame by frame.
//
//   engine::Harness h;                 // fresh runtime, data under a new temporary folder
//   h.LoadScene("Main");
//   h.RunFor(2.0);                      // 2 s of game time at the harness frame rate
//   EXPECT_TRUE(h.LogContains("Save Succeed!"));
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/host/recording_host.h"
#include "engine/io/image.h"
#include "engine/testing/gesture_driver.h"
#include "engine/testing/headless_platform.h"

namespace engine {

struct HarnessOptions {
    int screenWidth = 1080;
    int screenHeight = 1920;
    float dpi = 420.0f;
    int framesPerSecond = 60;
    std::string language = "English";
    // The folder for the persistent, temporary and media folders. Empty: a new temporary folder,
    // removed when the harness ends. Given: used as it is and kept (headless play, bug reports).
    std::string root;
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    Runtime& runtime() { return *runtime_; }
    ManualClock& clock() { return clock_; }
    const HarnessOptions& options() const { return options_; }

    // Loads a registered scene at once and runs one frame, so its Start calls have run.
    void LoadScene(const std::string& name);
    // One frame of 1 / framesPerSecond seconds.
    void Step();
    void StepSeconds(double seconds);
    void RunFrames(int frames);
    // Whole frames at the harness rate (or at `fps`) until `seconds` of time have passed.
    void RunFor(double seconds);
    void RunFor(double seconds, int fps);
    // Frames until the condition holds; false when `timeoutSeconds` passed first.
    bool RunUntil(const std::function<bool()>& condition, double timeoutSeconds);
    void SetFramesPerSecond(int fps) { options_.framesPerSecond = fps; }

    // The folder that holds this harness's persistent, temporary and media folders.
    const std::string& root() const { return root_; }
    std::string PersistentPath(const std::string& relative = "") const;
    std::string TemporaryPath(const std::string& relative = "") const;
    // Every regular file under root(), as paths relative to it, sorted.
    std::vector<std::string> FilesWritten() const;

    // What was logged since the harness started.
    const std::vector<LogLine>& LogLines() const { return Log::Lines(); }
    bool LogContains(std::string_view fragment) const { return Log::Contains(fragment); }

    // The platform the world runs on (the current one while the harness lives): queue a
    // device's system events on it (QueuePause, QueueFileDrop, QueueKey, QueueClose); they
    // arrive at the next frame.
    HeadlessPlatform& platform() { return *platform_; }
    // The platform was asked to close (a close event, an unhandled Escape or Back).
    bool closeRequested() const { return closeRequested_; }

    // The host the game talks to: records every call; answers can be set per method.
    RecordingHost& host() { return *host_; }
    // Gestures at screen points (origin bottom-left), frame by frame at the harness rate.
    GestureDriver& gestures() { return *gestures_; }

    // Presses an interface object by path ("Canvas/TopBar/Back") with a finger at its centre,
    // the way a player does; false when the press did not reach it (covered, not interactable).
    bool Click(const std::string& path);
    // Clicks a toggle when it is not already `on`; true when it ends up `on`.
    bool SetToggle(const std::string& path, bool on);

    // The current frame as the player would see it (empty when no GPU context could be made).
    Image Screenshot();
    // Writes the current frame as PNG; false when nothing could be drawn or written.
    bool SaveScreenshot(const std::string& path);

    // Hooks the later layers add (gestures, interface clicks, screenshots) run each frame
    // before the runtime's own frame.
    void AddFrameHook(std::function<void()> hook) { frameHooks_.push_back(std::move(hook)); }

private:
    void MakeTemporaryRoot();
    void Start();

    HarnessOptions options_;
    bool ownsRoot_ = false;
    ManualClock clock_;
    std::string root_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<HeadlessPlatform> platform_;
    Platform* previousPlatform_ = nullptr;
    bool closeRequested_ = false;
    std::unique_ptr<RecordingHost> host_;
    std::unique_ptr<GestureDriver> gestures_;
    std::vector<std::function<void()>> frameHooks_;
};

}  // namespace engine
