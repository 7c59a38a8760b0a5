#pragma once
// The painting state of the open model: what is left to paint per colour, the used colours,
// the palette, the painted voxels in painting order and as a set, the grid, switched colours.
//
// In 3D mode the counts, the used-colour list, the palette and the grid are the importer's and
// the main chunk's own objects (shared, not copied); re-point the shared pointers to share.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/voxel_layer.h"
#include "core/color_counts.h"
#include "core/mv_main_chunk.h"
#include "core/mv_voxel.h"
#include "core/packed_voxel_set.h"
#include "core/voxel_grid.h"

namespace kiln {

class VoxelDataModel {
public:
    // Voxels of each colour index not yet painted.
    std::shared_ptr<ColorCounts> colorCountArray = NewColorCounts();
    // Copy of colorCountArray taken when the total is computed.
    ColorCounts colorTotalCountArray{};
    std::shared_ptr<UsedPalette> usedPallate = NewUsedPalette();
    std::shared_ptr<Palette> palette = std::make_shared<Palette>();
    std::vector<MVVoxel> currentPaintedVoxelList;
    int32_t modelLayerMask = kVoxelLayerMask;
    int32_t totalVoxelCount = 0;
    std::shared_ptr<VoxelGrid> voxels;  // none until a model is loaded
    // Colour index -> index into the switch palette, for colours the player recoloured.
    std::map<int32_t, int32_t> switchColorInfo;
    int32_t switchColorCount = 0;
    int32_t DefaultSwitchColorCount = 0;
    PackedVoxelSet paintedSetInternal;

    // 1 when totalVoxelCount is 0, else 1 - (voxels left) / totalVoxelCount.
    float PaintedPercent() const;
    // calculate false: totalVoxelCount. calculate true: totalVoxelCount = sum of the counts,
    // the counts are copied into colorTotalCountArray, and the total is returned.
    int32_t TotalVoxelCount(bool calculate);
    // Forgets the painted voxels; counts are untouched.
    void Clear();
    // Element i of the painting order.
    MVVoxel GetVoxel(int i) const { return currentPaintedVoxelList[size_t(i)]; }
    // Records v as painted and takes it from its colour's count. Callers add only voxels not
    // yet painted.
    void AddVoxel(MVVoxel v);
    bool IsVoxelPainted(MVVoxel v) const { return paintedSetInternal.Contains(v); }
    bool IsModelPainted() const { return !currentPaintedVoxelList.empty(); }
    int32_t PaintedVoxelCount() const { return int32_t(currentPaintedVoxelList.size()); }
    // No colour has voxels left.
    bool IsAllColorFinished() const;
    // c in 0..255 and no voxel of colour c is left (also true for colours the model does not
    // use); false for any other c.
    bool IsColorFinished(int c) const;
};

}  // namespace kiln
