/*
 * Answers the three searches by bringing one shared index up to date with the grid and the
 * painting state, then letting it fill the caller's list of waves. The order matters: Sync comes
 * first in each search, because the waves are read from what it has just updated. The overloads
 * that return waves wrap the ones that fill a list, and the flat lists are made by joining those
 * waves, so the three forms give the same voxels in the same order. The paint-all search also
 * writes targetVoxel.
 */
#include "tools/voxel_paint_tool.h"

#include <cmath>
#include <optional>

#include "tools/target_search_index.h"

namespace kiln {

// A function-local static is built on the first call, so use from another static initialiser still
// finds it constructed. Callers get a reference to the one object, which each search may change.
TargetSearchIndex& VoxelPaintTool::Index() {
    static TargetSearchIndex index;
    return index;
}

// Both offsets enter by absolute value or square, so swapping destination and source gives the
// same cost. With dx = 3 and dy = -2 the layers cost 2, the diamonds 5 and the rings 13.
int VoxelPaintTool::GetDistanceCost(const engine::Vector3& destination, const engine::Vector3& source, int costType) {
    const float dx = destination.x - source.x;
    const float dy = destination.y - source.y;
    float cost;
    switch (costType) {
        case kCostCityBlock: cost = std::fabs(dx) + std::fabs(dy); break;
        case kCostSquaredDistance: cost = dx * dx + dy * dy; break;
        default: cost = std::fabs(dy); break;
    }
    // Truncation changes nothing for whole coordinates; with fractions, costs of 1.2 and 1.9 both
    // become 1 and count as equal.
    return int(cost);  // towards zero
}

void VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(MVVoxel centerVoxel, int diameterSize,
                                                       const std::shared_ptr<VoxelGrid>& voxels,
                                                       const VoxelDataModel& dataModel, int costType, bool is2DMode,
                                                       VoxelWaveList& waves) {
    TargetSearchIndex& index = Index();
    index.Sync(voxels, dataModel, is2DMode);
    index.AreaWaves(centerVoxel, diameterSize, costType, waves);
}

void VoxelPaintTool::GetSortedUnpaintedVoxelListByDistColor(MVVoxel targetVoxel, const std::shared_ptr<VoxelGrid>& voxels,
                                                            const VoxelDataModel& dataModel, int costType, bool is2DMode,
                                                            VoxelWaveList& waves) {
    TargetSearchIndex& index = Index();
    index.Sync(voxels, dataModel, is2DMode);
    index.ColorWaves(targetVoxel, costType, waves);
}

void VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(const std::shared_ptr<VoxelGrid>& voxels,
                                                       const VoxelDataModel& dataModel, int costType, bool is2DMode,
                                                       VoxelWaveList& waves) {
    TargetSearchIndex& index = Index();
    index.Sync(voxels, dataModel, is2DMode);
    // Stays empty when nothing is left to paint; a default MVVoxel could not say so, since it
    // might be taken for a real voxel.
    std::optional<MVVoxel> centre;
    index.AllWaves(costType, waves, &centre);
    if (centre) targetVoxel = *centre;
}

VoxelWaveList VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(MVVoxel centerVoxel, int diameterSize,
                                                                const std::shared_ptr<VoxelGrid>& voxels,
                                                                const VoxelDataModel& dataModel, int costType,
                                                                bool is2DMode) {
    // A new list for each call, so its storage goes to the caller and is not reused by the next
    // search.
    VoxelWaveList waves;
    GetSortedUnpaintedVoxelListByDist(centerVoxel, diameterSize, voxels, dataModel, costType, is2DMode, waves);
    return waves;
}

VoxelWaveList VoxelPaintTool::GetSortedUnpaintedVoxelListByDistColor(MVVoxel targetVoxel,
                                                                     const std::shared_ptr<VoxelGrid>& voxels,
                                                                     const VoxelDataModel& dataModel, int costType,
                                                                     bool is2DMode) {
    VoxelWaveList waves;
    GetSortedUnpaintedVoxelListByDistColor(targetVoxel, voxels, dataModel, costType, is2DMode, waves);
    return waves;
}

VoxelWaveList VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(const std::shared_ptr<VoxelGrid>& voxels,
                                                                const VoxelDataModel& dataModel, int costType,
                                                                bool is2DMode) {
    VoxelWaveList waves;
    GetSortedUnpaintedVoxelListByDist(voxels, dataModel, costType, is2DMode, waves);
    return waves;
}

std::vector<engine::Vector3> VoxelPaintTool::GetAllUnpaintedVoxelList(MVVoxel centerVoxel, int diameterSize,
                                                                      const std::shared_ptr<VoxelGrid>& voxels,
                                                                      const VoxelDataModel& dataModel, int costType,
                                                                      bool is2DMode) {
    return Flatten(GetSortedUnpaintedVoxelListByDist(centerVoxel, diameterSize, voxels, dataModel, costType, is2DMode));
}

std::vector<engine::Vector3> VoxelPaintTool::GetAllUnpaintedVoxelListByColor(MVVoxel targetVoxel,
                                                                             const std::shared_ptr<VoxelGrid>& voxels,
                                                                             const VoxelDataModel& dataModel,
                                                                             int costType, bool is2DMode) {
    return Flatten(GetSortedUnpaintedVoxelListByDistColor(targetVoxel, voxels, dataModel, costType, is2DMode));
}

std::vector<engine::Vector3> VoxelPaintTool::GetAllUnpaintedVoxelList(const std::shared_ptr<VoxelGrid>& voxels,
                                                                      const VoxelDataModel& dataModel, int costType,
                                                                      bool is2DMode) {
    return Flatten(GetSortedUnpaintedVoxelListByDist(voxels, dataModel, costType, is2DMode));
}

VoxelWaveList VoxelPaintTool::CutIntoWaves(const std::vector<engine::Vector3>& sorted, const engine::Vector3& centre,
                                           int costType) {
    VoxelWaveList waves;
    for (const engine::Vector3& p : sorted) {
        // The empty test must come first, because back() on an empty list is undefined; front() is
        // valid since a new wave gets its first voxel in the same pass. Costs 0, 1, 1, 2 give
        // waves of 1, 2 and 1 voxels. Unsorted costs 0, 1, 0 would give three waves, as an earlier
        // wave is not reopened.
        if (waves.empty() ||
            GetDistanceCost(p, centre, costType) != GetDistanceCost(waves.back().front(), centre, costType))
            waves.emplace_back();
        waves.back().push_back(p);
    }
    return waves;
}

std::vector<engine::Vector3> VoxelPaintTool::Flatten(const VoxelWaveList& waves) {
    // Counting first lets reserve make the one allocation: waves of 1, 4 and 8 voxels reserve 13,
    // and the inserts then never reallocate. No waves give an empty vector.
    size_t n = 0;
    for (const VoxelWave& w : waves) n += w.size();
    std::vector<engine::Vector3> out;
    out.reserve(n);
    for (const VoxelWave& w : waves) out.insert(out.end(), w.begin(), w.end());
    return out;
}

void VoxelPaintTool::Prepare(const std::shared_ptr<VoxelGrid>& voxels, const VoxelDataModel& dataModel, bool is2DMode) {
    // The same Sync that opens each search, run here without asking for waves.
    Index().Sync(voxels, dataModel, is2DMode);
}

void VoxelPaintTool::Invalidate() { Index().Invalidate(); }

}  // namespace kiln
