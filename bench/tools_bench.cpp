// The tool searches (bucket, bomb, paint-all wave lists) on two models, unpainted and half
// painted, against the plain grid scan (every cell, a hash lookup per voxel, a sort):
//
//   MengerSponge4    level-4 Menger sponge, 81 x 81 x 81 cells, 160 000 voxels in 8 colours
//   SparseShell256   a sphere shell one voxel thick in a 256 x 256 x 256 grid, 203 280 voxels
//                    in 8 colours (one per octant)
//
// Bucket: the colour of the first voxel, cost 0. Bomb: diameter 9 around a voxel near the
// middle, cost 0. Paint-all: cost 0. HalfPainted: every other voxel in a shuffled order painted.
// The index is built before timing (IndexBuild measures that one scan of the grid). Fresh
// lists are allocated per use; KeptList fills the list of the previous use.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "core/vox_shapes.h"
#include "core/voxel_data_model.h"
#include "tools/target_search_index.h"
#include "tools/target_search_reference.h"
#include "tools/voxel_paint_tool.h"

namespace {

using namespace kiln;

// Marks each cell whose distance from the grid's centre, cut to a whole number, is 126, and leaves
// the rest at 0, which the constructor below reads as empty. About 16.8 million cells are visited
// for some 200 000 voxels, so the model is costly for a scan of the whole grid.
VoxelGrid SparseShell256() {
    VoxelGrid g(256, 256, 256);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 256; ++y)
            for (int z = 0; z < 256; ++z) {
                // With 256 cells a side the centre lies between cells 127 and 128, hence 127.5,
                // which makes the shell mirror-symmetric in each axis. Cell (254, 127, 127) is
                // about 126.5 away and kept; (255, 127, 127) is about 127.5 away and left empty.
                const double dx = x - 127.5, dy = y - 127.5, dz = z - 127.5;
                // The stored value is 1 to 8, one bit per axis half plus 1 so that it can't be the
                // 0 of an empty cell. For x = 200, y = 10, z = 130 it is 1 + 1 + 0 + 4 = 6, colour
                // index 5.
                if (int(std::sqrt(dx * dx + dy * dy + dz * dz)) == 126)
                    g(x, y, z) = uint8_t(1 + (x >= 128) + 2 * (y >= 128) + 4 * (z >= 128));
            }
    return g;
}

struct ToolModel {
    std::shared_ptr<VoxelGrid> grid;
    VoxelDataModel model;
    std::vector<MVVoxel> voxels;  // grid order
    MVVoxel first, middle;

    // One pass over the grid gathers the voxels, counts them per colour and finds the bomb's
    // centre; painting and preparing the tool follow, once the counts are complete. The grid must
    // hold at least one voxel.
    ToolModel(VoxelGrid g, bool halfPainted) : grid(std::make_shared<VoxelGrid>(std::move(g))) {
        model.voxels = grid;
        const int cx = grid->sizeX() / 2, cy = grid->sizeY() / 2, cz = grid->sizeZ() / 2;
        // -1 means no voxel met yet, so the first one is taken at whatever distance. The strict
        // comparison further down then keeps the earliest in grid order among equally near ones.
        long best = -1;
        for (int x = 0; x < grid->sizeX(); ++x)
            for (int y = 0; y < grid->sizeY(); ++y)
                for (int z = 0; z < grid->sizeZ(); ++z)
                    if (uint8_t c = (*grid)(x, y, z)) {
                        // Coordinates are stored in a byte, so 256 cells a side (last index 255)
                        // is the largest grid that fits. The colour index is the cell value less
                        // one.
                        const MVVoxel v(uint8_t(x), uint8_t(y), uint8_t(z), uint8_t(c - 1));
                        voxels.push_back(v);
                        (*model.colorCountArray)[v.colorIndex] += 1;
                        // Squared distance is enough to compare. The middle cell itself is empty
                        // in both models, so the bomb is centred on the nearest voxel instead.
                        const long d = long(x - cx) * (x - cx) + long(y - cy) * (y - cy) + long(z - cz) * (z - cz);
                        if (best < 0 || d < best) best = d, middle = v;
                    }
        // Undefined for an empty grid.
        first = voxels.front();
        if (halfPainted) {
            std::vector<MVVoxel> order = voxels;
            // A fixed seed gives the same painted half in each run with the same standard library,
            // so timings can be compared.
            std::shuffle(order.begin(), order.end(), std::mt19937(11));
            // An odd count rounds down; 160 000 voxels leave 80 000 to paint.
            order.resize(order.size() / 2);
            for (MVVoxel v : order) model.AddVoxel(v);
        }
        VoxelPaintTool::Prepare(grid, model, false);
    }
};

// Builds each of the four models on first use and keeps it until the process ends, as the library
// calls a benchmark function several times. Prepare runs on each call because the tool's index is
// shared and may last have served another model.
ToolModel& Model(bool sponge, bool halfPainted) {
    static ToolModel* models[2][2] = {};
    ToolModel*& m = models[sponge][halfPainted];
    if (!m) m = new ToolModel(sponge ? VoxShapes::MengerSponge(4) : SparseShell256(), halfPainted);
    VoxelPaintTool::Prepare(m->grid, m->model, false);
    return *m;
}

// Used as a template argument, so the search is chosen at compile time and the timed loop holds no
// branch for it.
enum class Search { Bucket, Bomb, PaintAll };

size_t Count(const VoxelWaveList& waves) {
    size_t n = 0;
    for (const VoxelWave& w : waves) n += w.size();
    return n;
}

// Fresh: each use returns a new list (the plain form). Kept: each use fills the list of the
// previous one, as a scene that keeps its wave list does.
template <Search S, bool Sponge, bool Half, bool Kept = false>
void BM_Indexed(benchmark::State& state) {
    ToolModel& m = Model(Sponge, Half);
    // Lives outside the loop so that its storage can carry over from one iteration to the next.
    VoxelWaveList kept;
    size_t listed = 0, waves = 0;
    for (auto _ : state) {
        // Made and destroyed within the iteration, so its allocations are part of the time; in the
        // kept form it stays empty.
        VoxelWaveList fresh;
        VoxelWaveList& w = Kept ? kept : fresh;
        if constexpr (S == Search::Bucket) {
            if (Kept) VoxelPaintTool::GetSortedUnpaintedVoxelListByDistColor(m.first, m.grid, m.model, 0, false, w);
            else w = VoxelPaintTool::GetSortedUnpaintedVoxelListByDistColor(m.first, m.grid, m.model, 0, false);
        } else if constexpr (S == Search::Bomb) {
            if (Kept) VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(m.middle, 9, m.grid, m.model, 0, false, w);
            else w = VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(m.middle, 9, m.grid, m.model, 0, false);
        } else {
            // Without a centre and a diameter the same function name means the whole model.
            if (Kept) VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(m.grid, m.model, 0, false, w);
            else w = VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(m.grid, m.model, 0, false);
        }
        // Counting is inside the timed loop here and in the grid scan alike, so both sides of the
        // comparison carry it.
        listed = Count(w);
        waves = w.size();
        benchmark::DoNotOptimize(w);
    }
    state.counters["voxels"] = double(listed);
    state.counters["waves"] = double(waves);
    state.counters["builds"] = double(VoxelPaintTool::Index().RebuildCount());
}

template <Search S, bool Sponge, bool Half>
void BM_GridScan(benchmark::State& state) {
    // This also prepares the index, which the scan doesn't use, but before the timing starts.
    ToolModel& m = Model(Sponge, Half);
    size_t listed = 0, waves = 0;
    for (auto _ : state) {
        VoxelWaveList w;
        if constexpr (S == Search::Bucket)
            w = GridScanTargetSearch::ColorWaves(m.first, *m.grid, m.model, 0, false);
        else if constexpr (S == Search::Bomb)
            w = GridScanTargetSearch::AreaWaves(m.middle, 9, *m.grid, m.model, 0, false);
        else
            w = GridScanTargetSearch::WholeModelWaves(*m.grid, m.model, 0, false);
        listed = Count(w);
        waves = w.size();
        benchmark::DoNotOptimize(w);
    }
    state.counters["voxels"] = double(listed);
    state.counters["waves"] = double(waves);
}

template <bool Sponge>
void BM_IndexBuild(benchmark::State& state) {
    ToolModel& m = Model(Sponge, false);
    // A separate index, so the one shared by the searches is left alone.
    TargetSearchIndex index;
    for (auto _ : state) {
        // Has to come before Sync in each iteration, so that a full build is timed and not a check
        // of an index already up to date.
        index.Invalidate();
        index.Sync(m.grid, m.model, false);
        benchmark::DoNotOptimize(index.VoxelCount());
    }
    state.counters["voxels"] = double(index.VoxelCount());
}

// Callers put fn in parentheses, since the commas of its template arguments would otherwise split
// the macro's arguments. Five repetitions are run and only their aggregates, such as mean and
// median, are reported.
#define KILN_TOOL_BENCH(fn, name) \
    BENCHMARK(fn)->Name(name)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true)

KILN_TOOL_BENCH((BM_Indexed<Search::Bucket, true, false>), "ToolSearch/Bucket/MengerSponge4_160000voxels");
KILN_TOOL_BENCH((BM_Indexed<Search::Bomb, true, false>), "ToolSearch/Bomb_D9/MengerSponge4_160000voxels");
KILN_TOOL_BENCH((BM_Indexed<Search::PaintAll, true, false>), "ToolSearch/PaintAll/MengerSponge4_160000voxels");
KILN_TOOL_BENCH((BM_Indexed<Search::Bucket, true, true>), "ToolSearch/Bucket/MengerSponge4_HalfPainted");
KILN_TOOL_BENCH((BM_Indexed<Search::Bomb, true, true>), "ToolSearch/Bomb_D9/MengerSponge4_HalfPainted");
KILN_TOOL_BENCH((BM_Indexed<Search::PaintAll, true, true>), "ToolSearch/PaintAll/MengerSponge4_HalfPainted");
// The fourth argument turns on the kept list.
KILN_TOOL_BENCH((BM_Indexed<Search::Bucket, true, false, true>), "ToolSearch/Bucket_KeptList/MengerSponge4_160000voxels");
KILN_TOOL_BENCH((BM_Indexed<Search::PaintAll, true, false, true>), "ToolSearch/PaintAll_KeptList/MengerSponge4_160000voxels");
KILN_TOOL_BENCH((BM_GridScan<Search::Bucket, true, false>), "ToolSearchGridScan/Bucket/MengerSponge4_160000voxels");
KILN_TOOL_BENCH((BM_GridScan<Search::Bomb, true, false>), "ToolSearchGridScan/Bomb_D9/MengerSponge4_160000voxels");
KILN_TOOL_BENCH((BM_GridScan<Search::PaintAll, true, false>), "ToolSearchGridScan/PaintAll/MengerSponge4_160000voxels");
KILN_TOOL_BENCH((BM_IndexBuild<true>), "ToolSearchIndexBuild/MengerSponge4_160000voxels");

// From here the second argument is false, which selects the shell.
KILN_TOOL_BENCH((BM_Indexed<Search::Bucket, false, false>), "ToolSearch/Bucket/SparseShell256_201384voxels");
KILN_TOOL_BENCH((BM_Indexed<Search::Bomb, false, false>), "ToolSearch/Bomb_D9/SparseShell256_201384voxels");
KILN_TOOL_BENCH((BM_Indexed<Search::PaintAll, false, false>), "ToolSearch/PaintAll/SparseShell256_201384voxels");
KILN_TOOL_BENCH((BM_Indexed<Search::Bucket, false, true>), "ToolSearch/Bucket/SparseShell256_HalfPainted");
KILN_TOOL_BENCH((BM_Indexed<Search::Bomb, false, true>), "ToolSearch/Bomb_D9/SparseShell256_HalfPainted");
KILN_TOOL_BENCH((BM_Indexed<Search::PaintAll, false, true>), "ToolSearch/PaintAll/SparseShell256_HalfPainted");
KILN_TOOL_BENCH((BM_Indexed<Search::Bucket, false, false, true>), "ToolSearch/Bucket_KeptList/SparseShell256_201384voxels");
KILN_TOOL_BENCH((BM_Indexed<Search::PaintAll, false, false, true>), "ToolSearch/PaintAll_KeptList/SparseShell256_201384voxels");
KILN_TOOL_BENCH((BM_GridScan<Search::Bucket, false, false>), "ToolSearchGridScan/Bucket/SparseShell256_201384voxels");
KILN_TOOL_BENCH((BM_GridScan<Search::Bomb, false, false>), "ToolSearchGridScan/Bomb_D9/SparseShell256_201384voxels");
KILN_TOOL_BENCH((BM_GridScan<Search::PaintAll, false, false>), "ToolSearchGridScan/PaintAll/SparseShell256_201384voxels");
KILN_TOOL_BENCH((BM_IndexBuild<false>), "ToolSearchIndexBuild/SparseShell256_201384voxels");

}  // namespace
