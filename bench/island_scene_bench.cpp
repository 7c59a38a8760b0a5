// The island scene with 20 placed models: generated boxes (8³ to 40³), hollow boxes up to 100³
// and a level-4 Menger sponge (81³, 160 000 voxels), all areas of the first island open.
//   IslandScene/StartToInteractive   the host opens "Island" until gestures are taken (wall time)
//   IslandScene/UnchangedFrame       the engine's CPU time of a frame in which nothing changes
//                                    (the frame less the time inside the driver's draw calls,
//                                    the interface's among them; engine_cpu_ms_ui_draws_in
//                                    counts the interface's draw calls as engine time)
//   IslandScene/UnchangedFrameBefore the same frame drawn the earlier way, side by side: every
//                                    footprint overlay its own draw, every mesh draw binding its
//                                    program, material values and states again, every interface
//                                    command its own draw
//   IslandScene/DraggingFrame        the same for a frame in which a finger drags a model
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/kept_scene.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/core/engine.h"
#include "engine/host/message_receiver.h"
#include "engine/io/file_util.h"
#include "engine/render/render.h"
#include "engine/testing/harness.h"
#include "game/install_game.h"
#include "engine/render/renderer.h"
#include "islands/ground_base_batch.h"
#include "islands/ground_node.h"
#include "islands/island.h"
#include "islands/island_controller.h"
#include "islands/island_files.h"
#include "islands/island_scene_controller.h"
#include "islands/placing_voxel_model.h"
#include "shell/tutorial_manager.h"

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

struct IslandBenchScene {
    engine::Harness h;
    std::string folder;
    std::string names;
    double startSeconds = 0;

    bool Open() {
        engine::SendMessage("KilnNativeMethod", "EntryIslandScene", "0");
        return h.RunUntil([] { return kiln::IslandSceneController::Instance && kiln::IslandController::Instance &&
                                      kiln::IslandController::Instance->currentIsland &&
                                      kiln::IslandController::Instance->islandGestureEnabled &&
                                      !kiln::IslandController::Instance->currentIsland->allPlacingVoxelModelList.empty(); },
                          10.0);
    }

    IslandBenchScene() {
        folder = h.PersistentPath("Finished");
        engine::CreateDirectory(folder);
        for (int i = 0; i < 20; ++i) {
            kiln::VoxelGrid g = i == 0    ? kiln::VoxShapes::MengerSponge(4)
                                : i < 4   ? kiln::VoxShapes::HollowBox(60 + 20 * (i - 1) / 2, 100, 60, uint8_t(i))
                                          : kiln::VoxShapes::SolidBox(8 + 2 * i, 8 + 2 * i, 8 + 2 * i, uint8_t(1 + i % 9));
            const std::string name = "model" + std::to_string(i);
            kiln::VoxWriter::FromGrid(g).Save(folder + "/" + name);
            names += (names.empty() ? "" : ",") + name;
        }
        h.host().Answer("getAllCompletedVoxelFolderPath", engine::HostValue(folder));
        h.host().Answer("getAllCompletedTemplateNames", engine::HostValue(names));
        h.host().Answer("getCoinCount", engine::HostValue(1000));
        // Every area of the first island open.
        engine::CreateDirectory(h.PersistentPath("Placing"));
        engine::WriteAllText(h.PersistentPath("Placing/Island0_Lock.ock"),
                             kiln::IslandFiles::LockFileText(std::vector<int>(9, 1), 3, 3));
        kiln::TutorialManager::SetIsTutorialLevelFinished(true);
        kiln::InstallGame({.capture = false});
        h.LoadScene("Loading");
        h.RunFor(0.3);
        Open();
        // The player places all twenty, one after another.
        for (int i = 0; i < 20; ++i) {
            kiln::IslandController& c = *kiln::IslandController::Instance;
            if (!c.ChooseCandidate("model" + std::to_string(i))) break;
            h.RunFor(0.6);
            c.OnPlaceButtonClick();
            h.RunFor(0.1);
        }
        kiln::IslandController::Instance->SaveDataOnExitIsland();
        // Home, then the island again, timed.
        engine::SceneManager::LoadScene("Home");
        h.RunFor(0.2);
        const double t0 = Now();
        Open();
        startSeconds = Now() - t0;
        h.RunFor(0.5);
    }
};

IslandBenchScene& Scene() {
    return kiln::bench::KeptScene<IslandBenchScene>();
}

void BM_IslandScene_StartToInteractive_20Models(benchmark::State& state) {
    IslandBenchScene& s = Scene();
    for (auto _ : state) benchmark::DoNotOptimize(s.startSeconds);
    state.counters["start_to_interactive_ms"] = s.startSeconds * 1e3;
    state.counters["models"] = double(kiln::IslandController::Instance->currentIsland->allPlacingVoxelModelList.size());
}
BENCHMARK(BM_IslandScene_StartToInteractive_20Models)->Iterations(1);

// Draws the occupied overlays one by one (on = false) or as the island's batch (on = true).
void OverlayBatchOn(bool on) {
    kiln::Island* island = kiln::IslandController::Instance->currentIsland;
    engine::Transform* t = island->chessboard->transform().Find(kiln::GroundOverlayBatch::kObjectName);
    if (!t) return;
    auto* batch = t->gameObject().GetComponent<kiln::GroundOverlayBatch>();
    batch->SetEnabled(on);
    t->gameObject().GetComponent<engine::MeshRenderer>()->SetEnabled(on);
    if (on) {
        batch->MarkDirty();
        batch->Refresh();
        return;
    }
    for (kiln::GroundNode* cell : island->allGroundNodeArray)
        if (cell && cell->upperRenderer) cell->upperRenderer->SetEnabled(true);
}

template <typename PerFrame>
void EngineCpu(benchmark::State& state, PerFrame perFrame) {
    IslandBenchScene& s = Scene();
    engine::Graphics& g = engine::Graphics::Get();
    g.renderEveryFrame = true;
    double engineCpu = 0, uiDraws = 0, uiCpu = 0, overlayCpu = 0;
    int64_t frames = 0, kept = 0;
    for (auto _ : state) {
        g.stats().Reset();
        const double c0 = Now();
        perFrame(s, frames);
        s.h.Step();
        const double c1 = Now();
        state.PauseTiming();
        engine::GraphicsDevice::Finish();
        state.ResumeTiming();
        engineCpu += (c1 - c0) - g.stats().drawCallSeconds;
        uiDraws += g.stats().overlayDrawCallSeconds;
        uiCpu += g.stats().interfaceSeconds;
        overlayCpu += g.stats().overlayCpuSeconds;
        kept += g.stats().framesKept;
        ++frames;
    }
    state.counters["engine_cpu_ms"] = engineCpu / double(frames) * 1e3;
    state.counters["engine_cpu_ms_ui_draws_in"] = (engineCpu + uiDraws) / double(frames) * 1e3;
    state.counters["draw_calls"] = double(g.stats().drawCalls);
    state.counters["ui_builds"] = double(g.stats().interfaceBuilds);
    state.counters["ui_submit_ms"] = uiCpu / double(frames) * 1e3;
    state.counters["overlay_cpu_ms"] = overlayCpu / double(frames) * 1e3;
    state.counters["bytes_uploaded"] = double(g.stats().bytesUploaded);
    state.counters["frames_kept"] = double(kept) / double(frames);
}

// A frame in which nothing changes, kept from the frame before (arg 1, as the game runs) or
// drawn again (arg 0: Graphics::keepUnchangedFrames off).
void BM_IslandScene_UnchangedFrameEngineCpu_20Models(benchmark::State& state) {
    Scene();
    engine::Graphics& g = engine::Graphics::Get();
    g.keepUnchangedFrames = state.range(0) == 1;
    EngineCpu(state, [](IslandBenchScene&, int64_t) {});
    g.keepUnchangedFrames = true;
}
BENCHMARK(BM_IslandScene_UnchangedFrameEngineCpu_20Models)->ArgName("frame_kept")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2);

// The same frame with the interface built and sent every frame (the kept interface off).
void BM_IslandScene_UnchangedFrameInterfaceRebuiltEngineCpu_20Models(benchmark::State& state) {
    Scene();
    engine::Graphics& g = engine::Graphics::Get();
    g.reuseUnchangedOverlay = false;
    EngineCpu(state, [](IslandBenchScene&, int64_t) {});
    g.reuseUnchangedOverlay = true;
}
BENCHMARK(BM_IslandScene_UnchangedFrameInterfaceRebuiltEngineCpu_20Models)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_IslandScene_UnchangedFrameBeforeEngineCpu_20Models(benchmark::State& state) {
    Scene();
    engine::Graphics& g = engine::Graphics::Get();
    OverlayBatchOn(false);
    g.reuseDrawState = false;
    g.batchOverlay = false;
    g.reuseUnchangedOverlay = false;
    g.keepUnchangedFrames = false;
    EngineCpu(state, [](IslandBenchScene&, int64_t) {});
    g.keepUnchangedFrames = true;
    g.reuseUnchangedOverlay = true;
    g.batchOverlay = true;
    g.reuseDrawState = true;
    OverlayBatchOn(true);
}
BENCHMARK(BM_IslandScene_UnchangedFrameBeforeEngineCpu_20Models)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_IslandScene_DraggingFrameEngineCpu_20Models(benchmark::State& state) {
    IslandBenchScene& s = Scene();
    kiln::IslandSceneController& scene = *kiln::IslandSceneController::Instance;
    kiln::PlacingVoxelModel* m = kiln::IslandController::Instance->currentIsland->allPlacingVoxelModelList.back();
    const engine::Vector2Int cell = m->currentStartIndex;
    engine::Vector2 from, to, other;
    std::string why;
    scene.ModelScreenPoint(cell.x, cell.y, from, why);
    scene.CellScreenPoint(cell.x, cell.y, to, why);
    scene.CellScreenPoint(std::max(0, cell.x - 1), cell.y, other, why);
    // The finger lifts the model and then moves to and fro over the cells.
    s.h.gestures().Down(0, from);
    for (int i = 0; i < 40; ++i) s.h.gestures().Frame();
    EngineCpu(state, [&](IslandBenchScene&, int64_t frame) {
        const float f = float(frame % 30) / 29.0f;
        const float t = (frame / 30) % 2 ? 1 - f : f;
        s.h.gestures().Move(0, to + (other - to) * t);
    });
    state.counters["dragging"] = kiln::IslandController::Instance->modelDraggingFlag ? 1 : 0;
    s.h.gestures().Up(0, to);
    s.h.Step();
}
BENCHMARK(BM_IslandScene_DraggingFrameEngineCpu_20Models)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
