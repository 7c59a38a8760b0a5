#pragma once
// Small painting states on a grid, and waves as comparable values, for the search tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/voxel_data_model.h"
#include "core/voxel_grid.h"
#include "tools/voxel_paint_tool.h"

namespace kiln::testing {

// A grid with its painting state, counted the way the importer counts.
struct PaintState {
    std::shared_ptr<VoxelGrid> grid;
    VoxelDataModel model;
    bool picture = false;

    PaintState(VoxelGrid g, bool isPicture) : grid(std::make_shared<VoxelGrid>(std::move(g))), picture(isPicture) {
        model.voxels = grid;
        for (int x = 0; x < grid->sizeX(); ++x)
            for (int y = 0; y < grid->sizeY(); ++y)
                for (int z = 0; z < grid->sizeZ(); ++z)
                    if (uint8_t c = (*grid)(x, y, z)) (*model.colorCountArray)[ColorOf(c)] += 1;
    }
    int ColorOf(uint8_t cell) const { return picture ? cell : cell - 1; }
    MVVoxel Voxel(int x, int y, int z) const {
        return MVVoxel(uint8_t(x), uint8_t(y), uint8_t(z), uint8_t(ColorOf((*grid)(x, y, z))));
    }
    void Paint(int x, int y, int z) { model.AddVoxel(Voxel(x, y, z)); }

    VoxelWaveList Bomb(int x, int y, int z, int diameter, int cost) {
        return VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(Voxel(x, y, z), diameter, grid, model, cost, picture);
    }
    VoxelWaveList Bucket(int x, int y, int z, int cost) {
        return VoxelPaintTool::GetSortedUnpaintedVoxelListByDistColor(Voxel(x, y, z), grid, model, cost, picture);
    }
    VoxelWaveList PaintAll(int cost) {
        return VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(grid, model, cost, picture);
    }
};

using Cell = std::tuple<int, int, int>;
// A wave as its cells in ascending order, so that waves compare as sets.
using CellWave = std::vector<Cell>;

inline std::vector<CellWave> AsSets(const VoxelWaveList& waves) {
    std::vector<CellWave> out;
    for (const VoxelWave& w : waves) {
        CellWave cells;
        for (const engine::Vector3& p : w) cells.emplace_back(int(p.x), int(p.y), int(p.z));
        std::sort(cells.begin(), cells.end());
        out.push_back(std::move(cells));
    }
    return out;
}

inline size_t TotalVoxels(const VoxelWaveList& waves) {
    size_t n = 0;
    for (const VoxelWave& w : waves) n += w.size();
    return n;
}

// The cost of each wave from `centre` (every member of a wave must share it).
inline std::vector<int> WaveCosts(const VoxelWaveList& waves, engine::Vector3 centre, int costType) {
    std::vector<int> costs;
    for (const VoxelWave& w : waves) {
        const int c = VoxelPaintTool::GetDistanceCost(w.front(), centre, costType);
        for (const engine::Vector3& p : w) EXPECT_EQ(VoxelPaintTool::GetDistanceCost(p, centre, costType), c) << p;
        costs.push_back(c);
    }
    return costs;
}

}  // namespace kiln::testing
