#pragma once
// The footprint of a finished model on an island: its base size in cells, height, the scale
// it is shrunk by, and its scale step.
#include <cstdint>

namespace kiln {

struct VoxelModelBaseInfo {
    int32_t baseSizeX = 0;
    int32_t baseSizeZ = 0;
    float baseHeight = 0.0f;
    float baseShrinkScale = 0.0f;
    int32_t scaleState = 0;

    VoxelModelBaseInfo() = default;
    VoxelModelBaseInfo(int32_t baseSizeX_, int32_t baseSizeZ_, float baseHeight_, float baseShrinkScale_,
                       int32_t scaleState_)
        : baseSizeX(baseSizeX_), baseSizeZ(baseSizeZ_), baseHeight(baseHeight_), baseShrinkScale(baseShrinkScale_),
          scaleState(scaleState_) {}
    // From a placed-model record of an island file: copies its fields of the same names.
    template <typename Record>
        requires requires(const Record& r) {
            r.baseSizeX; r.baseSizeZ; r.baseHeight; r.baseShrinkScale; r.scaleState;
        }
    explicit VoxelModelBaseInfo(const Record& r)
        : VoxelModelBaseInfo(int32_t(r.baseSizeX), int32_t(r.baseSizeZ), float(r.baseHeight),
                             float(r.baseShrinkScale), int32_t(r.scaleState)) {}

    bool operator==(const VoxelModelBaseInfo&) const = default;
};

}  // namespace kiln
