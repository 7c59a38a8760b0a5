#pragma once
// Corner shading of a voxel cube, packed into 64 bits per voxel.
//
// A cube has 24 vertices, 4 per face, faces in MVFaceDir order. Seen from outside, a face's
// vertices b..b+3 are its bottom-left, bottom-right, top-right and top-left corners along the
// face's `right` and `up` axes (CubeFaceAxes; up is +y on the sides, +z on top and bottom) -
// the layout of the engine's cube mesh, which instanced voxels share. A face whose outward neighbour cell is empty is
// "exposed" and each of its corners gets a level 0..3 from the three cells around the corner in
// the neighbour's layer: 0 when both edge cells are occupied, else 3 - side1 - side2 - corner.
// The vertex alpha is then curve[level], the curve chosen by the colour's brightness; faces
// that are not exposed keep the colour's own alpha. At most one exposed face is re-split along
// its other diagonal: the first whose corners b and b+2 are brighter together than b+1 and b+3.
#include <array>
#include <cstdint>

#include "core/mv_voxel_chunk.h"
#include "engine/math/color.h"

namespace kiln {

using ShadeCurve = std::array<float, 4>;

// Axes of face f as integer vectors: outward normal, right and up seen from outside.
struct CubeFaceAxes {
    std::array<int, 3> normal, right, up;
};
const std::array<CubeFaceAxes, kFaceDirCount>& CubeFaces();
// Corner signs of vertex k (0..3) of a face along (right, up).
constexpr std::array<int, 2> CubeCornerSigns(int k) {
    constexpr int s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    return {s[k][0], s[k][1]};
}

// Bit of the 27-bit neighbourhood mask for offset (dx, dy, dz), each -1..1; bit 13 is the cell
// itself.
constexpr int NeighbourBit(int dx, int dy, int dz) { return (dx + 1) * 9 + (dy + 1) * 3 + (dz + 1); }
// Occupancy of the 26 cells around (x, y, z) (cells outside the grid are empty), with the cell
// itself at bit 13.
uint32_t NeighbourMask(const VoxelGrid& grid, int x, int y, int z);

// brightness = 0.299 r + 0.587 g + 0.114 b; light colours (above 0.7) use the light curve.
bool UsesLightCurve(const engine::Color& colour);

class VoxelShade {
public:
    static constexpr int kNoResplit = 7;

    constexpr VoxelShade() = default;
    constexpr explicit VoxelShade(uint64_t bits) : bits_(bits) {}

    // Shading of a voxel of `colour` with the 26-neighbour occupancy `neighbours`.
    static VoxelShade Compute(uint32_t neighbours, const engine::Color& colour, const ShadeCurve& darkCurve,
                              const ShadeCurve& lightCurve);

    // Level 0..3 of vertex k of face f (meaningful on exposed faces).
    int Level(int face, int k) const { return int((bits_ >> (2 * (face * 4 + k))) & 3u); }
    bool Exposed(int face) const { return (bits_ >> (48 + face)) & 1u; }
    // The re-split face 0..5, or kNoResplit.
    int ResplitFace() const { return int((bits_ >> 54) & 7u); }
    bool LightCurve() const { return (bits_ >> 57) & 1u; }

    // Alpha of vertex k of face f for a voxel of `colour`.
    float Alpha(int face, int k, const engine::Color& colour, const ShadeCurve& darkCurve,
                const ShadeCurve& lightCurve) const {
        if (!Exposed(face)) return colour.a;
        return (LightCurve() ? lightCurve : darkCurve)[size_t(Level(face, k))];
    }
    // The 24 vertex alphas in vertex order.
    std::array<float, 24> Alphas(const engine::Color& colour, const ShadeCurve& darkCurve,
                                 const ShadeCurve& lightCurve) const;

    // The same as bytes 0..255 (each factor rounded to the nearest byte), the form instanced
    // voxels keep.
    std::array<uint8_t, 24> AlphaBytes(const engine::Color& colour, const ShadeCurve& darkCurve,
                                       const ShadeCurve& lightCurve) const;

    uint64_t bits() const { return bits_; }
    bool operator==(const VoxelShade&) const = default;

private:
    uint64_t bits_ = uint64_t(kNoResplit) << 54;
};

}  // namespace kiln
