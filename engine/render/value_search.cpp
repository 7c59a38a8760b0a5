/*
 * Scans an array once and reports each match through a callback. A single wanted value is compared
 * directly; for several, a bit filter skips entries that cannot match before a binary search
 * settles the rest.
 */
#include "engine/render/value_search.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace engine {

void FindValues(std::span<const uint32_t> values, std::span<const uint32_t> wanted,
                const std::function<void(size_t at, size_t k)>& found) {
    if (wanted.empty()) return;
    if (wanted.size() == 1) {
        const uint32_t w = wanted[0];
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] == w) found(i, 0);
        return;
    }
    // (value, k) sorted, and one bit per hash of the wanted values to pass most entries by
    std::vector<std::pair<uint32_t, uint32_t>> sorted(wanted.size());
    for (size_t k = 0; k < wanted.size(); ++k) sorted[k] = {wanted[k], uint32_t(k)};
    std::sort(sorted.begin(), sorted.end());
    constexpr int kFilterShift = 16;  // 2^16 bits
    std::vector<uint64_t> filter(size_t(1) << (kFilterShift - 6), 0);
    // The top 16 bits of the product: the upper 10 pick one of 1024 words, the lower 6 a bit in
    // it.
    auto bit = [](uint32_t v) { return (v * 0x9E3779B1u) >> (32 - kFilterShift); };
    for (const auto& s : sorted) filter[bit(s.first) >> 6] |= uint64_t(1) << (bit(s.first) & 63u);
    for (size_t i = 0; i < values.size(); ++i) {
        const uint32_t v = values[i], b = bit(v);
        if (!((filter[b >> 6] >> (b & 63u)) & 1u)) continue;
        // Different values can share a bit, so the sorted list decides. Starting from (v, 0) finds
        // the first of repeated values.
        for (auto it = std::lower_bound(sorted.begin(), sorted.end(), std::make_pair(v, 0u));
             it != sorted.end() && it->first == v; ++it)
            found(i, it->second);
    }
}

}  // namespace engine
