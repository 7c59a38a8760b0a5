// From .vox file bytes to a paintable model: parse, hidden-voxel removal, colour counts and the
// corner shading of every visible voxel; and the same with one scene object per voxel.
#include <benchmark/benchmark.h>

#include <string>

#include "core/instanced_vox_model_voxel.h"
#include "core/mv_importer.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/instance_batch.h"
#include "engine/render/material.h"

namespace {

const std::vector<uint8_t>& MengerFile(int level) {
    static std::vector<uint8_t> files[6];
    if (files[level].empty()) files[level] = kiln::VoxWriter::FromGrid(kiln::VoxShapes::MengerSponge(level)).ToBytes();
    return files[level];
}

void Parse(benchmark::State& state, int level) {
    const auto& bytes = MengerFile(level);
    for (auto _ : state) {
        auto chunk = kiln::MVImporter::LoadVOXFromData(bytes);
        benchmark::DoNotOptimize(chunk);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BytesToPaintableModel(benchmark::State& state, int level) {
    const auto& bytes = MengerFile(level);
    size_t visible = 0;
    for (auto _ : state) {
        auto chunk = kiln::MVImporter::LoadVOXFromData(bytes);
        kiln::MVImporter::ResetCounts();
        auto voxels = kiln::MVImporter::PrepareVoxels(*chunk);
        visible = voxels.size();
        benchmark::DoNotOptimize(voxels.data());
    }
    state.counters["visible_voxels"] = double(visible);
    state.counters["per_voxel"] = benchmark::Counter(double(visible) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same plus one plain scene object per visible voxel (name, layer, place, voxel record),
// without meshes: the engine's share of a model load.
void BytesToVoxelObjects(benchmark::State& state, int level) {
    const auto& bytes = MengerFile(level);
    engine::ManualClock clock;
    engine::Runtime rt(&clock);
    size_t visible = 0;
    for (auto _ : state) {
        auto* root = engine::GameObject::Create("menger");
        auto chunk = kiln::MVImporter::LoadVOXFromData(bytes);
        kiln::MVImporter::ResetCounts();
        visible = kiln::MVImporter::BuildVoxelObjects(*chunk, *root, nullptr, 1.0f).size();
        state.PauseTiming();
        rt.Tick(0.02);  // the objects start, as in a scene, before they go
        engine::DestroyImmediate(root);
        state.ResumeTiming();
    }
    state.counters["visible_voxels"] = double(visible);
    state.counters["per_voxel"] = benchmark::Counter(double(visible) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The painting scene's way: every voxel instantiated from a template with one component that is
// its instanced cube (its own box collider) and its voxel record, given its colour, shading and
// number cell.
void BytesToInstancedVoxels(benchmark::State& state, int level) {
    const auto& bytes = MengerFile(level);
    engine::ManualClock clock;
    engine::Runtime rt(&clock);
    engine::Resources::RegisterTemplate("Bench/VoxelInstance", [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("Voxel", parent);
        go->AddComponent<kiln::InstancedVoxModelVoxel>();
        return go;
    });
    kiln::MVImporter::voxelTemplate = engine::Template("Bench/VoxelInstance");
    auto material = std::make_shared<engine::Material>("Unlit/Color");
    size_t visible = 0;
    for (auto _ : state) {
        auto* root = engine::GameObject::Create("menger");
        auto chunk = kiln::MVImporter::LoadVOXFromData(bytes);
        kiln::MVImporter::ResetCounts();
        visible = kiln::MVImporter::BuildVoxelObjects(*chunk, *root, material, 1.0f).size();
        state.PauseTiming();
        rt.Tick(0.02);  // the objects start, as in a scene, before they go
        engine::DestroyImmediate(root);
        state.ResumeTiming();
    }
    kiln::MVImporter::voxelTemplate = engine::Template();
    state.counters["visible_voxels"] = double(visible);
    state.counters["per_voxel"] = benchmark::Counter(double(visible) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const bool registered = [] {
    // Level 4: 81^3 cells, 160 000 voxels; level 3: 27^3 cells, 8 000 voxels.
    benchmark::RegisterBenchmark("VoxImport/Parse/MengerSponge_L4_81cube_160000voxels", Parse, 4)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("VoxImport/BytesToPaintableModel/MengerSponge_L4_81cube_160000voxels",
                                 BytesToPaintableModel, 4)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("VoxImport/BytesToPaintableModel/MengerSponge_L3_27cube_8000voxels",
                                 BytesToPaintableModel, 3)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("VoxImport/BytesToVoxelObjects_NoMeshes/MengerSponge_L4_81cube_160000voxels",
                                 BytesToVoxelObjects, 4)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("VoxImport/BytesToInstancedVoxelObjects/MengerSponge_L4_81cube_160000voxels",
                                 BytesToInstancedVoxels, 4)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    return true;
}();

}  // namespace
