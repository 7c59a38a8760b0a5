/*
 * Opens the desktop window and runs the game in it. OpenGameWindow must succeed first: it stores
 * the platform that WindowPlatform and RunWindowLoop then use, along with the start time for the
 * first-frame log. The window size is saved after the loop and feeds the next default size.
 */
#include "app/window_loop.h"

#include <memory>

#include <SDL.h>

#include "app/window_size.h"
#include "engine/core/log.h"
#include "engine/platform/platform_loop.h"
#include "engine/platform/sdl/sdl_platform.h"

namespace kiln::app {

namespace {
std::unique_ptr<engine::SdlPlatform>& Desktop() {
    static std::unique_ptr<engine::SdlPlatform> platform;
    return platform;
}
double g_openedAt = 0;
}  // namespace

engine::Platform* WindowPlatform() { return Desktop().get(); }

bool OpenGameWindow(const WindowOptions& o) {
    auto platform = std::make_unique<engine::SdlPlatform>();
    const double start = platform->NowSeconds();
    WindowSize size{o.width, o.height};
    // A width or height of zero or less asks for a fitted size. Video is started just long enough
    // to measure the display; if that fails, FitWindow receives 0 x 0.
    if (size.width <= 0 || size.height <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
        size = FitWindow(usable.w, usable.h, LoadWindowSize(WindowSizeFile()));
    }
    // On failure the new platform is destroyed on return and the stored one stays as it was.
    if (!platform->OpenWindow({.title = o.title, .width = size.width, .height = size.height, .resizable = true})) return false;
    g_openedAt = start;
    engine::Platform::SetCurrent(platform.get());
    Desktop() = std::move(platform);
    return true;
}

int RunWindowLoop(const WindowOptions& o) {
    engine::SdlPlatform* platform = Desktop().get();
    if (!platform) return 1;
    if (o.fileDropped) platform->onFileDropped = o.fileDropped;
    auto firstFrame = [platform, &o] {
        // Adding 0.5 before the cast rounds to the nearest millisecond.
        engine::Log::Infof("window: first frame shown {0} ms after the window was asked for",
                           int((platform->NowSeconds() - g_openedAt) * 1000.0 + 0.5));
        if (o.firstFrameShown) o.firstFrameShown();
    };
    const int rc = engine::RunPlatformLoop(
        *platform, {.quitAfterSeconds = o.quitAfterSeconds, .everyFrame = o.everyFrame, .firstFrameShown = firstFrame});
    // the size the player left the window at, for the next run
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) {
        WindowSize left;
        SDL_GetWindowSize(window, &left.width, &left.height);
        if (left.width > 0 && left.height > 0) SaveWindowSize(WindowSizeFile(), left);
    }
    return rc;
}

}  // namespace kiln::app
