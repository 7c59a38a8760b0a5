#pragma once
// A set of packed voxels in one flat table (open addressing, linear probing): about 8 bytes per
// member and no allocation per insert, so membership tests stay cheap on models of 10^5 voxels.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/mv_voxel.h"

namespace kiln {

class PackedVoxelSet {
public:
    PackedVoxelSet() = default;

    // True when v was not yet a member.
    bool Add(MVVoxel v);
    bool Contains(MVVoxel v) const;
    void Clear();
    void Reserve(size_t count);
    size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

private:
    // Slots hold key + 1 so that 0 marks a free slot; the one key whose successor wraps to 0
    // (0xFFFFFFFF, voxel (255, 255, 255) of colour 255) is kept in a flag of its own.
    static constexpr uint32_t kFree = 0;
    static size_t Hash(uint32_t key);
    void Grow(size_t minSlots);

    std::vector<uint32_t> slots_;
    size_t count_ = 0;
    size_t used_ = 0;  // occupied slots, count_ minus the flagged key
    bool hasLastKey_ = false;
};

}  // namespace kiln
