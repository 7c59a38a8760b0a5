// Opening the largest sample of the gallery (the .vox file with the most voxels the build
// wrote) to its first drawn frame, as the desktop program does it: the desktop host's messages
// from a gallery card, the painting scene's load (the model read, its voxels built, progress,
// palette, camera framing) and one frame drawn with the model on the screen (llvmpipe), on the
// harness at 1080 x 1920. The appearance animation that follows is not counted.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/kept_scene.h"
#include "app/desktop_host.h"
#include "app/samples.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/render/graphics_device.h"
#include "engine/testing/harness.h"
#include "game/install_game.h"
#include "painting/game_controller.h"
#include "shell/tutorial_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string LargestSample(const std::string& folder) {
    std::string best;
    std::uintmax_t bestSize = 0;
    for (const kiln::app::SampleInfo& s : kiln::app::SampleList()) {
        const std::string path = engine::Paths::Combine(folder, s.file);
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec && engine::Extension(path) == ".vox" && size > bestSize) {
            bestSize = size;
            best = path;
        }
    }
    return best;
}

void BM_OpenLargestSample_ToFirstDrawnFrame(benchmark::State& state) {
    const std::string samples = kiln::app::SamplesFolder();
    const std::string model = LargestSample(samples);
    if (model.empty()) {
        state.SkipWithError("no samples were built");
        return;
    }
    int voxels = 0;
    for (auto _ : state) {
        kiln::bench::ReleaseKeptScene();
        engine::Harness h{{.screenWidth = 1080, .screenHeight = 1920}};
        kiln::app::DesktopHost::Settings s;
        s.samplesFolder = samples;
        s.stateFile = h.PersistentPath("desktop_host.json");
        s.openSharedFiles = false;
        kiln::app::DesktopHost host(s);
        host.Install();
        kiln::TutorialManager::SetIsTutorialLevelFinished(true);
        kiln::InstallGame({.sceneFlow = false});  // a player past the first run: "Home" is the hub
        h.LoadScene("Loading");
        h.RunFor(0.2);
        const auto start = Clock::now();
        host.OpenModel(model);
        const bool opened = h.RunUntil(
            [] {
                const kiln::GameController* gc = kiln::GameController::instance;
                return gc && gc->voxfileLoaded && gc->modelRoot;
            },
            120);
        const engine::Image frame = h.Screenshot();
        engine::GraphicsDevice::Finish();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!opened || frame.empty()) {
            state.SkipWithError("the model did not open to a drawn frame");
            return;
        }
        voxels = kiln::GameController::instance->voxelDataModel->totalVoxelCount;
        state.SetIterationTime(seconds);
    }
    state.SetLabel(engine::FileName(model));
    state.counters["voxels"] = double(voxels);
}
BENCHMARK(BM_OpenLargestSample_ToFirstDrawnFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
