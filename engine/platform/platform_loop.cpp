/*
 * Drives frames until something asks to stop, sleeping off whatever part of each frame's time
 * budget is left.
 */
#include "engine/platform/platform_loop.h"

#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/platform/platform.h"

namespace engine {

// At 60 fps the budget is about 16.7 ms: 10 ms spent leaves 6.7 ms, while 20 ms spent gives 0 and
// never a negative wait.
double FrameWaitSeconds(double spentSeconds, int targetFps) {
    if (targetFps <= 0) return 0;
    const double budget = 1.0 / targetFps;
    return spentSeconds < budget ? budget - spentSeconds : 0;
}

int RunPlatformLoop(Platform& platform, const LoopOptions& o) {
    Runtime& rt = Runtime::Current();
    const double start = platform.NowSeconds();
    bool shown = false;
    while (!Application::quitRequested()) {
        const double frameStart = platform.NowSeconds();
        if (!platform.PumpEvents()) break;
        if (o.everyFrame) o.everyFrame();
        rt.Frame();
        platform.Present();
        if (!shown) {
            shown = true;
            if (o.firstFrameShown) o.firstFrameShown();
        }
        const double now = platform.NowSeconds();
        // Tested after Present, so even a very short limit shows one frame first.
        if (o.quitAfterSeconds > 0 && now - start >= o.quitAfterSeconds) break;
        // (a display-paced Present has already spent most of the budget)
        const double wait = FrameWaitSeconds(now - frameStart, Application::targetFrameRate());
        if (wait > 0) platform.WaitSeconds(wait);
    }
    // Both breaks and the quit request come through here, so the application ends up paused.
    Application::SetPaused(true);
    return 0;
}

}  // namespace engine
