// Start-up of the desktop program up to its first drawn frame, on the headless platform at
// 1080 x 1920: the runtime, the platform's window, the desktop host, the shell scenes and the
// home page (the gallery of the built samples with their thumbnails), then the platform loop's first frame drawn and finished on the GPU (llvmpipe).
// The process's one-time costs (the GPU context, fonts) fall into the first iteration only.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/desktop_host.h"
#include "app/gallery_store.h"
#include "app/samples.h"
#include "app/home_page.h"
#include "engine/core/engine.h"
#include "engine/io/paths.h"
#include "engine/platform/platform_loop.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_device.h"
#include "engine/testing/headless_platform.h"
#include "shell/loading_controller.h"

namespace {

void BM_Startup_ToFirstDrawnHomePageFrame(benchmark::State& state) {
    std::string root = (std::filesystem::temp_directory_path() / "kiln-bench-XXXXXX").string();
    if (mkdtemp(root.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    engine::Paths::ResetForTests(root);
    {
        // a player's second start: the host's state file exists
        engine::ManualClock clock;
        engine::Runtime runtime(&clock);
        kiln::app::DesktopHost::Settings s;
        s.samplesFolder = root + "/samples";
        s.openSharedFiles = false;
        kiln::app::DesktopHost host(s);
        host.Save();
    }
    int64_t drawCalls = 0;
    for (auto _ : state) {
        engine::ManualClock clock;
        engine::Runtime runtime(&clock);
        engine::HeadlessPlatform platform(clock, {root + "/persistent", root + "/temporary", {}}, 420);
        platform.OpenWindow({.width = 1080, .height = 1920});
        kiln::app::DesktopHost::Settings s;
        s.samplesFolder = root + "/samples";
        s.openSharedFiles = false;
        kiln::app::DesktopHost host(s);
        host.Load();
        host.Install();
        kiln::RegisterShellScenes();
        engine::SceneManager::LoadScene("Loading");
        kiln::app::GalleryStore gallery(kiln::app::SamplesFolder());  // the built samples and their thumbnails
        gallery.Load();
        kiln::app::HomePage page(host, gallery);
        engine::LoopOptions loop;
        loop.everyFrame = [&] { page.Refresh(); };
        loop.firstFrameShown = [] {
            engine::GraphicsDevice::Finish();
            engine::Application::Quit();
        };
        engine::RunPlatformLoop(platform, loop);
        drawCalls = engine::Graphics::Get().stats().drawCalls;
    }
    state.counters["drawCalls"] = double(drawCalls);
    if (drawCalls == 0) state.SkipWithError("the first frame drew nothing");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_Startup_ToFirstDrawnHomePageFrame)->Unit(benchmark::kMillisecond);

}  // namespace
