/*
 * Keeps 32-bit voxel keys in a power-of-two table, probing from the hashed slot forward, with
 * wrap-around, to the key or a free slot. Add grows the table before inserting, so a free slot is
 * left to end each probe. Clear empties the table at its present size.
 */
#include "core/packed_voxel_set.h"

#include <algorithm>

namespace kiln {

size_t PackedVoxelSet::Hash(uint32_t key) {
    // A multiplicative mix: the packed layout puts x in the low byte, which alone would cluster.
    uint64_t h = uint64_t(key) * 0x9E3779B97F4A7C15ull;
    // The product's low bits depend only on the key's low bits, so the upper half is taken.
    return size_t(h >> 32);
}

void PackedVoxelSet::Grow(size_t minSlots) {
    // The ninth occupied slot asks for 18 and so takes the table from 16 to 32.
    size_t n = 16;
    while (n < minSlots) n <<= 1;
    if (n <= slots_.size()) return;
    std::vector<uint32_t> old;
    old.swap(slots_);
    slots_.assign(n, kFree);
    size_t mask = n - 1;
    for (uint32_t stored : old) {
        if (stored == kFree) continue;
        // A new mask changes the home slots, so each key is probed for afresh.
        size_t i = Hash(stored - 1) & mask;
        while (slots_[i] != kFree) i = (i + 1) & mask;
        slots_[i] = stored;
    }
}

void PackedVoxelSet::Reserve(size_t count) { Grow(count * 2); }

bool PackedVoxelSet::Add(MVVoxel v) {
    uint32_t key = v.Packed();
    if (key == 0xFFFFFFFFu) {
        if (hasLastKey_) return false;
        hasLastKey_ = true;
        ++count_;
        return true;
    }
    // Keep the table at most half full.
    if ((used_ + 1) * 2 > slots_.size()) Grow((used_ + 1) * 2);
    uint32_t stored = key + 1;
    size_t mask = slots_.size() - 1;
    size_t i = Hash(key) & mask;
    while (slots_[i] != kFree) {
        if (slots_[i] == stored) return false;
        i = (i + 1) & mask;
    }
    slots_[i] = stored;
    ++used_;
    ++count_;
    return true;
}

bool PackedVoxelSet::Contains(MVVoxel v) const {
    uint32_t key = v.Packed();
    if (key == 0xFFFFFFFFu) return hasLastKey_;
    // Without slots the mask would wrap to all ones and the probe would read outside the table.
    if (slots_.empty()) return false;
    uint32_t stored = key + 1;
    size_t mask = slots_.size() - 1;
    size_t i = Hash(key) & mask;
    while (slots_[i] != kFree) {
        if (slots_[i] == stored) return true;
        i = (i + 1) & mask;
    }
    return false;
}

void PackedVoxelSet::Clear() {
    std::fill(slots_.begin(), slots_.end(), kFree);
    count_ = 0;
    used_ = 0;
    hasLastKey_ = false;
}

}  // namespace kiln
