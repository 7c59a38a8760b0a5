// The merged island mesh of a model, from .vox file bytes to finished meshes (positions,
// normals, vertex colours, triangles, bounds):
//   IslandMesh/MengerSponge4   a level-4 Menger sponge, 81^3 cells, 160 000 voxels
//   IslandMesh/SparseShell256  a 256^3 grid holding a one-voxel-thick sphere shell
// Each with the quad, vertex and mesh counts beside the time (wall time: large builds use a few
// threads). The ..._FaceGrids variants read the file with the face grids generated and build
// from them, for comparison.
#include <benchmark/benchmark.h>

#include <cmath>

#include "core/mv_importer.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/render/mesh.h"
#include "islands/island_mesh_builder.h"

namespace {

kiln::VoxelGrid SphereShell(int n) {
    kiln::VoxelGrid g(n, n, n);
    const double c = (n - 1) * 0.5, r = n * 0.5 - 1.0;
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            for (int z = 0; z < n; ++z) {
                const double d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c));
                if (d <= r && d > r - 1.0) g(x, y, z) = uint8_t(1 + (x > c) + 2 * (y > c) + 4 * (z > c));
            }
    return g;
}

const std::vector<uint8_t>& File(int which) {
    static std::vector<uint8_t> files[2];
    if (files[which].empty()) {
        kiln::VoxelGrid g = which == 0 ? kiln::VoxShapes::MengerSponge(4) : SphereShell(256);
        files[which] = kiln::VoxWriter::FromGrid(g).ToBytes();
    }
    return files[which];
}

void BytesToIslandMeshes(benchmark::State& state, int which, bool faceGrids) {
    const auto& bytes = File(which);
    kiln::IslandMeshStats stats;
    size_t voxels = 0;
    for (auto _ : state) {
        auto chunk = kiln::MVImporter::LoadVOXFromData(bytes, faceGrids);
        auto meshes = kiln::IslandMeshBuilder::BuildMeshes(*chunk, 1.0f, &stats);
        benchmark::DoNotOptimize(meshes.data());
        // Tearing the model down again is not part of building it.
        state.PauseTiming();
        if (voxels == 0)
            for (uint8_t c : chunk->voxelChunk.voxels->cells()) voxels += c != 0;
        meshes.clear();
        chunk.reset();
        state.ResumeTiming();
    }
    state.counters["voxels"] = double(voxels);
    state.counters["quads"] = double(stats.quads);
    state.counters["vertices"] = double(stats.vertices);
    state.counters["meshes"] = double(stats.meshes);
}

void Register(const char* name, int which, bool faceGrids) {
    benchmark::RegisterBenchmark(name, [=](benchmark::State& s) { BytesToIslandMeshes(s, which, faceGrids); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()  // the build spreads over a few threads
        ->Repetitions(7)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}

[[maybe_unused]] const bool registered = [] {
    Register("IslandMesh/MengerSponge4_81cubed_160000voxels", 0, false);
    Register("IslandMesh/SparseShell256_256cubed", 1, false);
    Register("IslandMesh/MengerSponge4_81cubed_160000voxels_FaceGrids", 0, true);
    Register("IslandMesh/SparseShell256_256cubed_FaceGrids", 1, true);
    return true;
}();

}  // namespace
