#include "tools/target_search_index.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"

namespace kiln {

namespace {

constexpr int kMaxSide = 256;  // coordinates are single bytes

engine::Vector3 EntryPosition(uint32_t e) {
    return {float(e & 0xFF), float((e >> 8) & 0xFF), float((e >> 16) & 0xFF)};
}

// Cost of a cell at (dx, dy) from the centre; whole numbers, so the float rule is exact here.
template <int Type>
inline uint32_t Cost(int dx, int dy) {
    if constexpr (Type == VoxelPaintTool::kCostCityBlock) return uint32_t(std::abs(dx) + std::abs(dy));
    else if constexpr (Type == VoxelPaintTool::kCostSquaredDistance) return uint32_t(dx * dx + dy * dy);
    else return uint32_t(std::abs(dy));
}

// Calls fn.template operator()<Type>() for the cost type (unknown types behave like 0).
template <typename Fn>
void WithCostType(int costType, Fn&& fn) {
    switch (costType) {
        case VoxelPaintTool::kCostCityBlock: fn.template operator()<VoxelPaintTool::kCostCityBlock>(); break;
        case VoxelPaintTool::kCostSquaredDistance: fn.template operator()<VoxelPaintTool::kCostSquaredDistance>(); break;
        default: fn.template operator()<VoxelPaintTool::kCostLayers>(); break;
    }
}

}  // namespace

void TargetSearchIndex::Invalidate() {
    grid_.reset();
    gridData_ = nullptr;
    model_ = nullptr;
    paintedBits_.clear();
    all_ = {};
    for (VoxelList& l : byCell_) l = {};
    voxelCount_ = paintedCount_ = 0;
    applied_ = 0;
    checkpoints_.clear();
}

bool TargetSearchIndex::ListStillMatches(const std::vector<MVVoxel>& list) const {
    if (list.size() < applied_) return false;
    if (applied_ > 0 && list[applied_ - 1] != lastApplied_) return false;
    for (size_t k = 0; k < checkpoints_.size(); ++k)
        if (list[(size_t(1) << k) - 1] != checkpoints_[k]) return false;
    return true;
}

void TargetSearchIndex::Sync(const std::shared_ptr<VoxelGrid>& grid, const VoxelDataModel& model, bool is2DMode) {
    if (!grid) {
        Invalidate();
        return;
    }
    const std::vector<MVVoxel>& list = model.currentPaintedVoxelList;
    const bool sameGrid = grid == grid_ && grid->data() == gridData_ && grid->sizeX() == sizeX_ &&
                          grid->sizeY() == sizeY_ && grid->sizeZ() == sizeZ_;
    if (!sameGrid || &model != model_ || is2DMode != is2DMode_ || !ListStillMatches(list))
        Rebuild(grid, model, is2DMode);
    for (; applied_ < list.size(); ++applied_) {
        const MVVoxel v = list[applied_];
        if ((applied_ & (applied_ + 1)) == 0) checkpoints_.push_back(v);  // positions 2^k - 1
        Apply(v);
        lastApplied_ = v;
    }
}

void TargetSearchIndex::Rebuild(const std::shared_ptr<VoxelGrid>& grid, const VoxelDataModel& model, bool is2DMode) {
    Invalidate();
    ++rebuilds_;
    grid_ = grid;
    gridData_ = grid->data();
    model_ = &model;
    is2DMode_ = is2DMode;
    sizeX_ = grid->sizeX();
    sizeY_ = grid->sizeY();
    sizeZ_ = grid->sizeZ();
    paintedBits_.assign((grid->size() + 63) / 64, 0);
    if (sizeX_ > kMaxSide || sizeY_ > kMaxSide || sizeZ_ > kMaxSide) {
        engine::Log::Errorf("[VoxelPaintTool] The grid is {0} x {1} x {2} cells; voxel coordinates end at 255, so "
                            "the tools find nothing to paint",
                            sizeX_, sizeY_, sizeZ_);
        return;
    }

    // One walk over the cells, eight at a time where they are all empty.
    const uint8_t* d = grid->data();
    const size_t n = grid->size();
    const size_t strideX = grid->strideX();
    const size_t strideY = grid->strideY();
    std::array<size_t, 256> perCell{};
    size_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, d + i, 8);
            if (w == 0) {
                i += 8;
                continue;
            }
        }
        const size_t end = std::min(i + 8, n);
        for (; i < end; ++i) {
            const uint8_t cell = d[i];
            if (!cell) continue;
            const size_t x = i / strideX;
            const size_t r = i - x * strideX;
            const size_t y = r / strideY;
            const size_t z = r - y * strideY;
            all_.entries.push_back(uint32_t(x) | uint32_t(y) << 8 | uint32_t(z) << 16 | uint32_t(cell) << 24);
            ++perCell[cell];
        }
    }
    for (size_t c = 1; c < 256; ++c) byCell_[c].entries.reserve(perCell[c]);
    for (uint32_t e : all_.entries) byCell_[e >> 24].entries.push_back(e);
    voxelCount_ = all_.entries.size();
}

void TargetSearchIndex::Apply(MVVoxel v) {
    if (v.x >= sizeX_ || v.y >= sizeY_ || v.z >= sizeZ_) return;
    const size_t i = grid_->Index(v.x, v.y, v.z);
    const uint8_t cell = grid_->data()[i];
    if (!cell || ColorOfCell(cell) != int(v.colorIndex) || TestBit(i)) return;
    paintedBits_[i >> 6] |= uint64_t(1) << (i & 63);
    ++all_.painted;
    ++byCell_[cell].painted;
    ++paintedCount_;
}

void TargetSearchIndex::Compact(VoxelList& list) {
    if (list.painted * 2 <= list.entries.size()) return;
    std::erase_if(list.entries, [this](uint32_t e) { return TestBit(CellIndex(e)); });
    list.painted = 0;
}

void TargetSearchIndex::Gather(VoxelList& list, int cx, int cy, int costType) {
    Compact(list);
    keys_.clear();
    costs_.clear();
    maxCost_ = 0;
    const bool anyPainted = list.painted > 0;
    WithCostType(costType, [&]<int Type>() {
        uint32_t maxCost = 0;
        for (uint32_t e : list.entries) {
            if (anyPainted && TestBit(CellIndex(e))) continue;
            const uint32_t c = Cost<Type>(int(e & 0xFF) - cx, int((e >> 8) & 0xFF) - cy);
            keys_.push_back(e);
            costs_.push_back(c);
            maxCost = std::max(maxCost, c);
        }
        maxCost_ = maxCost;
    });
}

VoxelWaveList TargetSearchIndex::WavesFromScratch() {
    VoxelWaveList waves;
    const size_t n = keys_.size();
    if (n == 0) return waves;
    if (size_t(maxCost_) <= 4 * n + 4096) {
        // Counting sort: one bin per cost, bins become waves in ascending cost.
        histogram_.assign(size_t(maxCost_) + 1, 0);
        for (uint32_t c : costs_) ++histogram_[c];
        uint32_t wave = 0;
        for (uint32_t& bin : histogram_) {
            if (!bin) continue;
            waves.emplace_back().reserve(bin);
            bin = wave++;
        }
        for (size_t i = 0; i < n; ++i) waves[histogram_[costs_[i]]].push_back(EntryPosition(keys_[i]));
        return waves;
    }
    // Few voxels spread over a wide range of costs: sort (cost, position in grid order).
    sortKeys_.resize(n);
    for (size_t i = 0; i < n; ++i) sortKeys_[i] = uint64_t(costs_[i]) << 32 | uint64_t(i);
    std::sort(sortKeys_.begin(), sortKeys_.end());
    uint64_t lastCost = ~uint64_t(0);
    for (uint64_t k : sortKeys_) {
        if ((k >> 32) != lastCost) {
            waves.emplace_back();
            lastCost = k >> 32;
        }
        waves.back().push_back(EntryPosition(keys_[size_t(k & 0xFFFFFFFFu)]));
    }
    return waves;
}

VoxelWaveList TargetSearchIndex::AreaWaves(MVVoxel centerVoxel, int diameterSize, int costType) {
    if (!grid_ || voxelCount_ == 0) return {};
    const int half = diameterSize / 2;
    const int cx = centerVoxel.x, cy = centerVoxel.y, cz = centerVoxel.z;
    const int x0 = std::max(0, cx - half), x1 = std::min(sizeX_ - 1, cx + half);
    const int y0 = std::max(0, cy - half), y1 = std::min(sizeY_ - 1, cy + half);
    const int z0 = std::max(0, cz - half), z1 = std::min(sizeZ_ - 1, cz + half);
    keys_.clear();
    costs_.clear();
    maxCost_ = 0;
    if (x0 > x1 || y0 > y1 || z0 > z1) return {};

    // On a picture only the disc: sqrt(dx² + dy²) <= D / 2, that is 4 (dx² + dy²) <= D².
    const bool disc = is2DMode_;
    const int64_t diameterSquared = int64_t(diameterSize) * int64_t(diameterSize);
    auto inDisc = [&](int x, int y) {
        const int64_t dx = x - cx, dy = y - cy;
        return diameterSize >= 0 && 4 * (dx * dx + dy * dy) <= diameterSquared;
    };
    const uint64_t boxCells = uint64_t(x1 - x0 + 1) * uint64_t(y1 - y0 + 1) * uint64_t(z1 - z0 + 1);
    WithCostType(costType, [&]<int Type>() {
        uint32_t maxCost = 0;
        auto keep = [&](int x, int y, int z, uint8_t cell) {
            const uint32_t c = Cost<Type>(x - cx, y - cy);
            keys_.push_back(uint32_t(x) | uint32_t(y) << 8 | uint32_t(z) << 16 | uint32_t(cell) << 24);
            costs_.push_back(c);
            maxCost = std::max(maxCost, c);
        };
        if (boxCells > 2 * all_.entries.size()) {
            // A box larger than the model: walk the model's voxels instead (same grid order).
            Compact(all_);
            for (uint32_t e : all_.entries) {
                const int x = int(e & 0xFF), y = int((e >> 8) & 0xFF), z = int((e >> 16) & 0xFF);
                if (x < x0 || x > x1 || y < y0 || y > y1 || z < z0 || z > z1) continue;
                if (disc && !inDisc(x, y)) continue;
                if (TestBit(CellIndex(e))) continue;
                keep(x, y, z, uint8_t(e >> 24));
            }
        } else {
            const uint8_t* d = grid_->data();
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y) {
                    const size_t row = grid_->Index(x, y, 0);
                    if (disc && !inDisc(x, y)) continue;
                    for (int z = z0; z <= z1; ++z) {
                        const uint8_t cell = d[row + size_t(z)];
                        if (!cell || TestBit(row + size_t(z))) continue;
                        keep(x, y, z, cell);
                    }
                }
        }
        maxCost_ = maxCost;
    });
    return WavesFromScratch();
}

VoxelWaveList TargetSearchIndex::ColorWaves(MVVoxel targetVoxel, int costType) {
    if (!grid_) return {};
    const int wanted = is2DMode_ ? int(targetVoxel.colorIndex) : int(targetVoxel.colorIndex) + 1;
    if (wanted <= 0 || wanted > 255) return {};  // no cell holds that value (0 is an empty cell)
    Gather(byCell_[size_t(wanted)], targetVoxel.x, targetVoxel.y, costType);
    return WavesFromScratch();
}

VoxelWaveList TargetSearchIndex::AllWaves(int costType, std::optional<MVVoxel>* centre) {
    if (centre) centre->reset();
    if (!grid_) return {};
    Compact(all_);
    auto first = all_.entries.begin();
    if (all_.painted > 0)
        first = std::find_if(all_.entries.begin(), all_.entries.end(),
                             [this](uint32_t e) { return !TestBit(CellIndex(e)); });
    if (first == all_.entries.end()) return {};
    const uint32_t e = *first;
    const MVVoxel c(uint8_t(e), uint8_t(e >> 8), uint8_t(e >> 16), uint8_t(ColorOfCell(uint8_t(e >> 24))));
    if (centre) *centre = c;
    Gather(all_, c.x, c.y, costType);
    return WavesFromScratch();
}

}  // namespace kiln
