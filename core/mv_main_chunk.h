#pragma once
// One parsed .vox file: the voxel grid, the palette, the sizes and the version bytes.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/mv_voxel_chunk.h"
#include "engine/math/color.h"

namespace kiln {

// 256 colours indexed by colour index (a file's colour byte minus 1).
using Palette = std::array<engine::Color, 256>;

struct MVMainChunk {
    MVVoxelChunk voxelChunk;
    std::optional<MVVoxelChunk> alphaMaskChunk;  // always empty in this game
    // Shared: the painting state points at this very palette.
    std::shared_ptr<Palette> palatte = std::make_shared<Palette>();
    int32_t sizeX = 0;
    int32_t sizeY = 0;  // the vertical extent
    int32_t sizeZ = 0;
    std::array<uint8_t, 4> version{};

    // The class-wide default palette (the format's documented colours), as floats.
    static const Palette& DefaultPalatte();
};

}  // namespace kiln
