#pragma once
// The tool searches written the plain way: one walk over every cell of the grid per use, a
// hash-set lookup in the painting state per voxel, an (unstable) sort by cost, then the cut
// into waves. Kept as the yardstick the indexed searches of VoxelPaintTool are checked and
// measured against; the game itself uses VoxelPaintTool.
#include <memory>
#include <vector>

#include "core/mv_voxel.h"
#include "core/voxel_data_model.h"
#include "core/voxel_grid.h"
#include "tools/voxel_paint_tool.h"

namespace kiln {

class GridScanTargetSearch {
public:
    // The sorted lists.
    static std::vector<engine::Vector3> AreaList(MVVoxel centerVoxel, int diameterSize, const VoxelGrid& voxels,
                                                 const VoxelDataModel& dataModel, int costType, bool is2DMode);
    static std::vector<engine::Vector3> ColorList(MVVoxel targetVoxel, const VoxelGrid& voxels,
                                                  const VoxelDataModel& dataModel, int costType, bool is2DMode);
    // `centre` receives the first unpainted voxel in grid order when there is one.
    static std::vector<engine::Vector3> WholeModelList(const VoxelGrid& voxels, const VoxelDataModel& dataModel,
                                                       int costType, bool is2DMode, engine::Vector3* centre = nullptr);

    // The same cut into waves.
    static VoxelWaveList AreaWaves(MVVoxel centerVoxel, int diameterSize, const VoxelGrid& voxels,
                                   const VoxelDataModel& dataModel, int costType, bool is2DMode);
    static VoxelWaveList ColorWaves(MVVoxel targetVoxel, const VoxelGrid& voxels, const VoxelDataModel& dataModel,
                                    int costType, bool is2DMode);
    static VoxelWaveList WholeModelWaves(const VoxelGrid& voxels, const VoxelDataModel& dataModel, int costType,
                                         bool is2DMode);
};

}  // namespace kiln
