// Saving and restoring a model's painting progress: 100 000 painted voxels of a 50 x 50 x 40
// block in 12 colours, painted in a scattered order. The save is the .dat write (text form and
// atomic replace, flushed to the disk); the restore reads, checks and counts every line, and
// (WithObjects) finds each voxel's object of a 100 000-child model root by name and shows it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/kept_scene.h"
#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/testing/harness.h"
#include "painting/game_controller_2d.h"
#include "painting/paint_data_io.h"
#include "painting/paint_progress.h"

namespace {

// Counts the restored voxels the progress shows painted.
struct CountingScene : kiln::PaintProgress::Scene {
    explicit CountingScene(int& n) : shown(n) {}
    void ShowPaintedVoxel(kiln::MVVoxel, engine::GameObject&) override { ++shown; }
    int& shown;
};

using namespace kiln;

constexpr int kX = 50, kY = 50, kZ = 40;  // 100 000 cells

struct ProgressBench {
    kiln::bench::NoKeptScene noKeptScene;
    engine::Harness h;
    VoxelDataModel model;
    ColorCounts fullCounts{};
    std::vector<MVVoxel> order;
    PaintProgress progress;

    ProgressBench() {
        engine::Log::SetEchoLevel(engine::LogLevel::Error);
        model.voxels = std::make_shared<VoxelGrid>(kX, kY, kZ);
        for (int x = 0; x < kX; ++x)
            for (int y = 0; y < kY; ++y)
                for (int z = 0; z < kZ; ++z) {
                    const uint8_t c = uint8_t((x * 7 + y * 3 + z) % 12);
                    (*model.voxels)(x, y, z) = uint8_t(c + 1);
                    fullCounts[c] += 1;
                    order.emplace_back(uint8_t(x), uint8_t(y), uint8_t(z), c);
                }
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        *model.colorCountArray = fullCounts;
        progress.BeginVisit("models/block.vox", false, false, false);
        progress.voxelDataModel = &model;
    }
    void PaintAll() {
        model.Clear();
        *model.colorCountArray = fullCounts;
        for (MVVoxel v : order) model.AddVoxel(v);
    }
};

void BM_SaveProgress_100000PaintedVoxels(benchmark::State& state) {
    ProgressBench b;
    b.PaintAll();
    for (auto _ : state) {
        bool ok = b.progress.SaveLastPaintedData();
        benchmark::DoNotOptimize(ok);
    }
    state.counters["file_KB"] = double(PaintDataIO::FormatPaintedVoxels(b.model.currentPaintedVoxelList).size()) / 1024.0;
}
BENCHMARK(BM_SaveProgress_100000PaintedVoxels)->Unit(benchmark::kMillisecond);

void BM_RestoreProgress_100000PaintedVoxels(benchmark::State& state) {
    ProgressBench b;
    b.PaintAll();
    b.progress.SaveLastPaintedData();
    int restored = 0;
    for (auto _ : state) {
        *b.model.colorCountArray = b.fullCounts;  // 256 counts; the restore clears the rest itself
        PaintRestore r = b.progress.LoadLastPaintedData();
        restored = r.restored;
    }
    if (restored != int(b.order.size())) state.SkipWithError("not every voxel was restored");
}
BENCHMARK(BM_RestoreProgress_100000PaintedVoxels)->Unit(benchmark::kMillisecond);

void BM_RestoreProgressWithObjects_100000PaintedVoxels(benchmark::State& state) {
    ProgressBench b;
    b.PaintAll();
    b.progress.SaveLastPaintedData();
    engine::GameObject* root = engine::GameObject::Create("block");
    {
        engine::ConstructionBatch batch;
        for (int x = 0; x < kX; ++x)
            for (int y = 0; y < kY; ++y)
                for (int z = 0; z < kZ; ++z) {
                    auto* go = engine::GameObject::Create(MVImporter::VoxelName(x, y, z), &root->transform());
                    go->AddComponent<MVVoxModelVoxel>()->voxel = MVVoxel(uint8_t(x), uint8_t(y), uint8_t(z), 0);
                }
    }
    b.h.Step();  // the objects' first frame, as in the scene (and a quick clean-up at the end)
    b.progress.modelRoot = root;
    int shownCalls = 0;
    CountingScene counting(shownCalls);
    b.progress.scene = &counting;
    int shown = 0;
    for (auto _ : state) {
        *b.model.colorCountArray = b.fullCounts;
        PaintRestore r = b.progress.LoadLastPaintedData();
        shown = r.shown;
    }
    if (shown != int(b.order.size())) state.SkipWithError("not every voxel object was shown");
    benchmark::DoNotOptimize(shownCalls);
}
BENCHMARK(BM_RestoreProgressWithObjects_100000PaintedVoxels)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A 256 x 256 picture (65 536 cells, 4 grey levels) whose every cell is restored as painted:
// each cell is replaced by its cube (Restore), and (RestoreAndFrame) the frame that follows
// destroys the replaced cells.
void RestorePicture(benchmark::State& state, bool withFrame) {
    kiln::bench::ReleaseKeptScene();
    engine::Harness h;
    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    engine::Image img(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) img.Set(x, y, engine::Color32{uint8_t(((x / 16 + y / 16) % 4) * 60), 0, 0, 255});
    const std::string path = h.PersistentPath("square.png");
    engine::WriteAllBytes(path, engine::EncodePNG(img));
    GameController2D::RegisterDefaultTemplates();
    auto* c2d = engine::GameObject::Create("GameController")->AddComponent<GameController2D>();
    PaintProgress progress;
    int restored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (c2d->modelRoot) engine::DestroyImmediate(c2d->modelRoot.get());
        c2d->LoadVoxelFromPNG(path);
        h.Step();  // the cells' first frame, so that the next iteration's clean-up is quick
        if (progress.currentFilename.empty()) {  // the saved progress: every cell in build order
            progress.BeginVisit(path, true, false, false);
            progress.voxelDataModel = c2d->voxelDataModel.get();
            for (engine::Transform* t : c2d->modelRoot->transform().children())
                progress.voxelDataModel->currentPaintedVoxelList.push_back(t->gameObject().GetComponent<MVVoxModelVoxel>()->voxel);
            progress.SaveLastPaintedData();
        }
        progress.voxelDataModel = c2d->voxelDataModel.get();
        progress.modelRoot = c2d->modelRoot.get();
        progress.controller2D = c2d;
        state.ResumeTiming();
        restored = progress.LoadLastPaintedData().shown;
        if (withFrame) h.Step();
    }
    if (restored != 65536) state.SkipWithError("not every cell was restored");
}
// A fully painted 256 x 256 picture restored: every cell replaced by its cube, and the same with
// the frame after it (where the retired cells are destroyed).
void BM_RestorePictureProgress_65536PaintedCells(benchmark::State& state) { RestorePicture(state, false); }
void BM_RestorePictureProgressAndFrame_65536PaintedCells(benchmark::State& state) { RestorePicture(state, true); }
BENCHMARK(BM_RestorePictureProgress_65536PaintedCells)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RestorePictureProgressAndFrame_65536PaintedCells)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
