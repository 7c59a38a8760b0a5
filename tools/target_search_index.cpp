/*
 * This keeps the filled cells of a voxel grid as packed entries in grid order, one list for the
 * whole model and one for each cell value, plus one painted bit per cell. Sync has to run before a
 * search: it rebuilds when the grid, model or mode changed, and otherwise applies just the newly
 * painted voxels. A search returns the unpainted positions as waves, grouped by ascending cost
 * from a centre and in grid order within a wave. Searches share scratch buffers and may drop
 * painted entries from the lists, so two cannot run on one index at once.
 */
#include "tools/target_search_index.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.h"

namespace kiln {

namespace {

constexpr int kMaxSide = 256;  // coordinates are single bytes

engine::Vector3 EntryPosition(uint32_t e) {
    // An entry holds x in the lowest byte, then y, z and the cell value: x 3, y 2, z 1 with cell 5
    // is 0x05010203.
    return {float(e & 0xFF), float((e >> 8) & 0xFF), float((e >> 16) & 0xFF)};
}

// Cost of a cell at (dx, dy) from the centre; whole numbers, so the float rule is exact here.
template <int Type>
inline uint32_t Cost(int dx, int dy) {
    // The z coordinate plays no part, so a whole column along z falls into one wave. For dx = 3,
    // dy = -4 the three rules give 7, 25 and 4.
    if constexpr (Type == VoxelPaintTool::kCostCityBlock) return uint32_t(std::abs(dx) + std::abs(dy));
    else if constexpr (Type == VoxelPaintTool::kCostSquaredDistance) return uint32_t(dx * dx + dy * dy);
    else return uint32_t(std::abs(dy));
}

template <int Type>
inline uint32_t EntryCost(uint32_t e, int cx, int cy) {
    return Cost<Type>(int(e & 0xFF) - cx, int((e >> 8) & 0xFF) - cy);
}

// Calls fn.template operator()<Type>() for the cost type (unknown types behave like 0).
template <typename Fn>
void WithCostType(int costType, Fn&& fn) {
    // The type is chosen once here, so the loops over voxels are compiled for each rule and do not
    // branch on it.
    switch (costType) {
        case VoxelPaintTool::kCostCityBlock: fn.template operator()<VoxelPaintTool::kCostCityBlock>(); break;
        case VoxelPaintTool::kCostSquaredDistance: fn.template operator()<VoxelPaintTool::kCostSquaredDistance>(); break;
        default: fn.template operator()<VoxelPaintTool::kCostLayers>(); break;
    }
}

// Gives `waves` one wave per non-zero count, in order, each sized to its count; cursor[c]
// points at the start of the wave of count c (unchanged for zero counts).
void ShapeWaves(const uint32_t* count, size_t costs, engine::Vector3** cursor, VoxelWaveList& waves) {
    // Counts {2, 0, 3} give two waves of 2 and 3 slots, with cursor[0] and cursor[2] set. The
    // outer list gets its final size before any pointer is taken, because resizing it later could
    // move the waves.
    size_t waveCount = 0;
    for (size_t c = 0; c < costs; ++c) waveCount += count[c] != 0;
    waves.resize(waveCount);
    size_t wave = 0;
    for (size_t c = 0; c < costs; ++c) {
        if (!count[c]) continue;
        waves[wave].resize(count[c]);
        cursor[c] = waves[wave].data();
        ++wave;
    }
}

}  // namespace

void TargetSearchIndex::Invalidate() {
    // Without a grid every search returns no waves and IsPainted returns false.
    grid_.reset();
    gridData_ = nullptr;
    model_ = nullptr;
    sizeX_ = sizeY_ = sizeZ_ = 0;
    painted_.clear();
    all_ = {};
    for (VoxelList& l : byCell_) l = {};
    voxelCount_ = paintedCount_ = 0;
    applied_ = 0;
    checkpoints_.clear();
}

bool TargetSearchIndex::ListStillMatches(const std::vector<MVVoxel>& list) const {
    // A shorter list means that painted voxels were taken back, which the bits cannot follow one
    // by one, so the caller rebuilds.
    if (list.size() < applied_) return false;
    if (applied_ > 0 && list[applied_ - 1] != lastApplied_) return false;
    // This samples the applied part instead of comparing all of it. After 10 applied voxels it
    // checks positions 0, 1, 3 and 7, and the test above covers 9. A checkpoint exists only for an
    // applied position, so the size test keeps these reads in range.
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
    // The data pointer and sizes are compared too, since the same grid object may have received
    // new storage. Cell values changed inside the same storage are not noticed here; Invalidate
    // makes the next Sync walk the grid again.
    const bool sameGrid = grid == grid_ && grid->data() == gridData_ && grid->sizeX() == sizeX_ &&
                          grid->sizeY() == sizeY_ && grid->sizeZ() == sizeZ_;
    if (!sameGrid || &model != model_ || is2DMode != is2DMode_ || !ListStillMatches(list))
        Rebuild(grid, model, is2DMode);
    // After a rebuild applied_ is 0 and the whole list is replayed; otherwise only the tail is,
    // for example 3 voxels when the list grew from 500 to 503.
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
    const size_t n = grid->size();
    strideX_ = grid->strideX();
    strideY_ = grid->strideY();
    if (sizeX_ > kMaxSide || sizeY_ > kMaxSide || sizeZ_ > kMaxSide) {
        engine::Log::Errorf("[VoxelPaintTool] The grid is {0} x {1} x {2} cells; voxel coordinates end at 255, so "
                            "the tools find nothing to paint",
                            sizeX_, sizeY_, sizeZ_);
        return;
    }

    // One walk over the cells, eight at a time where they are all empty.
    const uint8_t* d = grid->data();
    const size_t strideX = grid->strideX();
    const size_t strideY = grid->strideY();
    std::array<size_t, 256> perCell{};
    for (size_t i = 0; i < n;) {
        if (i + 8 <= n) {
            uint64_t w;
            // The copy reads eight cells as one number without needing d + i to be aligned.
            std::memcpy(&w, d + i, 8);
            if (w == 0) {
                i += 8;
                continue;
            }
        }
        // A block with any filled cell is read byte by byte; the limit n also covers a last block
        // shorter than eight.
        for (const size_t stop = std::min(i + 8, n); i < stop; ++i) {
            const uint8_t cell = d[i];
            if (!cell) continue;
            // This undoes the grid's index formula. With strides 100 and 10, index 357 gives x 3,
            // remainder 57, y 5 and z 7.
            const size_t x = i / strideX;
            const size_t r = i - x * strideX;
            const size_t y = r / strideY;
            const size_t z = r - y * strideY;
            all_.entries.push_back(uint32_t(x) | uint32_t(y) << 8 | uint32_t(z) << 16 | uint32_t(cell) << 24);
            ++perCell[cell];
        }
    }
    all_.entries.shrink_to_fit();  // grown while counting: no room beyond the model is kept
    for (size_t c = 1; c < 256; ++c) byCell_[c].entries.reserve(perCell[c]);
    // Copying in list order keeps every per-value list in grid order as well; list 0 stays empty
    // because empty cells were skipped.
    for (const Entry e : all_.entries) byCell_[e >> 24].entries.push_back(e);
    voxelCount_ = all_.entries.size();
    // One bit per cell, rounded up to whole words: 130 cells need 3.
    painted_.assign((n + 63) / 64, 0);
}

bool TargetSearchIndex::IsPainted(int x, int y, int z) const {
    if (!grid_ || !grid_->InBounds(x, y, z)) return false;
    const size_t i = grid_->Index(x, y, z);
    return grid_->data()[i] != 0 && Painted(i);
}

void TargetSearchIndex::Apply(MVVoxel v) {
    if (v.x >= sizeX_ || v.y >= sizeY_ || v.z >= sizeZ_) return;
    const size_t i = grid_->Index(v.x, v.y, v.z);
    const uint8_t cell = grid_->data()[i];
    // A voxel counts as painted only if it names a filled cell with that cell's own colour; other
    // list entries are passed over.
    if (!cell || ColorOfCell(cell) != int(v.colorIndex)) return;
    // The list may name a voxel twice. Counting it again would make the painted counts exceed the
    // entries they describe.
    if (Painted(i)) return;
    // Index 70 is bit 6 of word 1.
    painted_[i >> 6] |= uint64_t(1) << (i & 63);
    ++all_.painted;
    // Both lists read the same bits but are compacted at different times, so each counts the
    // painted entries it still holds.
    ++byCell_[cell].painted;
    ++paintedCount_;
}

void TargetSearchIndex::Compact(VoxelList& list) {
    // Entries are dropped only once more than half are painted: of 10, 5 painted stay and 6
    // trigger the pass. Each pass thus removes more than it keeps, which keeps the total work in
    // proportion to the model.
    if (list.painted * 2 <= list.entries.size()) return;
    // Erasing keeps the order of the remaining entries, which the order within waves depends on.
    // The painted bits themselves stay set.
    std::erase_if(list.entries, [this](const Entry e) { return EntryPainted(e); });
    list.painted = 0;
}

void TargetSearchIndex::ListWaves(VoxelList& list, int cx, int cy, int costType, VoxelWaveList& waves) {
    Compact(list);
    const bool anyPainted = list.painted > 0;
    if (costType == VoxelPaintTool::kCostSquaredDistance) {
        // Up to 2 * 255² costs: gathered first, then ordered.
        keys_.resize(list.entries.size());
        costs_.resize(list.entries.size());
        size_t n = 0;
        uint32_t maxCost = 0;
        for (const Entry e : list.entries) {
            if (anyPainted && EntryPainted(e)) continue;
            const uint32_t c = EntryCost<VoxelPaintTool::kCostSquaredDistance>(e, cx, cy);
            keys_[n] = e;
            costs_[n] = c;
            ++n;
            maxCost = std::max(maxCost, c);
        }
        // Painted entries were skipped, so the buffers are cut to what was kept; WavesFromScratch
        // takes its count from their size.
        keys_.resize(n);
        costs_.resize(n);
        maxCost_ = maxCost;
        WavesFromScratch(waves);
        return;
    }
    // Layers (at most 256 costs) and diamonds (at most 511): count per cost, then write each
    // voxel straight into its wave, both passes reading the list front to back.
    WithCostType(costType, [&]<int Type>() {
        // Coordinates end at 255, so the largest diamond cost is 255 + 255 = 510, and the largest
        // layer cost is 255.
        constexpr size_t kCosts = Type == VoxelPaintTool::kCostCityBlock ? 511 : 256;
        std::array<uint32_t, kCosts> count{};
        if (!anyPainted) {
            for (const Entry e : list.entries) ++count[EntryCost<Type>(e, cx, cy)];
        } else {
            // Adding 0 or 1 leaves painted entries out of the count without a branch. The writing
            // pass must use the same test, or a cursor would run past its wave.
            for (const Entry e : list.entries) count[EntryCost<Type>(e, cx, cy)] += !EntryPainted(e);
        }
        std::array<engine::Vector3*, kCosts> cursor{};
        ShapeWaves(count.data(), kCosts, cursor.data(), waves);
        if (!anyPainted) {
            for (const Entry e : list.entries) *cursor[EntryCost<Type>(e, cx, cy)]++ = EntryPosition(e);
        } else {
            // Painted and unpainted entries alternate unpredictably, so no branch: a painted
            // entry is written to a sink and leaves its wave's cursor where it is.
            engine::Vector3 sink;
            for (const Entry e : list.entries) {
                const uint32_t c = EntryCost<Type>(e, cx, cy);
                const bool painted = EntryPainted(e);
                // If all entries of a cost are painted, its cursor is null; it is never written
                // through, because each of them goes to the sink.
                engine::Vector3* to = painted ? &sink : cursor[c];
                *to = EntryPosition(e);
                cursor[c] += size_t(!painted);
            }
        }
    });
}

void TargetSearchIndex::WavesFromScratch(VoxelWaveList& waves) {
    const size_t n = keys_.size();
    if (n == 0) {
        waves.clear();
        return;
    }
    // Clearing and scanning the bins costs time in proportion to the largest cost, so this is used
    // only while that is modest for the voxel count. For 1000 voxels the limit is 8096, for 100 it
    // is 4496.
    if (size_t(maxCost_) <= 4 * n + 4096) {
        // Counting sort: one bin per cost, bins become waves in ascending cost.
        histogram_.assign(size_t(maxCost_) + 1, 0);
        for (uint32_t c : costs_) ++histogram_[c];
        cursors_.assign(histogram_.size(), nullptr);
        ShapeWaves(histogram_.data(), histogram_.size(), cursors_.data(), waves);
        engine::Vector3** cursor = cursors_.data();
        // Going through the entries in order puts those of equal cost into their wave in grid
        // order.
        for (size_t i = 0; i < n; ++i) *cursor[costs_[i]]++ = EntryPosition(keys_[i]);
        return;
    }
    // Few voxels spread over a wide range of costs: sort by (cost, position in grid order).
    sortKeys_.resize(n);
    // The cost fills the upper half and the position the lower, so cost 5 at position 2 is
    // 0x0000000500000002. No two keys are equal, so an unstable sort still yields one definite
    // order, the same as the counting sort gives.
    for (size_t i = 0; i < n; ++i) sortKeys_[i] = uint64_t(costs_[i]) << 32 | uint64_t(i);
    std::sort(sortKeys_.begin(), sortKeys_.end());
    size_t waveCount = 0;
    // A wave starts at the first key and wherever the cost differs from the key before.
    for (size_t i = 0; i < n; ++i) waveCount += i == 0 || (sortKeys_[i] >> 32) != (sortKeys_[i - 1] >> 32);
    waves.resize(waveCount);
    size_t wave = 0;
    for (size_t i = 0; i < n;) {
        size_t j = i;
        while (j < n && (sortKeys_[j] >> 32) == (sortKeys_[i] >> 32)) ++j;
        VoxelWave& w = waves[wave++];
        w.resize(j - i);
        // The lower half of a key leads back to the entry in keys_.
        for (size_t k = i; k < j; ++k) w[k - i] = EntryPosition(keys_[size_t(sortKeys_[k] & 0xFFFFFFFFu)]);
        i = j;
    }
}

void TargetSearchIndex::AreaWaves(MVVoxel centerVoxel, int diameterSize, int costType, VoxelWaveList& waves) {
    waves.clear();
    if (!grid_ || voxelCount_ == 0) return;
    // Halving drops the remainder, so diameters 4 and 5 both reach 2 cells each way.
    const int half = diameterSize / 2;
    const int cx = centerVoxel.x, cy = centerVoxel.y, cz = centerVoxel.z;
    const int x0 = std::max(0, cx - half), x1 = std::min(sizeX_ - 1, cx + half);
    const int y0 = std::max(0, cy - half), y1 = std::min(sizeY_ - 1, cy + half);
    const int z0 = std::max(0, cz - half), z1 = std::min(sizeZ_ - 1, cz + half);
    // A centre far enough outside leaves no box: with 10 cells along x, cx = 20 and half = 2, the
    // range would run from 18 to 9.
    if (x0 > x1 || y0 > y1 || z0 > z1) return;
    keys_.clear();
    costs_.clear();

    // On a picture only the disc: sqrt(dx² + dy²) <= D / 2, that is 4 (dx² + dy²) <= D².
    const bool disc = is2DMode_;
    const int64_t diameterSquared = int64_t(diameterSize) * int64_t(diameterSize);
    auto inDisc = [&](int x, int y) {
        const int64_t dx = x - cx, dy = y - cy;
        // Working with four times the square avoids roots and fractions. For diameter 5, offset
        // (2, 1) gives 20 <= 25 and is in, while (2, 2) gives 32 and is out. The sign is tested
        // separately because squaring loses it.
        return diameterSize >= 0 && 4 * (dx * dx + dy * dy) <= diameterSquared;
    };
    const uint64_t boxCells = uint64_t(x1 - x0 + 1) * uint64_t(y1 - y0 + 1) * uint64_t(z1 - z0 + 1);
    WithCostType(costType, [&]<int Type>() {
        uint32_t maxCost = 0;
        auto keep = [&](uint32_t packed) {
            const uint32_t c = EntryCost<Type>(packed, cx, cy);
            keys_.push_back(packed);
            costs_.push_back(c);
            maxCost = std::max(maxCost, c);
        };
        // For a model of 1000 entries, a full box of 13 cells a side (2197) walks the list, while
        // one of 11 (1331) reads the cells.
        if (boxCells > 2 * all_.entries.size()) {
            // A box larger than the model: walk the model's voxels instead (same grid order).
            Compact(all_);
            for (const Entry e : all_.entries) {
                const int x = int(e & 0xFF), y = int((e >> 8) & 0xFF), z = int((e >> 16) & 0xFF);
                if (x < x0 || x > x1 || y < y0 || y > y1 || z < z0 || z > z1) continue;
                if (disc && !inDisc(x, y)) continue;
                if (EntryPainted(e)) continue;
                keep(e);
            }
        } else {
            const uint8_t* d = grid_->data();
            for (int x = x0; x <= x1; ++x)
                for (int y = y0; y <= y1; ++y) {
                    if (disc && !inDisc(x, y)) continue;
                    const size_t row = grid_->Index(x, y, 0);
                    for (int z = z0; z <= z1; ++z) {
                        // Cells along z are adjacent in the grid, so one index lookup serves the
                        // whole row.
                        const size_t i = row + size_t(z);
                        const uint8_t cell = d[i];
                        if (!cell || Painted(i)) continue;
                        // Cells are packed exactly like the stored entries and visited by x, then
                        // y, then z, so both branches hand over the same order.
                        keep(uint32_t(x) | uint32_t(y) << 8 | uint32_t(z) << 16 | uint32_t(cell) << 24);
                    }
                }
        }
        // WavesFromScratch reads the largest cost from the member to choose its sorting method.
        maxCost_ = maxCost;
    });
    WavesFromScratch(waves);
}

void TargetSearchIndex::ColorWaves(MVVoxel targetVoxel, int costType, VoxelWaveList& waves) {
    waves.clear();
    if (!grid_) return;
    // On a picture the cell value is the colour index itself, otherwise one more: index 4 looks in
    // list 4 or list 5.
    const int wanted = is2DMode_ ? int(targetVoxel.colorIndex) : int(targetVoxel.colorIndex) + 1;
    if (wanted <= 0 || wanted > 255) return;  // no cell holds that value (0 is an empty cell)
    ListWaves(byCell_[size_t(wanted)], targetVoxel.x, targetVoxel.y, costType, waves);
}

void TargetSearchIndex::AllWaves(int costType, VoxelWaveList& waves, std::optional<MVVoxel>* centre) {
    waves.clear();
    if (centre) centre->reset();
    if (!grid_) return;
    // Compacting first shortens the search for an unpainted entry; the same call inside ListWaves
    // then finds nothing more to do.
    Compact(all_);
    auto first = all_.entries.begin();
    if (all_.painted > 0)
        first = std::find_if(all_.entries.begin(), all_.entries.end(), [this](const Entry e) { return !EntryPainted(e); });
    // This is reached when the model has no entries or all of them are painted; the centre then
    // stays unset.
    if (first == all_.entries.end()) return;
    const uint32_t e = *first;
    // The first unpainted entry in grid order, lowest x, then y, then z, becomes the centre; each
    // cast keeps one byte of it.
    const MVVoxel c(uint8_t(e), uint8_t(e >> 8), uint8_t(e >> 16), uint8_t(ColorOfCell(uint8_t(e >> 24))));
    if (centre) *centre = c;
    ListWaves(all_, c.x, c.y, costType, waves);
}

VoxelWaveList TargetSearchIndex::AreaWaves(MVVoxel centerVoxel, int diameterSize, int costType) {
    VoxelWaveList waves;
    AreaWaves(centerVoxel, diameterSize, costType, waves);
    return waves;
}

VoxelWaveList TargetSearchIndex::ColorWaves(MVVoxel targetVoxel, int costType) {
    VoxelWaveList waves;
    ColorWaves(targetVoxel, costType, waves);
    return waves;
}

// When no unpainted voxel is left, the list comes back empty and a given centre is reset.
VoxelWaveList TargetSearchIndex::AllWaves(int costType, std::optional<MVVoxel>* centre) {
    VoxelWaveList waves;
    AllWaves(costType, waves, centre);
    return waves;
}

}  // namespace kiln
