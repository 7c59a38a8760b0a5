#pragma once
// What the tool searches need to answer without walking the whole grid per use:
//
// - a painted bit per grid cell (a cell is painted when the painting state holds the packed
//   voxel of its coordinates and its colour index);
// - the voxels of the model in grid order (x, then y, then z), and per cell value the voxels of
//   that value in grid order. Painted voxels stay in these lists until more than half of a
//   list is painted; the next search through that list then drops them (order kept), so a
//   search walks at most twice the voxels it can return.
//
// The index follows a VoxelDataModel through its painting list: Sync applies the voxels added
// since the last Sync. A different grid object, a different painting state or another mode
// rebuilds everything with one scan of the grid, and so does a painting list that is shorter
// than what was applied or no longer holds the applied entries at the checked positions (0, 1,
// 3, 7, ... 2^k - 1 and the last applied one): a cleared list, or one cleared and refilled
// differently. A grid whose cells are changed in place needs Invalidate. The index holds the grid it was built for, so that grid cannot be freed and its
// address reused while attached.
//
// Result order: waves in ascending cost; inside a wave, grid order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/mv_voxel.h"
#include "core/voxel_data_model.h"
#include "core/voxel_grid.h"
#include "tools/voxel_paint_tool.h"

namespace kiln {

class TargetSearchIndex {
public:
    // Brings the index up to date with the grid and the painting state.
    void Sync(const std::shared_ptr<VoxelGrid>& grid, const VoxelDataModel& model, bool is2DMode);
    // Drops everything; the next Sync rebuilds.
    void Invalidate();

    // Waves of the three searches for the state of the last Sync.
    VoxelWaveList AreaWaves(MVVoxel centerVoxel, int diameterSize, int costType);
    VoxelWaveList ColorWaves(MVVoxel targetVoxel, int costType);
    // `centre` receives the first unpainted voxel in grid order (with its colour index), or
    // nullopt when nothing is left.
    VoxelWaveList AllWaves(int costType, std::optional<MVVoxel>* centre = nullptr);

    // Cell (x, y, z) is painted; coordinates in the grid.
    bool IsPainted(int x, int y, int z) const { return TestBit(grid_->Index(x, y, z)); }
    // Voxels of the model and painted ones among them, as of the last Sync.
    size_t VoxelCount() const { return voxelCount_; }
    size_t PaintedCount() const { return paintedCount_; }
    // How often the index was built from the grid (a measure for tests and benchmarks).
    uint64_t RebuildCount() const { return rebuilds_; }
    bool Attached() const { return grid_ != nullptr; }

private:
    // Voxels in grid order as x | y << 8 | z << 16 | cell << 24; `painted` of them have their
    // bit set.
    struct VoxelList {
        std::vector<uint32_t> entries;
        size_t painted = 0;
    };

    void Rebuild(const std::shared_ptr<VoxelGrid>& grid, const VoxelDataModel& model, bool is2DMode);
    void Apply(MVVoxel v);
    // Drops the painted entries when more than half of the list is painted.
    void Compact(VoxelList& list);
    bool TestBit(size_t i) const { return (paintedBits_[i >> 6] >> (i & 63)) & 1u; }
    size_t CellIndex(uint32_t entry) const {
        return (size_t(entry & 0xFF) * size_t(sizeY_) + size_t((entry >> 8) & 0xFF)) * size_t(sizeZ_) +
               size_t((entry >> 16) & 0xFF);
    }
    int ColorOfCell(uint8_t cell) const { return is2DMode_ ? int(cell) : int(cell) - 1; }
    // The unpainted entries of `list` with their costs from (cx, cy) go to the scratch buffers.
    void Gather(VoxelList& list, int cx, int cy, int costType);
    // Orders the scratch buffers into waves by cost (stable: grid order inside a wave).
    VoxelWaveList WavesFromScratch();

    std::shared_ptr<VoxelGrid> grid_;
    const uint8_t* gridData_ = nullptr;  // the cells the index was built from
    const VoxelDataModel* model_ = nullptr;
    bool is2DMode_ = false;
    int sizeX_ = 0, sizeY_ = 0, sizeZ_ = 0;
    std::vector<uint64_t> paintedBits_;
    VoxelList all_;
    std::array<VoxelList, 256> byCell_;
    size_t voxelCount_ = 0;
    size_t paintedCount_ = 0;
    // The painting list's entries applied so far, and the applied entries at positions
    // 2^k - 1 (checked on every Sync together with the last applied one).
    size_t applied_ = 0;
    std::vector<MVVoxel> checkpoints_;
    MVVoxel lastApplied_{};
    bool ListStillMatches(const std::vector<MVVoxel>& list) const;
    uint64_t rebuilds_ = 0;

    // Scratch of one search.
    std::vector<uint32_t> keys_;
    std::vector<uint32_t> costs_;
    uint32_t maxCost_ = 0;
    std::vector<uint32_t> histogram_;
    std::vector<uint64_t> sortKeys_;
};

}  // namespace kiln
