#include "app/window_loop.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/host/host.h"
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
    if (!platform->OpenWindow({.title = o.title, .width = o.width, .height = o.height, .resizable = true})) return false;
    g_openedAt = start;
    engine::Platform::SetCurrent(platform.get());
    // the game's "copy" goes to the system clipboard
    engine::SdlPlatform* p = platform.get();
    engine::Host::SetClipboardWriter([p](const std::string& text) { return p->SetClipboardText(text); });
    Desktop() = std::move(platform);
    return true;
}

int RunWindowLoop(const WindowOptions& o) {
    engine::SdlPlatform* platform = Desktop().get();
    if (!platform) return 1;
    platform->onFileDropped = o.fileDropped;
    auto firstFrame = [platform, &o] {
        engine::Log::Infof("window: first frame shown {0} ms after the window was asked for",
                           int((platform->NowSeconds() - g_openedAt) * 1000.0 + 0.5));
        if (o.firstFrameShown) o.firstFrameShown();
    };
    return engine::RunPlatformLoop(*platform,
                                   {.quitAfterSeconds = o.quitAfterSeconds, .everyFrame = o.everyFrame, .firstFrameShown = firstFrame});
}

}  // namespace kiln::app
