/*
 * Tracks painting progress: AddVoxel updates the painted set, the ordered list and the colour's
 * remaining count together, and the progress queries read those counts.
 */
#include "core/voxel_data_model.h"

namespace kiln {

float VoxelDataModel::PaintedPercent() const {
    if (totalVoxelCount == 0) return 1.0f;
    int64_t left = 0;
    for (int32_t n : *colorCountArray) left += n;
    return 1.0f - float(left) / float(totalVoxelCount);
}

int32_t VoxelDataModel::TotalVoxelCount(bool calculate) {
    if (!calculate) return totalVoxelCount;
    int32_t total = 0;
    for (size_t i = 0; i < colorCountArray->size(); ++i) {
        total += (*colorCountArray)[i];
        colorTotalCountArray[i] = (*colorCountArray)[i];
    }
    // This also restarts PaintedPercent: with 50 of 200 voxels left it read 0.75, but once the
    // total becomes 50 it reads 0.
    totalVoxelCount = total;
    return total;
}

void VoxelDataModel::Clear() {
    paintedSetInternal.Clear();
    currentPaintedVoxelList.clear();
}

void VoxelDataModel::AddVoxel(MVVoxel v) {
    paintedSetInternal.Add(v);
    currentPaintedVoxelList.push_back(v);
    --(*colorCountArray)[v.colorIndex];
}

bool VoxelDataModel::IsAllColorFinished() const {
    for (int32_t n : *colorCountArray)
        if (n > 0) return false;
    return true;
}

bool VoxelDataModel::IsColorFinished(int c) const {
    return c >= 0 && c <= 255 && (*colorCountArray)[size_t(c)] == 0;
}

}  // namespace kiln
