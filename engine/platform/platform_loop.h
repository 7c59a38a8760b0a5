#pragma once
// The program's loop on a platform: the device's events, the runtime's frame, the frame shown,
// then the rest of the frame's budget waited out (Application::targetFrameRate; none when it
// is not positive or the display already paced the frame).
#include <functional>

namespace engine {

class Platform;

struct LoopOptions {
    // Quits after this many seconds (0: until the platform or the application asks to close).
    double quitAfterSeconds = 0;
    // Called once a frame before the runtime's frame.
    std::function<void()> everyFrame;
    // Called once, after the first frame has been shown.
    std::function<void()> firstFrameShown;
};

// Runs frames until the platform reports a close request, the application quits or the time
// is up; returns the exit code. The platform's window must be open.
int RunPlatformLoop(Platform& platform, const LoopOptions& options);

// How long to wait after a frame that took `spentSeconds` (its events, update, drawing and
// presenting) to keep `targetFps`.
double FrameWaitSeconds(double spentSeconds, int targetFps);

}  // namespace engine
