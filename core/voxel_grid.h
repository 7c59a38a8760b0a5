#pragma once
// A dense three-dimensional grid of bytes, x outermost, then y, then z (z varies fastest), so a
// walk in x, y, z order reads memory front to back.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiln {

class VoxelGrid {
public:
    VoxelGrid() = default;
    VoxelGrid(int sizeX, int sizeY, int sizeZ)
        : sizeX_(sizeX), sizeY_(sizeY), sizeZ_(sizeZ), cells_(size_t(sizeX) * size_t(sizeY) * size_t(sizeZ), 0) {}

    int sizeX() const { return sizeX_; }
    int sizeY() const { return sizeY_; }
    int sizeZ() const { return sizeZ_; }
    // Number of cells, sizeX * sizeY * sizeZ.
    size_t size() const { return cells_.size(); }
    bool empty() const { return cells_.empty(); }

    bool InBounds(int x, int y, int z) const {
        return x >= 0 && y >= 0 && z >= 0 && x < sizeX_ && y < sizeY_ && z < sizeZ_;
    }
    size_t Index(int x, int y, int z) const {
        return (size_t(x) * size_t(sizeY_) + size_t(y)) * size_t(sizeZ_) + size_t(z);
    }
    // Cell (x, y, z); the caller keeps the coordinates in bounds.
    uint8_t operator()(int x, int y, int z) const { return cells_[Index(x, y, z)]; }
    uint8_t& operator()(int x, int y, int z) { return cells_[Index(x, y, z)]; }
    // Cell (x, y, z), or 0 for coordinates outside the grid.
    uint8_t Get(int x, int y, int z) const { return InBounds(x, y, z) ? cells_[Index(x, y, z)] : 0; }

    // Steps between neighbouring cells in the flat array.
    size_t strideX() const { return size_t(sizeY_) * size_t(sizeZ_); }
    size_t strideY() const { return size_t(sizeZ_); }

    const uint8_t* data() const { return cells_.data(); }
    uint8_t* data() { return cells_.data(); }
    const std::vector<uint8_t>& cells() const { return cells_; }

    bool operator==(const VoxelGrid&) const = default;

private:
    int sizeX_ = 0, sizeY_ = 0, sizeZ_ = 0;
    std::vector<uint8_t> cells_;
};

}  // namespace kiln
