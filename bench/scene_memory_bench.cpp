// Memory a model costs in the painting scene itself, per visible voxel: the scene is opened by
// the host's messages with a level-2 Menger sponge (400 voxels) and then, after going home, with
// a level-4 one (145 688 visible voxels), and the difference of the two states is divided by the
// difference of their voxel counts, so that what every painting scene holds (its interface,
// textures, pools) cancels out. Each state is measured once the model can be tapped and the
// tools' search index is built; free heap pages are returned first, so resident memory counts
// what the scene holds. A second figure adds the voxel objects' name index, which the first
// lookup of a voxel by name builds (restoring progress, the tools), and a third what the first
// drawn frame adds to that (the batch's lattice of whole cubes and face lists, and what the GL
// driver keeps in the process: with a software renderer the buffers and textures). The parts: the scene objects
// and components (their pool cells), the physics query structure, and what the sizes of a voxel's
// object and components are.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/kept_scene.h"
#include "bench/memory_usage.h"
#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/core/engine.h"
#include "engine/core/memory.h"
#include "engine/core/object_pool.h"
#include "engine/physics/physics_world.h"
#include "engine/host/message_receiver.h"
#include "engine/testing/harness.h"
#include "host/kiln_native_method.h"
#include "painting/game_controller.h"
#include "game/install_game.h"
#include "shell/tutorial_manager.h"

namespace {

using namespace kiln;

struct Usage {
    double rss = 0, heap = 0, pool = 0, physics = 0;
};

Usage Measure() {
    engine::ReleaseFreeMemory();  // free heap pages and kept slabs back to the system
    const ::bench::MemoryUsage m = ::bench::CurrentMemoryUsage();
    return {double(m.rss), double(m.heap), double(engine::ObjectPool::stats().bytesUsed),
            double(engine::Runtime::Current().GetSystem<engine::PhysicsWorld>().stats().memoryBytes)};
}

// Opens `file` in the painting scene as the host does; true once it can be tapped.
bool Open(engine::Harness& h, const std::string& file, const std::string& name) {
    const std::string receiver(KilnNativeMethod::kReceiverName);
    engine::SendMessage(receiver, "SetSelectedVoxelInfo", "1," + name + ",0,0,Kiln,,0,bench," + file);
    engine::SendMessage(receiver, "DisableTutorial", "");
    engine::SendMessage(receiver, "EntryMainScene", "");
    const bool ok = h.RunUntil([] { return GameController::instance && GameController::instance->voxfileLoaded &&
                                           GameController::instance->enableTapping; }, 120);
    h.RunFor(0.2);  // the tools' search index is built in the first frames
    return ok;
}

int VisibleVoxels() {
    int n = 0;
    for (engine::Transform* t : GameController::instance->modelRoot->transform().children())
        n += t->gameObject().GetComponent<MVVoxModelVoxel>() != nullptr;
    return n;
}

void BM_PaintingSceneMemoryPerVisibleVoxel_MengerSpongeL4vsL2(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        kiln::bench::ReleaseKeptScene();
        engine::Harness h{{.screenWidth = 1080, .screenHeight = 1920, .framesPerSecond = 60}};
        TutorialManager::SetIsTutorialLevelFinished(true);
        TutorialManager::SetIsComplete(true);
        InstallGame({.completionFlow = false, .capture = false, .sceneFlow = false, .tutorial = false});
        h.LoadScene("Loading");
        h.RunFor(0.2);
        const std::string small = h.root() + "/small.vox", large = h.root() + "/large.vox";
        if (!VoxWriter::FromGrid(VoxShapes::MengerSponge(2)).Save(small) ||
            !VoxWriter::FromGrid(VoxShapes::MengerSponge(4)).Save(large)) {
            state.SkipWithError("could not write the models");
            return;
        }
        if (!Open(h, small, "small")) {
            state.SkipWithError("the small sponge did not open");
            return;
        }
        const int smallVoxels = VisibleVoxels();
        GameController::instance->OnBackHomeDirectly();
        h.RunFor(0.5);
        // the scene once more with the small model, so that what a second opening keeps is counted
        if (!Open(h, small, "small")) {
            state.SkipWithError("the small sponge did not reopen");
            return;
        }
        const Usage withSmall = Measure();
        GameController::instance->OnBackHomeDirectly();
        h.RunFor(0.5);
        if (!Open(h, large, "large")) {
            state.SkipWithError("the large sponge did not open");
            return;
        }
        const int largeVoxels = VisibleVoxels();
        const Usage withLarge = Measure();
        engine::Transform& root = GameController::instance->modelRoot->transform();
        benchmark::DoNotOptimize(root.FindChild(MVImporter::VoxelName(40, 0, 0)));
        const Usage withIndex = Measure();
        h.Screenshot();
        const Usage withDrawn = Measure();
        // the small model drawn likewise, afterwards (the first draw makes the driver's own
        // lasting state, which the figures above must not hold)
        GameController::instance->OnBackHomeDirectly();
        h.RunFor(0.5);
        if (!Open(h, small, "small")) {
            state.SkipWithError("the small sponge did not open after the large one");
            return;
        }
        h.Screenshot();
        const Usage withSmallDrawn = Measure();
        const double n = double(largeVoxels - smallVoxels);
        state.counters["visible_voxels"] = double(largeVoxels);
        state.counters["rss_bytes_per_voxel"] = (withLarge.rss - withSmall.rss) / n;
        state.counters["heap_bytes_per_voxel"] = (withLarge.heap - withSmall.heap) / n;
        state.counters["rss_with_name_index"] = (withIndex.rss - withSmall.rss) / n;
        state.counters["rss_with_first_frame"] = (withDrawn.rss - withSmallDrawn.rss) / n;
        state.counters["heap_with_first_frame"] = (withDrawn.heap - withSmallDrawn.heap) / n;
        state.counters["pool_objects"] = (withLarge.pool - withSmall.pool) / n;
        state.counters["physics_query"] = (withLarge.physics - withSmall.physics) / n;
        state.counters["sizeof_GameObject"] = double(sizeof(engine::GameObject));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PaintingSceneMemoryPerVisibleVoxel_MengerSpongeL4vsL2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
