#pragma once
// The layer every voxel and picture cell object is on, and the mask every voxel ray cast uses
// (the value the scenes and their tests fix: layer 9, mask 512).
namespace kiln {

inline constexpr int kVoxelLayer = 9;
inline constexpr int kVoxelLayerMask = 1 << kVoxelLayer;
static_assert(kVoxelLayerMask == 512);

}  // namespace kiln
