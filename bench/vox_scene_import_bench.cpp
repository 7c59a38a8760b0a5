// kiln import's work on a large scene in the newer .vox layout: 64 models of 64^3 voxels, each
// placed (and turned by one of the 24 rotations) into one cell of a 4 x 4 x 4 arrangement that
// fills a 256^3 grid. From the file's bytes to the merged grid.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/vox_rotation.h"
#include "core/vox_scene_importer.h"
#include "core/vox_scene_reader.h"
#include "core/vox_scene_writer.h"

namespace {

const std::vector<uint8_t>& SceneFile() {
    static std::vector<uint8_t> file;
    if (!file.empty()) return file;
    std::vector<uint8_t> rotations;
    for (int b = 0; b < 128; ++b)
        if (auto r = kiln::VoxRotation::FromByte(uint8_t(b)); r && r->Determinant() == 1) rotations.push_back(uint8_t(b));
    kiln::VoxSceneWriter w;
    std::vector<int32_t> children;
    for (int m = 0; m < 64; ++m) {
        std::vector<kiln::VoxSceneWriter::Record> voxels;
        voxels.reserve(64 * 64 * 64);
        for (int z = 0; z < 64; ++z)
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    voxels.push_back({uint8_t(x), uint8_t(y), uint8_t(z), uint8_t(1 + (m + x / 8 + y / 8 + z / 8) % 32)});
        w.AddModel({64, 64, 64}, std::move(voxels));
        const int32_t t = 2 + 2 * m;
        children.push_back(t);
        const std::array<int32_t, 3> at = {32 + 64 * (m % 4), 32 + 64 * (m / 4 % 4), 32 + 64 * (m / 16)};
        w.Transform(t, t + 1, kiln::VoxSceneWriter::Frame{at, rotations[size_t(m) % rotations.size()]});
        w.Shape(t + 1, m);
    }
    w.Transform(0, 1);
    w.Group(1, children);
    file = w.ToBytes();
    return file;
}

void ImportScene(benchmark::State& state) {
    const auto& bytes = SceneFile();
    kiln::VoxImportResult result;
    std::string error;
    for (auto _ : state) {
        if (!kiln::VoxSceneImporter::ImportBytes(bytes, {}, result, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(result.grid.data());
    }
    state.counters["grid"] = double(result.grid.sizeX());
    state.counters["voxels_placed"] = double(result.voxelsPlaced);
    state.counters["per_voxel"] = benchmark::Counter(double(result.voxelsPlaced) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

// The reader's share: chunk walk and the check of every record against its model's size.
void ReadScene(benchmark::State& state) {
    const auto& bytes = SceneFile();
    std::string error;
    for (auto _ : state) {
        auto scene = kiln::VoxSceneReader::Read(bytes, error);
        benchmark::DoNotOptimize(scene);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

const bool registered = [] {
    benchmark::RegisterBenchmark("VoxSceneImport/ReadOnly/64_models_of_64cube", ReadScene)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("VoxSceneImport/64_models_of_64cube_into_256cube", ImportScene)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    return true;
}();

}  // namespace
