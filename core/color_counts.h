#pragma once
// Per-colour tables shared between the importer and the painting state.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kiln {

// Voxels per colour index, 0..255.
using ColorCounts = std::array<int32_t, 256>;
// Colour indices in use, ascending, each once.
using UsedPalette = std::vector<int32_t>;

inline std::shared_ptr<ColorCounts> NewColorCounts() { return std::make_shared<ColorCounts>(ColorCounts{}); }
inline std::shared_ptr<UsedPalette> NewUsedPalette() { return std::make_shared<UsedPalette>(); }

}  // namespace kiln
