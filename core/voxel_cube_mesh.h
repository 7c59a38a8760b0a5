#pragma once
// The 24-vertex cube mesh of one voxel: six faces of four vertices (see voxel_shade.h for the
// vertex order), the number cell as texture coordinates, the highlight channel as second
// texture coordinates, and the palette colour with the corner shading in the alpha.
#include <array>
#include <cstdint>

#include "core/voxel_shade.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace kiln {

// The number texture is a grid of 8 x 8 cells; number n uses the cell whose lower corner is
// ((n mod 8) * 0.125, (n div 8) * 0.125).
inline constexpr float kNumberCellSize = 0.125f;
constexpr engine::Vector2 NumberCellOrigin(int number) {
    return {float(number % 8) * kNumberCellSize, float(number / 8) * kNumberCellSize};
}

struct VoxelCubeMesh {
    std::array<engine::Vector3, 24> vertices;
    std::array<engine::Vector3, 24> normals;
    std::array<engine::Vector2, 24> uv;
    std::array<engine::Vector2, 24> uv2;
    std::array<engine::Color, 24> colors;
    std::array<int, 36> triangles;

    // The mesh of a voxel of `colour` (palette colour of its index) showing `number`, with
    // `shade` from VoxelShade::Compute, corners at +-0.5 * size. Triangles per face with first
    // vertex b are (b+3, b+1, b), (b+3, b+2, b+1), or (b+3, b+2, b), (b+2, b+1, b) on the
    // re-split face; they wind clockwise seen from outside. Normals are recomputed from the
    // triangles.
    static VoxelCubeMesh Build(const VoxelShade& shade, const engine::Color& colour, int number, float size,
                               const ShadeCurve& darkCurve, const ShadeCurve& lightCurve);

    void RecalculateNormals();
};

}  // namespace kiln
