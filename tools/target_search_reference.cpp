/*
 * Finds unpainted voxels by reading the grid cells directly, either around one voxel, of one
 * colour, or in the whole model. The list functions collect positions in grid order and sort them
 * by cost from a centre. The wave functions hand such a list to VoxelPaintTool::CutIntoWaves with
 * the centre and cost type it was sorted by. Nothing is kept between calls, so each call sees the
 * grid and the painting state as they are at that moment.
 */
#include "tools/target_search_reference.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {

// The painted test of the painting state: the packed voxel of the cell's coordinates and its
// colour index (cell - 1 for a voxel model, the cell itself for a picture).
bool CellPainted(const VoxelDataModel& model, int x, int y, int z, uint8_t cell, bool is2DMode) {
    // Cell 1 of a voxel model is colour 0, while in a picture cell 1 is colour 1. Callers must
    // skip empty cells first: in a voxel model cell 0 would give -1, which the cast below turns
    // into colour 255.
    const int color = is2DMode ? int(cell) : int(cell) - 1;
    return model.IsVoxelPainted(MVVoxel(uint8_t(x), uint8_t(y), uint8_t(z), uint8_t(color)));
}

// std::sort promises no order among equal costs, so grid order is lost inside a wave. Compare the
// waves of two searches as sets, not element by element.
void SortByCost(std::vector<engine::Vector3>& list, const engine::Vector3& centre, int costType) {
    std::sort(list.begin(), list.end(), [&](const engine::Vector3& a, const engine::Vector3& b) {
        return VoxelPaintTool::GetDistanceCost(a, centre, costType) - VoxelPaintTool::GetDistanceCost(b, centre, costType) < 0;
    });
}

engine::Vector3 Position(MVVoxel v) { return {float(v.x), float(v.y), float(v.z)}; }

}  // namespace

std::vector<engine::Vector3> GridScanTargetSearch::AreaList(MVVoxel centerVoxel, int diameterSize,
                                                            const VoxelGrid& voxels, const VoxelDataModel& dataModel,
                                                            int costType, bool is2DMode) {
    std::vector<engine::Vector3> list;
    // Integer division makes an even diameter reach as far as the next odd one: 4 and 5 both give
    // 2, so a centre at x = 10 covers 8 to 12. The clamping below cuts the box at the grid's edge;
    // a centre at x = 1 covers 0 to 3.
    const int half = diameterSize / 2;
    const int cx = centerVoxel.x, cy = centerVoxel.y, cz = centerVoxel.z;
    const int x0 = std::max(0, cx - half), x1 = std::min(voxels.sizeX() - 1, cx + half);
    const int y0 = std::max(0, cy - half), y1 = std::min(voxels.sizeY() - 1, cy + half);
    const int z0 = std::max(0, cz - half), z1 = std::min(voxels.sizeZ() - 1, cz + half);
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            for (int z = z0; z <= z1; ++z) {
                const uint8_t cell = voxels(x, y, z);
                if (cell == 0) continue;
                if (is2DMode) {
                    const float dx = float(x - cx), dy = float(y - cy);
                    // A picture keeps a disc where a voxel model keeps the whole box. With
                    // diameter 5 the limit is 2.5, so offset (2, 1) at about 2.24 stays and the
                    // corner (2, 2) at about 2.83 goes. z takes no part in the distance.
                    if (!(std::sqrt(dx * dx + dy * dy) <= float(diameterSize) * 0.5f)) continue;
                }
                if (CellPainted(dataModel, x, y, z, cell, is2DMode)) continue;
                list.push_back({float(x), float(y), float(z)});
            }
    SortByCost(list, Position(centerVoxel), costType);
    return list;
}

std::vector<engine::Vector3> GridScanTargetSearch::ColorList(MVVoxel targetVoxel, const VoxelGrid& voxels,
                                                             const VoxelDataModel& dataModel, int costType,
                                                             bool is2DMode) {
    std::vector<engine::Vector3> list;
    // Kept as int so that nothing wraps: colour 255 of a voxel model wants 256, which no cell can
    // hold, and the result is empty. As a byte it would become 0, the value of empty cells.
    const int wanted = is2DMode ? int(targetVoxel.colorIndex) : int(targetVoxel.colorIndex) + 1;
    for (int x = 0; x < voxels.sizeX(); ++x)
        for (int y = 0; y < voxels.sizeY(); ++y)
            for (int z = 0; z < voxels.sizeZ(); ++z) {
                const uint8_t cell = voxels(x, y, z);
                // An empty cell is never a voxel, whatever value is wanted.
                if (cell == 0 || int(cell) != wanted) continue;
                if (CellPainted(dataModel, x, y, z, cell, is2DMode)) continue;
                list.push_back({float(x), float(y), float(z)});
            }
    // The target's colour alone chooses the voxels; its coordinates serve only as the point the
    // costs are measured from.
    SortByCost(list, Position(targetVoxel), costType);
    return list;
}

std::vector<engine::Vector3> GridScanTargetSearch::WholeModelList(const VoxelGrid& voxels,
                                                                  const VoxelDataModel& dataModel, int costType,
                                                                  bool is2DMode, engine::Vector3* centre) {
    std::vector<engine::Vector3> list;
    // The nesting order matters here, because the first voxel pushed becomes the centre of the
    // search.
    for (int x = 0; x < voxels.sizeX(); ++x)
        for (int y = 0; y < voxels.sizeY(); ++y)
            for (int z = 0; z < voxels.sizeZ(); ++z) {
                const uint8_t cell = voxels(x, y, z);
                if (cell == 0 || CellPainted(dataModel, x, y, z, cell, is2DMode)) continue;
                list.push_back({float(x), float(y), float(z)});
            }
    // Leaves `centre` untouched when nothing is unpainted, and keeps front() from being called on
    // an empty list.
    if (list.empty()) return list;
    // Has to be a copy: the sort moves the elements while its comparison still reads the centre,
    // so a reference into the list would change midway.
    const engine::Vector3 first = list.front();
    if (centre) *centre = first;
    SortByCost(list, first, costType);
    return list;
}

VoxelWaveList GridScanTargetSearch::AreaWaves(MVVoxel centerVoxel, int diameterSize, const VoxelGrid& voxels,
                                              const VoxelDataModel& dataModel, int costType, bool is2DMode) {
    return VoxelPaintTool::CutIntoWaves(AreaList(centerVoxel, diameterSize, voxels, dataModel, costType, is2DMode),
                                        Position(centerVoxel), costType);
}

VoxelWaveList GridScanTargetSearch::ColorWaves(MVVoxel targetVoxel, const VoxelGrid& voxels,
                                               const VoxelDataModel& dataModel, int costType, bool is2DMode) {
    return VoxelPaintTool::CutIntoWaves(ColorList(targetVoxel, voxels, dataModel, costType, is2DMode),
                                        Position(targetVoxel), costType);
}

VoxelWaveList GridScanTargetSearch::WholeModelWaves(const VoxelGrid& voxels, const VoxelDataModel& dataModel,
                                                    int costType, bool is2DMode) {
    engine::Vector3 centre;
    // The centre comes back through the parameter because the list is already sorted, and with
    // ties its front need not be the first voxel in grid order.
    std::vector<engine::Vector3> list = WholeModelList(voxels, dataModel, costType, is2DMode, &centre);
    return VoxelPaintTool::CutIntoWaves(list, centre, costType);
}

}  // namespace kiln
