/*
 * Keeps a linear-probing hash table from packed cell coordinates to pool handles. CellOf makes a
 * key from a position and Step derives neighbouring keys from it; Find, Insert and Erase reach
 * their entry through Slot, which stops at the key or at the first empty slot. Keys and handles
 * sit in two parallel vectors whose common length is zero or a power of two.
 */
#include "engine/render/instance_lattice.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object_pool.h"
#include "engine/render/value_search.h"

namespace engine {

namespace {
constexpr int kBits = 10;
constexpr int kRange = 1 << (kBits - 1);  // coordinates -512..511
constexpr uint32_t kMask = (1u << kBits) - 1u;

// The low bits of the product depend only on the low bits of the cell, which are its first
// coordinate, so seven of them are shifted out before masking.
size_t Hash(uint32_t cell, size_t mask) { return size_t((cell * 0x9E3779B1u) >> 7) & mask; }
// Instances are scene objects, so they live in pool cells: the table keeps the cell's handle.
uint32_t HandleOf(const VoxelInstance* v) { return ObjectPool::CellHandle(static_cast<const void*>(v)); }
}  // namespace

uint32_t InstanceLattice::CellOf(const float position[3], float edge) {
    if (!(edge > 0.0f) || !std::isfinite(edge)) return kNone;
    uint32_t cell = 0;
    for (int a = 0; a < 3; ++a) {
        const float h = 2.0f * position[a] / edge;
        const float r = std::round(h);
        // The test is negated so that a NaN fails it too. With edge 1, x = 1.5 gives h = 3, and x
        // = -0.5 gives -1, which is stored as 1023.
        if (!(std::fabs(h - r) <= 1e-3f) || r < float(-kRange) || r > float(kRange - 1)) return kNone;
        cell |= (uint32_t(int32_t(r)) & kMask) << (kBits * a);
    }
    return cell;
}

uint32_t InstanceLattice::Step(uint32_t cell, int axis, int sign) {
    if (cell == kNone) return kNone;
    const int shift = kBits * axis;
    int32_t c = int32_t((cell >> shift) & kMask);
    // Restores the sign of the 10-bit field: 1023 becomes -1, and a step of +1 gives 1. At the
    // upper end 510 + 2 = 512 returns kNone instead of wrapping to -512.
    if (c >= kRange) c -= 1 << kBits;
    c += 2 * sign;
    if (c < -kRange || c >= kRange) return kNone;
    return (cell & ~(kMask << shift)) | (uint32_t(c) & kMask) << shift;
}

// Needs a table with slots and at least one of them empty, or the probe would not end for an
// absent cell.
size_t InstanceLattice::Slot(uint32_t cell) const {
    const size_t mask = keys_.size() - 1;
    size_t i = Hash(cell, mask);
    while (keys_[i] != kNone && keys_[i] != cell) i = (i + 1) & mask;
    return i;
}

VoxelInstance* InstanceLattice::Find(uint32_t cell) const {
    if (cell == kNone || count_ == 0) return nullptr;
    const size_t i = Slot(cell);
    return keys_[i] == cell ? static_cast<VoxelInstance*>(ObjectPool::CellAt(values_[i])) : nullptr;
}

void InstanceLattice::CellsOf(std::span<VoxelInstance* const> members, std::span<uint32_t> cells) const {
    std::fill(cells.begin(), cells.end(), kNone);
    if (count_ == 0 || members.empty()) return;
    std::vector<uint32_t> handles(members.size());
    for (size_t i = 0; i < members.size(); ++i) handles[i] = HandleOf(members[i]);
    FindValues(values_, handles, [&](size_t at, size_t k) {
        // Empty slots hold 0 in values_, so the key decides whether a match counts.
        if (keys_[at] != kNone) cells[k] = keys_[at];
    });
}

void InstanceLattice::Grow() {
    std::vector<uint32_t> keys = std::move(keys_);
    std::vector<uint32_t> values = std::move(values_);
    const size_t cap = keys.empty() ? 64 : keys.size() * 2;
    keys_.assign(cap, kNone);
    values_.assign(cap, 0);
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i] != kNone) {
            const size_t s = Slot(keys[i]);
            keys_[s] = keys[i];
            values_[s] = values[i];
        }
}

bool InstanceLattice::Insert(uint32_t cell, VoxelInstance* v) {
    if (cell == kNone) return false;
    // With 64 slots the 49th entry makes the table grow (196 > 192). This comes before Slot
    // because growing moves the entries.
    if ((count_ + 1) * 4 > keys_.size() * 3) Grow();  // at most three quarters full
    const size_t i = Slot(cell);
    if (keys_[i] == cell) return false;
    keys_[i] = cell;
    values_[i] = HandleOf(v);
    ++count_;
    return true;
}

void InstanceLattice::Erase(uint32_t cell, const VoxelInstance* v) {
    if (cell == kNone || count_ == 0) return;
    const size_t mask = keys_.size() - 1;
    size_t i = Slot(cell);
    if (keys_[i] != cell || values_[i] != HandleOf(v)) return;
    // Backward-shift deletion: later entries of the probe run move up into the hole.
    size_t j = i;
    for (;;) {
        j = (j + 1) & mask;
        if (keys_[j] == kNone) break;
        const size_t home = Hash(keys_[j], mask);
        // j's entry may fill the hole at i when its home is not cyclically within (i, j]
        const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        // In 64 slots with the hole at 62 and j = 1, an entry with home 63 stays, while one with
        // home 60 moves, since its probe would stop at the hole.
        if (stays) continue;
        keys_[i] = keys_[j];
        values_[i] = values_[j];
        i = j;
    }
    keys_[i] = kNone;
    values_[i] = 0;
    --count_;
}

void InstanceLattice::Clear() {
    std::vector<uint32_t>().swap(keys_);
    std::vector<uint32_t>().swap(values_);
    count_ = 0;
}

}  // namespace engine
