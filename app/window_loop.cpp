#include "app/window_loop.h"

#include <memory>

#include "engine/platform/platform_loop.h"
#include "engine/platform/sdl/sdl_platform.h"

namespace kiln::app {

namespace {
std::unique_ptr<engine::SdlPlatform>& Desktop() {
    static std::unique_ptr<engine::SdlPlatform> platform;
    return platform;
}
}  // namespace

engine::Platform* WindowPlatform() { return Desktop().get(); }

bool OpenGameWindow(const WindowOptions& o) {
    auto platform = std::make_unique<engine::SdlPlatform>();
    if (!platform->OpenWindow({.title = o.title, .width = o.width, .height = o.height, .resizable = true})) return false;
    engine::Platform::SetCurrent(platform.get());
    Desktop() = std::move(platform);
    return true;
}

int RunWindowLoop(const WindowOptions& o) {
    engine::SdlPlatform* platform = Desktop().get();
    if (!platform) return 1;
    platform->onFileDropped = o.fileDropped;
    return engine::RunPlatformLoop(*platform, {.quitAfterSeconds = o.quitAfterSeconds,
                                               .everyFrame = o.everyFrame,
                                               .firstFrameShown = o.firstFrameShown});
}

}  // namespace kiln::app
