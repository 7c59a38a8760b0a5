#pragma once
// Which whole, unturned cubes of an instance batch sit where: an open-addressing table from a
// lattice cell (three 10-bit coordinates in half-edge units, packed in 30 bits) to the instance
// filling it. The batch uses it to find the faces of a cube that lie against a neighbour and so
// can never be seen.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class VoxelInstance;

class InstanceLattice {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;  // no cell (outside the lattice's range)

    // The cell of a cube at `position` with edge `edge` (in half edges; each coordinate must lie
    // within 1e-3 of an integer in -512..511), or kNone.
    static uint32_t CellOf(const float position[3], float edge);
    // The cell one edge away along axis (0..2) in direction sign (+1, -1), or kNone.
    static uint32_t Step(uint32_t cell, int axis, int sign);

    VoxelInstance* Find(uint32_t cell) const;
    // The cells members[i] fill, found by one pass over the table (for members whose place is no
    // longer known): cells[i], kNone where members[i] fills none.
    void CellsOf(std::span<VoxelInstance* const> members, std::span<uint32_t> cells) const;
    // False when the cell is taken already (the table is left as it is).
    bool Insert(uint32_t cell, VoxelInstance* v);
    void Erase(uint32_t cell, const VoxelInstance* v);  // only when v is the one there
    void Clear();
    size_t size() const { return count_; }
    size_t bytes() const { return keys_.capacity() * sizeof(uint32_t) + values_.capacity() * sizeof(uint32_t); }

private:
    size_t Slot(uint32_t cell) const;  // where cell is, or the empty slot where it would go
    void Grow();
    std::vector<uint32_t> keys_;  // kNone: empty
    std::vector<uint32_t> values_;  // the instance's pool cell handle (ObjectPool::CellHandle)
    size_t count_ = 0;
};

}  // namespace engine
