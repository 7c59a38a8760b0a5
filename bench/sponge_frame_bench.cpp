// The frame a player looks at while painting the level-4 Menger sponge (81³ cells, 145 688
// visible voxels) on a 1080 x 1920 screen, drawn on llvmpipe (this machine's CPU renderer) two
// ways in one run: every instanced voxel as a whole cube (its three faces turned to the camera),
// and only the faces not lying against a neighbouring voxel. Frames of the two draws alternate,
// so both see the same machine load; the ratio is whole-cube time over face time. Triangles per
// exposed face: those turned to the camera (two per face drawn), and those the draw sends.
#include <benchmark/benchmark.h>

#include "bench/kept_scene.h"
#include "bench/sponge_scene.h"

#include <chrono>
#include <string>

#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/core/engine.h"
#include "engine/host/message_receiver.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_device.h"
#include "engine/render/instance_batch.h"
#include "engine/testing/harness.h"
#include "game/install_game.h"
#include "host/kiln_native_method.h"
#include "painting/game_controller.h"
#include "shell/tutorial_manager.h"

namespace {

using namespace kiln;
using Clock = std::chrono::steady_clock;

// The painting scene of a returning player with the level-4 sponge open, its voxels risen layer
// by layer (0.1 s each) and the camera settled; false, with the benchmark skipped, when it fails.
bool OpenSettledSponge(engine::Harness& h, benchmark::State& state) {
    TutorialManager::SetIsTutorialLevelFinished(true);
    TutorialManager::SetIsComplete(true);
    InstallGame(GameFeatures::PaintingOnly());
    h.LoadScene("Loading");
    h.RunFor(0.2);
    if (!bench::OpenSponge(h, state, 4, 120)) return false;
    h.RunFor(10.0);
    return true;
}

void BM_SpongeFrame_PaintingScene_MengerSpongeL4_1080x1920_WholeCubesVsFaces_llvmpipe(benchmark::State& state) {
    bench::ReleaseKeptScene();
    engine::Harness h{{.screenWidth = 1080, .screenHeight = 1920, .framesPerSecond = 60}};
    if (!OpenSettledSponge(h, state)) return;
    GameController& gc = *GameController::instance;
    engine::Camera* cam = gc.mainCamera.get();
    engine::GameObject* root = gc.modelRoot.get();
    engine::InstanceBatch* batch = root ? root->GetComponent<engine::InstanceBatch>() : nullptr;
    if (!cam || !batch) {
        state.SkipWithError("no camera or batch");
        return;
    }
    engine::Graphics& g = engine::Graphics::Get();
    g.renderEveryFrame = true;
    g.keepUnchangedFrames = false;  // every frame is drawn: its drawing is what is timed

    engine::InstanceBatch::SetDrawHiddenFaces(false);
    const engine::InstanceBatch::FaceCount faces = batch->CountFaces(*cam);
    engine::InstanceBatch::SetDrawHiddenFaces(true);
    const engine::InstanceBatch::FaceCount whole = batch->CountFaces(*cam);

    // Where a frame's time goes: inside the draw calls (the vertex stage and binning, on this
    // thread), the rest of the step, and the wait for the rasteriser's threads.
    struct Split {
        double draws = 0, step = 0, raster = 0;
    };
    auto frame = [&](bool wholeCubes, Split* split = nullptr) {
        engine::InstanceBatch::SetDrawHiddenFaces(wholeCubes);
        g.stats().Reset();
        const auto t0 = Clock::now();
        h.Step();
        const auto t1 = Clock::now();
        engine::GraphicsDevice::Finish();  // the software rasteriser's work too
        const auto t2 = Clock::now();
        const double stepMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        if (split) {
            split->draws += g.stats().drawCallSeconds * 1e3;
            split->step += stepMs - g.stats().drawCallSeconds * 1e3;
            split->raster += std::chrono::duration<double, std::milli>(t2 - t1).count();
        }
        return std::chrono::duration<double, std::milli>(t2 - t0).count();
    };
    frame(false);
    frame(true);
    double wholeMs = 0, faceMs = 0;
    Split wholeSplit, faceSplit;
    int64_t frames = 0;
    for (auto _ : state) {
        wholeMs += frame(true, &wholeSplit);
        faceMs += frame(false, &faceSplit);
        ++frames;
    }
    const double n = double(frames);
    state.counters["whole_in_draws_ms"] = wholeSplit.draws / n;
    state.counters["whole_raster_wait_ms"] = wholeSplit.raster / n;
    state.counters["faces_in_draws_ms"] = faceSplit.draws / n;
    state.counters["faces_rest_of_step_ms"] = faceSplit.step / n;
    state.counters["faces_raster_wait_ms"] = faceSplit.raster / n;
    // Triangles the draws send for the model (those of the interface taken out): the face draw
    // sends the faces of the lists' parts that can look at the camera, two triangles each.
    frame(true);
    const int64_t wholeTris = g.stats().trianglesDrawn;
    frame(false);
    const int64_t faceTris = g.stats().trianglesDrawn;
    engine::InstanceBatch::SetDrawHiddenFaces(false);
    // The rest of the frame (interface, clear, read of the frame): the model's batch left out.
    batch->SetEnabled(false);
    double restMs = 0;
    for (int i = 0; i < 5; ++i) restMs += frame(false) / 5.0;
    const int64_t restTris = g.stats().trianglesDrawn;
    batch->SetEnabled(true);
    state.counters["tris_sent_per_exposed_face_whole"] = double(wholeTris - restTris) / double(faces.faces);
    state.counters["tris_sent_per_exposed_face_faces"] = double(faceTris - restTris) / double(faces.faces);
    state.counters["without_model_ms"] = restMs;
    state.counters["voxels"] = double(faces.instances);
    state.counters["exposed_faces"] = double(faces.faces);
    state.counters["whole_ms"] = wholeMs / double(frames);
    state.counters["faces_ms"] = faceMs / double(frames);
    state.counters["speedup"] = wholeMs / faceMs;
    state.counters["tris_per_exposed_face_whole"] = 2.0 * double(whole.facingCamera) / double(faces.faces);
    state.counters["tris_per_exposed_face_faces"] = 2.0 * double(faces.facingCamera) / double(faces.faces);
}
BENCHMARK(BM_SpongeFrame_PaintingScene_MengerSpongeL4_1080x1920_WholeCubesVsFaces_llvmpipe)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(4);

// The painting scene with the level-4 sponge open and settled, the player doing nothing: a real
// frame (the game's scripts, the interface, the model's draw) on this thread, less the time inside
// the driver's draw calls (where llvmpipe runs the emulated GPU's vertex stage), and waiting for
// the rasteriser left out.
void BM_IdleFrame_PaintingScene_MengerSpongeL4_EngineCpu(benchmark::State& state) {
    bench::ReleaseKeptScene();
    engine::Harness h{{.screenWidth = 1080, .screenHeight = 1920, .framesPerSecond = 60}};
    if (!OpenSettledSponge(h, state)) return;
    engine::GameObject* root = GameController::instance->modelRoot.get();
    engine::InstanceBatch* batch = root ? root->GetComponent<engine::InstanceBatch>() : nullptr;
    if (!batch) {
        state.SkipWithError("no batch");
        return;
    }
    engine::Graphics& g = engine::Graphics::Get();
    g.renderEveryFrame = true;
    engine::InstanceBatch::SetDrawHiddenFaces(false);
    h.Step();
    engine::GraphicsDevice::Finish();
    // Blocks of frames side by side: the unchanged frame kept (Graphics::keepUnchangedFrames),
    // drawn again with the unchanged interface kept, and drawn with the interface built and sent
    // every frame (Graphics::reuseUnchangedOverlay); the first frames of a block (the switch
    // settling) are not counted.
    struct Sums {
        double engineMs = 0, driverMs = 0, uiDrawMs = 0, uiSubmitMs = 0, overlayCpuMs = 0;
        int64_t frames = 0, refreshed = 0, uploaded = 0, builds = 0, framesKept = 0;
    } kept, drawn, rebuilt;
    constexpr int kBlock = 8, kSettle = 2;
    for (auto _ : state) {
        for (int mode = 0; mode < 3; ++mode) {
            g.keepUnchangedFrames = mode == 0;
            g.reuseUnchangedOverlay = mode < 2;
            Sums& sums = mode == 0 ? kept : mode == 1 ? drawn : rebuilt;
            for (int i = 0; i < kBlock; ++i) {
                g.stats().Reset();
                const auto t0 = Clock::now();
                h.Step();
                const auto t1 = Clock::now();
                state.PauseTiming();
                engine::GraphicsDevice::Finish();
                state.ResumeTiming();
                if (i < kSettle) continue;
                const double stepMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
                sums.driverMs += g.stats().drawCallSeconds * 1e3;
                sums.uiDrawMs += g.stats().overlayDrawCallSeconds * 1e3;
                sums.uiSubmitMs += g.stats().interfaceSeconds * 1e3;
                sums.overlayCpuMs += g.stats().overlayCpuSeconds * 1e3;
                sums.engineMs += stepMs - g.stats().drawCallSeconds * 1e3;
                sums.refreshed += g.stats().instancesRefreshed;
                sums.uploaded += g.stats().bytesUploaded;
                sums.builds += g.stats().interfaceBuilds;
                sums.framesKept += g.stats().framesKept;
                ++sums.frames;
            }
        }
    }
    g.reuseUnchangedOverlay = true;
    g.keepUnchangedFrames = true;
    auto report = [&](const std::string& prefix, const Sums& s) {
        const double n = double(s.frames);
        state.counters[prefix + "engine_cpu_ms"] = s.engineMs / n;
        state.counters[prefix + "engine_cpu_ms_ui_draws_in"] = (s.engineMs + s.uiDrawMs) / n;
        state.counters[prefix + "in_draw_calls_ms"] = s.driverMs / n;
        state.counters[prefix + "bytes_uploaded"] = double(s.uploaded) / n;
        state.counters[prefix + "ui_builds"] = double(s.builds) / n;
        state.counters[prefix + "ui_submit_ms"] = s.uiSubmitMs / n;
        state.counters[prefix + "overlay_cpu_ms"] = s.overlayCpuMs / n;
        state.counters[prefix + "frames_kept"] = double(s.framesKept) / n;
    };
    state.counters["voxels"] = double(batch->instanceCount());
    state.counters["records_rebuilt"] = double(kept.refreshed) / double(kept.frames);
    report("", kept);
    report("drawn_", drawn);
    report("ui_rebuilt_", rebuilt);
}
BENCHMARK(BM_IdleFrame_PaintingScene_MengerSpongeL4_EngineCpu)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
