#pragma once
// A search of a large array of 32-bit values for a few wanted ones in one pass (the batch finds
// with it the entries of instances whose place is no longer known).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace engine {

// found(at, k) for each index `at` of `values` that holds wanted[k] (wanted may repeat a value:
// each of its places is told).
void FindValues(std::span<const uint32_t> values, std::span<const uint32_t> wanted,
                const std::function<void(size_t at, size_t k)>& found);

}  // namespace engine
