#pragma once
// Writing .vox files in the subset the game reads: a MAIN chunk holding SIZE, XYZI and
// optionally RGBA. Coordinates are the game's (y up); the writer swaps them into the file's
// axes. Also offers raw chunk assembly for building damaged or foreign files in tests.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/voxel_grid.h"
#include "engine/math/color.h"

namespace kiln {

class VoxWriter {
public:
    using Bytes = std::vector<uint8_t>;

    // An empty model of the given size in game axes.
    VoxWriter(int sizeX, int sizeY, int sizeZ);
    // A model holding every non-empty cell of the grid (cells are colour bytes 1..255).
    static VoxWriter FromGrid(const VoxelGrid& grid);

    // Sets cell (x, y, z) to colour byte c (1..255; 0 removes the voxel).
    void Set(int x, int y, int z, uint8_t c);
    // Adds an RGBA chunk: record k is the colour of colour index k (file byte k+1).
    void SetPalette(const std::array<engine::Color32, 256>& palette) { palette_ = palette; }
    const VoxelGrid& grid() const { return grid_; }

    // The whole file.
    Bytes ToBytes() const;
    // Replaces the file atomically (engine::WriteAllBytes); false, with a log line, on failure.
    bool Save(const std::string& path) const;

    // Raw building blocks: a little-endian int, a chunk (id, content, children), and a file
    // ("VOX ", version, then a MAIN chunk holding the given children).
    static void AppendInt(Bytes& out, int32_t v);
    static Bytes Chunk(std::string_view id, std::span<const uint8_t> content, std::span<const uint8_t> children = {});
    static Bytes File(std::span<const uint8_t> mainChildren, int32_t version = 150);
    // Chunk contents of the subset.
    static Bytes SizeContent(int32_t a, int32_t b, int32_t c);  // file axes
    static Bytes XyziContent(std::span<const std::array<uint8_t, 4>> records);  // file axes
    static Bytes RgbaContent(const std::array<engine::Color32, 256>& palette);

private:
    VoxelGrid grid_;
    std::optional<std::array<engine::Color32, 256>> palette_;
};

}  // namespace kiln
