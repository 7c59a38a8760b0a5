#pragma once
// What the tool searches need to answer without walking the whole grid per use:
//
// - the voxels of the model in grid order (x, then y, then z), and per cell value the voxels
//   of that value in grid order;
// - a painted bit per grid cell. A voxel is painted when the painting state holds the packed
//   voxel of its coordinates and its colour index. A list entry is the voxel's packed
//   coordinates and cell value only (four bytes); its cell's bit is found from the
//   coordinates, and a search through a list reads the bits in grid order (at most 2 MB, for
//   a 256³ grid).
//
// Painted voxels stay in the lists until more than half of a list is painted; the next search
// through that list then drops them (order kept), so a search walks at most twice the voxels
// it can return.
//
// The index follows a VoxelDataModel through its painting list: Sync applies the voxels added
// since the last Sync. A different grid object, a different painting state or another mode
// rebuilds everything with one scan of the grid, and so does a painting list that is shorter
// than what was applied or no longer holds the applied entries at the checked positions (0,
// 1, 3, 7, ... 2^k - 1, and the last applied one): a cleared list, or one cleared and
// refilled differently. A grid whose cells are changed in place needs Invalidate. The index
// holds the grid it was built for, so that grid cannot be freed and its address reused while
// attached.
//
// Results: waves in ascending cost; inside a wave, grid order. The forms that fill a given
// list reuse its storage (no allocation once it has grown to the model's size).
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

    // Waves of the three searches for the state of the last Sync, into `waves` (replaced).
    void AreaWaves(MVVoxel centerVoxel, int diameterSize, int costType, VoxelWaveList& waves);
    void ColorWaves(MVVoxel targetVoxel, int costType, VoxelWaveList& waves);
    // `centre` receives the first unpainted voxel in grid order (with its colour index), or
    // nullopt when nothing is left.
    void AllWaves(int costType, VoxelWaveList& waves, std::optional<MVVoxel>* centre = nullptr);

    VoxelWaveList AreaWaves(MVVoxel centerVoxel, int diameterSize, int costType);
    VoxelWaveList ColorWaves(MVVoxel targetVoxel, int costType);
    VoxelWaveList AllWaves(int costType, std::optional<MVVoxel>* centre = nullptr);

    // Cell (x, y, z) holds a painted voxel; coordinates in the grid.
    bool IsPainted(int x, int y, int z) const;
    // Voxels of the model and painted ones among them, as of the last Sync.
    size_t VoxelCount() const { return voxelCount_; }
    size_t PaintedCount() const { return paintedCount_; }
    // How often the index was built from the grid (a measure for tests and benchmarks).
    uint64_t RebuildCount() const { return rebuilds_; }
    bool Attached() const { return grid_ != nullptr; }

private:
    // A voxel: x | y << 8 | z << 16 | cell << 24.
    using Entry = uint32_t;
    // Entries in grid order; `painted` of them have their bit set.
    struct VoxelList {
        std::vector<Entry> entries;
        size_t painted = 0;
    };

    void Rebuild(const std::shared_ptr<VoxelGrid>& grid, const VoxelDataModel& model, bool is2DMode);
    bool ListStillMatches(const std::vector<MVVoxel>& list) const;
    void Apply(MVVoxel v);
    bool Painted(size_t cell) const { return (painted_[cell >> 6] >> (cell & 63)) & 1u; }
    // The grid cell of an entry.
    size_t CellOf(Entry e) const {
        return size_t(e & 0xFF) * strideX_ + size_t((e >> 8) & 0xFF) * strideY_ + size_t((e >> 16) & 0xFF);
    }
    bool EntryPainted(Entry e) const { return Painted(CellOf(e)); }
    int ColorOfCell(uint8_t cell) const { return is2DMode_ ? int(cell) : int(cell) - 1; }
    // Drops the painted entries when more than half of the list is painted.
    void Compact(VoxelList& list);
    // The unpainted entries of `list` in waves by cost from (cx, cy).
    void ListWaves(VoxelList& list, int cx, int cy, int costType, VoxelWaveList& waves);
    // Orders the scratch buffers (keys_, costs_) into waves by cost, stably.
    void WavesFromScratch(VoxelWaveList& waves);

    std::shared_ptr<VoxelGrid> grid_;
    const uint8_t* gridData_ = nullptr;  // the cells the index was built from
    const VoxelDataModel* model_ = nullptr;
    bool is2DMode_ = false;
    int sizeX_ = 0, sizeY_ = 0, sizeZ_ = 0;
    size_t strideX_ = 0, strideY_ = 0;
    std::vector<uint64_t> painted_;      // a bit per cell
    VoxelList all_;
    std::array<VoxelList, 256> byCell_;
    size_t voxelCount_ = 0;
    size_t paintedCount_ = 0;
    // The painting list's entries applied so far, and the applied entries at positions
    // 2^k - 1 (checked on every Sync together with the last applied one).
    size_t applied_ = 0;
    std::vector<MVVoxel> checkpoints_;
    MVVoxel lastApplied_{};
    uint64_t rebuilds_ = 0;

    // Scratch of one search.
    std::vector<uint32_t> keys_;
    std::vector<uint32_t> costs_;
    uint32_t maxCost_ = 0;
    std::vector<uint32_t> histogram_;
    std::vector<engine::Vector3*> cursors_;
    std::vector<uint64_t> sortKeys_;
};

}  // namespace kiln
