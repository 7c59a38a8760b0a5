#pragma once
// The voxels a tool paints: the unpainted voxels of a region, ordered outwards from a centre
// and cut into waves of equal cost, so that the caller paints wave after wave with a short
// delay and the colour visibly spreads.
//
//   bomb       GetSortedUnpaintedVoxelListByDist (centre, diameter, ...): the box of side
//              diameter around the tapped voxel (clipped to the grid); on a picture only the
//              cells within diameter / 2 of the centre in the x-y plane.
//   bucket     GetSortedUnpaintedVoxelListByDistColor (target, ...): every unpainted voxel of
//              the target's colour, hidden-inside ones included.
//   paint-all  GetSortedUnpaintedVoxelListByDist (...): every unpainted voxel, outwards from the
//              first unpainted voxel in grid order (x, then y, then z), which is left in
//              targetVoxel.
//
// Waves come in ascending cost (GetDistanceCost from the centre); inside a wave the voxels are
// in grid order. Painted voxels and empty cells never appear.
//
// Grid cells hold colour index + 1 for a voxel model and the colour index itself for a
// picture (is2DMode); a cell counts as painted when the painting state holds the packed voxel
// of its coordinates and that colour index.
//
// Keeping up with the painting state: the searches keep one TargetSearchIndex (per-colour
// lists of unpainted voxels and a painted bit per cell). It follows the painting state by
// itself: voxels added with VoxelDataModel::AddVoxel since the last call are taken from the end
// of currentPaintedVoxelList, so callers only paint as usual. A new grid object (another model)
// rebuilds it with one scan of the grid, as does a painting list that became shorter
// (VoxelDataModel::Clear). Call Invalidate after Clear when the list may have grown back to its
// old length before the next search (a restart followed by painting), and after changing a
// grid's cells in place; Prepare takes the one grid scan off the first tap.
//
// Main thread only (one shared index, like the scratch state of these functions).
#include <cstdint>
#include <memory>
#include <vector>

#include "core/mv_voxel.h"
#include "core/voxel_data_model.h"
#include "core/voxel_grid.h"
#include "engine/math/vector.h"

namespace kiln {

// Coordinates (x, y, z) of the voxels of one wave, whole numbers.
using VoxelWave = std::vector<engine::Vector3>;
// Waves in ascending cost.
using VoxelWaveList = std::vector<VoxelWave>;

class TargetSearchIndex;

class VoxelPaintTool {
public:
    // Cost types: 0 |dy| (horizontal layers), 1 |dx| + |dy| (diamonds), 2 dx² + dy² (rings);
    // any other value behaves like 0. z never takes part.
    static constexpr int kCostLayers = 0;
    static constexpr int kCostCityBlock = 1;
    static constexpr int kCostSquaredDistance = 2;

    // dx = destination.x - source.x, dy = destination.y - source.y; the cost of costType,
    // truncated towards zero.
    static int GetDistanceCost(const engine::Vector3& destination, const engine::Vector3& source, int costType);

    // ---- waves ----
    // Bomb: the unpainted voxels in the box of diameter diameterSize around centerVoxel (on a
    // picture, within the disc of that diameter).
    static VoxelWaveList GetSortedUnpaintedVoxelListByDist(MVVoxel centerVoxel, int diameterSize,
                                                           const std::shared_ptr<VoxelGrid>& voxels,
                                                           const VoxelDataModel& dataModel, int costType,
                                                           bool is2DMode);
    // Bucket: the unpainted voxels of targetVoxel's colour.
    static VoxelWaveList GetSortedUnpaintedVoxelListByDistColor(MVVoxel targetVoxel,
                                                                const std::shared_ptr<VoxelGrid>& voxels,
                                                                const VoxelDataModel& dataModel, int costType,
                                                                bool is2DMode);
    // Paint-all: every unpainted voxel, from the first one in grid order.
    static VoxelWaveList GetSortedUnpaintedVoxelListByDist(const std::shared_ptr<VoxelGrid>& voxels,
                                                           const VoxelDataModel& dataModel, int costType,
                                                           bool is2DMode);

    // The same three searches into a list the caller keeps (replaced): its storage is reused,
    // so repeated uses on a large model allocate nothing once it has grown.
    static void GetSortedUnpaintedVoxelListByDist(MVVoxel centerVoxel, int diameterSize,
                                                  const std::shared_ptr<VoxelGrid>& voxels,
                                                  const VoxelDataModel& dataModel, int costType, bool is2DMode,
                                                  VoxelWaveList& waves);
    static void GetSortedUnpaintedVoxelListByDistColor(MVVoxel targetVoxel, const std::shared_ptr<VoxelGrid>& voxels,
                                                       const VoxelDataModel& dataModel, int costType, bool is2DMode,
                                                       VoxelWaveList& waves);
    static void GetSortedUnpaintedVoxelListByDist(const std::shared_ptr<VoxelGrid>& voxels,
                                                  const VoxelDataModel& dataModel, int costType, bool is2DMode,
                                                  VoxelWaveList& waves);

    // ---- the same voxels as one list sorted by cost ----
    static std::vector<engine::Vector3> GetAllUnpaintedVoxelList(MVVoxel centerVoxel, int diameterSize,
                                                                 const std::shared_ptr<VoxelGrid>& voxels,
                                                                 const VoxelDataModel& dataModel, int costType,
                                                                 bool is2DMode);
    static std::vector<engine::Vector3> GetAllUnpaintedVoxelListByColor(MVVoxel targetVoxel,
                                                                        const std::shared_ptr<VoxelGrid>& voxels,
                                                                        const VoxelDataModel& dataModel,
                                                                        int costType, bool is2DMode);
    static std::vector<engine::Vector3> GetAllUnpaintedVoxelList(const std::shared_ptr<VoxelGrid>& voxels,
                                                                 const VoxelDataModel& dataModel, int costType,
                                                                 bool is2DMode);

    // Cuts a list sorted by cost from `centre` into waves: a new wave starts when the list of
    // waves is empty or the element's cost differs from that of the first element of the last
    // wave.
    static VoxelWaveList CutIntoWaves(const std::vector<engine::Vector3>& sorted, const engine::Vector3& centre,
                                      int costType);
    // The waves one after another.
    static std::vector<engine::Vector3> Flatten(const VoxelWaveList& waves);

    // Centre of the last paint-all list: the first unpainted voxel in grid order, with its
    // colour index (unchanged when the model had nothing left to paint).
    static inline MVVoxel targetVoxel{};

    // Builds the index for this grid and painting state now (one scan of the grid), so that
    // the first search does not pay for it.
    static void Prepare(const std::shared_ptr<VoxelGrid>& voxels, const VoxelDataModel& dataModel, bool is2DMode);
    // Forgets the index; the next search rebuilds it from the grid and the painting state.
    static void Invalidate();
    // The shared index, for inspection.
    static TargetSearchIndex& Index();
};

}  // namespace kiln
