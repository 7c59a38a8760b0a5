#pragma once
// The voxel grid of one model as read from a .vox file, and its face grids.
#include <array>
#include <memory>

#include "core/voxel_grid.h"

namespace kiln {

// The six face directions, in this order.
enum class MVFaceDir : int { XPos = 0, XNeg = 1, YPos = 2, YNeg = 3, ZPos = 4, ZNeg = 5 };
inline constexpr int kFaceDirCount = 6;

// Unit step of a direction: {dx, dy, dz}.
constexpr std::array<int, 3> FaceDirStep(MVFaceDir d) {
    switch (d) {
        case MVFaceDir::XPos: return {1, 0, 0};
        case MVFaceDir::XNeg: return {-1, 0, 0};
        case MVFaceDir::YPos: return {0, 1, 0};
        case MVFaceDir::YNeg: return {0, -1, 0};
        case MVFaceDir::ZPos: return {0, 0, 1};
        case MVFaceDir::ZNeg: return {0, 0, -1};
    }
    return {0, 0, 0};
}

struct MVVoxelChunk {
    // Cells hold 0 for empty or the file's colour byte (1..255). Shared: the painting state
    // points at the same grid.
    std::shared_ptr<VoxelGrid> voxels = std::make_shared<VoxelGrid>();
    // One grid per MVFaceDir, filled by GenerateFaces: a cell holds the colour byte of a voxel
    // whose face in that direction is visible, else 0. Empty until generated.
    std::array<VoxelGrid, kFaceDirCount> faces;
    // Origin of the chunk in the file's scene; unused by the game.
    int x = 0, y = 0, z = 0;

    MVVoxelChunk() = default;
    MVVoxelChunk(int sizeX, int sizeY, int sizeZ) : voxels(std::make_shared<VoxelGrid>(sizeX, sizeY, sizeZ)) {}

    int sizeX() const { return voxels->sizeX(); }
    int sizeY() const { return voxels->sizeY(); }
    int sizeZ() const { return voxels->sizeZ(); }

    // Fills `faces` from the current grid: a voxel's face in direction d is visible when the
    // neighbouring cell that way is empty or outside the grid.
    void GenerateFaces();
    bool facesGenerated = false;
    VoxelGrid& Faces(MVFaceDir d) { return faces[size_t(d)]; }
    const VoxelGrid& Faces(MVFaceDir d) const { return faces[size_t(d)]; }
};

}  // namespace kiln
