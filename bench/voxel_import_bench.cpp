// From .vox file bytes to a paintable model: parse, hidden-voxel removal, colour counts and the
// corner shading of every visible voxel.
#include <benchmark/benchmark.h>

#include "core/mv_importer.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/core/log.h"

namespace {

const std::vector<uint8_t>& MengerFile(int level) {
    static std::vector<uint8_t> files[6];
    if (files[level].empty()) files[level] = kiln::VoxWriter::FromGrid(kiln::VoxShapes::MengerSponge(level)).ToBytes();
    return files[level];
}

void BM_VoxImport_Parse(benchmark::State& state) {
    const auto& bytes = MengerFile(int(state.range(0)));
    for (auto _ : state) {
        auto chunk = kiln::MVImporter::LoadVOXFromData(bytes);
        benchmark::DoNotOptimize(chunk);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_VoxImport_BytesToPaintableModel(benchmark::State& state) {
    const auto& bytes = MengerFile(int(state.range(0)));
    size_t visible = 0;
    for (auto _ : state) {
        auto chunk = kiln::MVImporter::LoadVOXFromData(bytes);
        kiln::MVImporter::ResetCounts();
        auto voxels = kiln::MVImporter::PrepareVoxels(*chunk);
        visible = voxels.size();
        benchmark::DoNotOptimize(voxels.data());
    }
    state.counters["visible_voxels"] = double(visible);
    state.counters["per_voxel_ns"] = benchmark::Counter(double(visible) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

// Level 4: 81^3 cells, 160 000 voxels.
BENCHMARK(BM_VoxImport_Parse)->Name("VoxImport/Parse/MengerSponge_L4_81cube_160000voxels")->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VoxImport_BytesToPaintableModel)
    ->Name("VoxImport/BytesToPaintableModel/MengerSponge_L4_81cube_160000voxels")
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_VoxImport_BytesToPaintableModel)
    ->Name("VoxImport/BytesToPaintableModel/MengerSponge_L3_27cube_8000voxels")
    ->Arg(3)
    ->Unit(benchmark::kMicrosecond);
