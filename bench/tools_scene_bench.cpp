// The tools in the painting scene on the level-4 Menger sponge (81 x 81 x 81 cells, 160 000
// voxels): what one use costs on the main thread, from the tap to the last wave scheduled (the
// wave list, finding each voxel's object by name, marking it painted, starting its animation),
// and what a frame costs while the waves play. The scene runs headless in the harness; the
// animations are played out between iterations, untimed.
//
//   BM_BombTap_Scene_...       one bomb (9 x 9 x 9 box) per iteration, on unpainted voxels
//   BM_BucketTap_Scene_...     one colour per iteration (the sponge has eight)
//   BM_PaintAll_Scene_...      the whole model; the counter frame_ms is a frame while its waves run
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/kept_scene.h"
#include "core/mv_vox_model.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/core/engine.h"
#include "engine/host/message_receiver.h"
#include "engine/testing/harness.h"
#include "host/kiln_native_method.h"
#include "painting/game_controller.h"
#include "game/install_game.h"
#include "shell/tutorial_manager.h"
#include "tools/tool_controller.h"

namespace {

using namespace kiln;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// The sponge open in the painting scene, ready for taps.
struct SpongeScene {
    kiln::bench::NoKeptScene noKeptScene;
    engine::Harness h{{.screenWidth = 1080, .screenHeight = 1920, .framesPerSecond = 60}};
    bool ok = false;

    SpongeScene() {
        TutorialManager::SetIsTutorialLevelFinished(true);
        TutorialManager::SetIsComplete(true);
        InstallGame({.completionFlow = false, .capture = false, .sceneFlow = false, .tutorial = false});
        h.LoadScene("Loading");
        h.RunFor(0.2);
        const std::string model = h.root() + "/sponge.vox";
        if (!VoxWriter::FromGrid(VoxShapes::MengerSponge(4)).Save(model)) return;
        const std::string receiver(KilnNativeMethod::kReceiverName);
        engine::SendMessage(receiver, "SetSelectedVoxelInfo", "1,sponge,0,0,Kiln,,0,bench," + model);
        engine::SendMessage(receiver, "DisableTutorial", "");
        engine::SendMessage(receiver, "EntryMainScene", "");
        ok = h.RunUntil([] { return GameController::instance && GameController::instance->voxfileLoaded &&
                                    GameController::instance->enableTapping; }, 120);
        h.RunFor(0.1);  // the tools' search index is built in the first frames
    }
    GameController& gc() { return *GameController::instance; }
    ToolController& tools() { return *ToolController::Instance; }
    // Plays the running waves out.
    bool Finish() { return h.RunUntil([this] { return !tools().isPaintingWaves(); }, 120); }
    // The first unpainted voxel object at or after `from` among the root's children.
    const MVVoxModelVoxel* NextUnpainted(size_t& from, int colour = -1) {
        const auto& children = gc().modelRoot->transform().children();
        for (; from < children.size(); ++from) {
            const auto* v = children[from]->gameObject().GetComponent<MVVoxModelVoxel>();
            if (v && !gc().voxelDataModel->IsVoxelPainted(v->voxel) && (colour < 0 || v->voxel.colorIndex == colour)) return v;
        }
        return nullptr;
    }
};

void BM_BombTap_Scene_MengerSpongeL4_160000voxels(benchmark::State& state) {
    SpongeScene s;
    if (!s.ok) {
        state.SkipWithError("the sponge did not open");
        return;
    }
    size_t from = 0, voxels = 0;
    for (auto _ : state) {
        s.tools().EnterBombMode();
        const MVVoxModelVoxel* v = s.NextUnpainted(from);
        if (!v) {
            state.SkipWithError("nothing left to bomb");
            return;
        }
        const size_t before = s.gc().voxelDataModel->currentPaintedVoxelList.size();
        const double begin = Now();
        const bool used = s.tools().OnTapBomb(v->voxel);
        state.SetIterationTime(Now() - begin);
        voxels += s.gc().voxelDataModel->currentPaintedVoxelList.size() - before;
        if (!used || !s.Finish()) {
            state.SkipWithError("the bomb did not paint");
            return;
        }
        from += 97;  // somewhere else on the model next time
    }
    state.counters["voxels_per_use"] = benchmark::Counter(double(voxels) / double(state.iterations()));
}
BENCHMARK(BM_BombTap_Scene_MengerSpongeL4_160000voxels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_BucketTap_Scene_MengerSpongeL4_160000voxels(benchmark::State& state) {
    SpongeScene s;
    if (!s.ok) {
        state.SkipWithError("the sponge did not open");
        return;
    }
    size_t voxels = 0;
    int colour = 0;
    for (auto _ : state) {
        while (colour < 256 && s.gc().voxelDataModel->IsColorFinished(colour)) ++colour;
        size_t from = 0;
        const MVVoxModelVoxel* v = s.NextUnpainted(from, colour);
        if (!v) {
            state.SkipWithError("no colour left");
            return;
        }
        s.tools().EnterBucketMode();
        const size_t before = s.gc().voxelDataModel->currentPaintedVoxelList.size();
        const double begin = Now();
        const bool used = s.tools().OnTapBucket(v->voxel);
        state.SetIterationTime(Now() - begin);
        voxels += s.gc().voxelDataModel->currentPaintedVoxelList.size() - before;
        if (!used || !s.Finish()) {
            state.SkipWithError("the bucket did not paint");
            return;
        }
    }
    state.counters["voxels_per_use"] = benchmark::Counter(double(voxels) / double(state.iterations()));
}
BENCHMARK(BM_BucketTap_Scene_MengerSpongeL4_160000voxels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_PaintAll_Scene_MengerSpongeL4_160000voxels(benchmark::State& state) {
    size_t voxels = 0;
    double frameSeconds = 0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SpongeScene s;
        if (!s.ok) {
            state.SkipWithError("the sponge did not open");
            return;
        }
        state.ResumeTiming();
        const double begin = Now();
        s.tools().OnPaintAllButtonClick();
        state.SetIterationTime(Now() - begin);
        state.PauseTiming();
        voxels += s.gc().voxelDataModel->currentPaintedVoxelList.size();
        while (s.tools().isPaintingWaves() && frames < 100000) {
            const double f = Now();
            s.h.Step();
            frameSeconds += Now() - f;
            ++frames;
        }
        state.ResumeTiming();
    }
    state.counters["voxels_per_use"] = benchmark::Counter(double(voxels) / double(state.iterations()));
    state.counters["frame_ms"] = benchmark::Counter(frames ? 1000.0 * frameSeconds / frames : 0.0);
    state.counters["frames"] = benchmark::Counter(double(frames) / double(state.iterations()));
}
BENCHMARK(BM_PaintAll_Scene_MengerSpongeL4_160000voxels)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
