/*
 * Turns the occupancy around a cell into corner shading packed in 64 bits. NeighbourMask samples
 * the grid into a bit mask, Compute reads that mask through kFaceBits, a table built at compile
 * time from the face axes, and Alphas and AlphaBytes unpack the result through a curve. The light
 * or dark choice is stored but the curves are not, so unpacking needs the curves given to Compute
 * for the re-split face to match the alphas.
 */
#include "core/voxel_shade.h"

#include <algorithm>
#include <cmath>

namespace kiln {
namespace {

constexpr std::array<int, 3> Cross(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

constexpr std::array<CubeFaceAxes, kFaceDirCount> MakeFaces() {
    std::array<CubeFaceAxes, kFaceDirCount> faces{};
    for (int f = 0; f < kFaceDirCount; ++f) {
        auto n = FaceDirStep(MVFaceDir(f));
        // Up is +y on the side faces and +z on the top and bottom, as on the engine's cube
        // mesh; right = up x (-normal) in the engine's left-handed axes, so (right, up) is the
        // frame of a viewer looking at the face.
        std::array<int, 3> up = n[1] == 0 ? std::array<int, 3>{0, 1, 0} : std::array<int, 3>{0, 0, 1};
        faces[size_t(f)] = {n, Cross(up, {-n[0], -n[1], -n[2]}), up};
    }
    return faces;
}
constexpr std::array<CubeFaceAxes, kFaceDirCount> kFaces = MakeFaces();

// For face f and vertex k: the neighbourhood bits of the face's neighbour cell and of the
// corner's side1 (along right), side2 (along up) and diagonal cells.
struct CornerBits {
    uint8_t side1, side2, corner;
};
struct FaceBits {
    uint8_t neighbour;
    CornerBits corners[4];
};
constexpr std::array<FaceBits, kFaceDirCount> MakeFaceBits() {
    std::array<FaceBits, kFaceDirCount> out{};
    for (int f = 0; f < kFaceDirCount; ++f) {
        const auto& a = kFaces[size_t(f)];
        out[size_t(f)].neighbour = uint8_t(NeighbourBit(a.normal[0], a.normal[1], a.normal[2]));
        for (int k = 0; k < 4; ++k) {
            auto s = CubeCornerSigns(k);
            // Offsets start from the neighbour cell, so the samples lie in the layer just outside
            // the face. For normal +x, right is +z and up is +y; vertex 2 then reads (1, 0, 1),
            // (1, 1, 0) and (1, 1, 1), which are bits 23, 25 and 26.
            auto at = [&](int tr, int tu) {
                return uint8_t(NeighbourBit(a.normal[0] + tr * a.right[0] + tu * a.up[0],
                                            a.normal[1] + tr * a.right[1] + tu * a.up[1],
                                            a.normal[2] + tr * a.right[2] + tu * a.up[2]));
            };
            out[size_t(f)].corners[k] = {at(s[0], 0), at(0, s[1]), at(s[0], s[1])};
        }
    }
    return out;
}
constexpr std::array<FaceBits, kFaceDirCount> kFaceBits = MakeFaceBits();

}  // namespace

const std::array<CubeFaceAxes, kFaceDirCount>& CubeFaces() { return kFaces; }

uint32_t NeighbourMask(const VoxelGrid& grid, int x, int y, int z) {
    uint32_t mask = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz)
                if (grid.Get(x + dx, y + dy, z + dz) != 0) mask |= 1u << NeighbourBit(dx, dy, dz);
    return mask;
}

bool UsesLightCurve(const engine::Color& c) {
    float brightness = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    // Exactly 0.7f stays dark, while a NaN brightness counts as light because the comparison is
    // negated.
    return !(brightness <= 0.7f);
}

VoxelShade VoxelShade::Compute(uint32_t neighbours, const engine::Color& colour, const ShadeCurve& darkCurve,
                               const ShadeCurve& lightCurve) {
    const bool light = UsesLightCurve(colour);
    const ShadeCurve& curve = light ? lightCurve : darkCurve;
    // Layout: bits 0..47 hold two-bit levels, 48..53 the exposed faces, 54..56 the re-split face
    // and 57 the light curve flag. The accessors in the header and VoxelShadeBytes::Of read these
    // positions, so they must change together.
    uint64_t bits = light ? (uint64_t(1) << 57) : 0;
    int resplit = kNoResplit;
    for (int f = 0; f < kFaceDirCount; ++f) {
        const FaceBits& fb = kFaceBits[size_t(f)];
        if (neighbours & (1u << fb.neighbour)) continue;  // covered: keeps the colour's alpha
        bits |= uint64_t(1) << (48 + f);
        int level[4];
        for (int k = 0; k < 4; ++k) {
            const CornerBits& cb = fb.corners[k];
            int s1 = (neighbours >> cb.side1) & 1u;
            int s2 = (neighbours >> cb.side2) & 1u;
            int c = (neighbours >> cb.corner) & 1u;
            // With side1 and the corner cell filled the level is 3 - 1 - 0 - 1 = 1. Two filled
            // sides give 0 even if the corner cell is empty, where the subtraction alone would
            // give 1.
            level[k] = (s1 && s2) ? 0 : 3 - s1 - s2 - c;
            bits |= uint64_t(level[k]) << (2 * (f * 4 + k));
        }
        // Compares curve factors, not levels, so the same neighbours can split differently for
        // light and dark colours. With factors 0.4, 0.6, 0.8, 1.0, levels 3, 2, 3, 3 give 2.0
        // against 1.8 and re-split the face; a tie does not.
        if (resplit == kNoResplit &&
            curve[size_t(level[0])] + curve[size_t(level[2])] > curve[size_t(level[1])] + curve[size_t(level[3])])
            resplit = f;
    }
    // Written even when no face qualified, since 0 in this field would mean face 0.
    bits |= uint64_t(resplit) << 54;
    return VoxelShade(bits);
}

std::array<float, 24> VoxelShade::Alphas(const engine::Color& colour, const ShadeCurve& darkCurve,
                                         const ShadeCurve& lightCurve) const {
    std::array<float, 24> out{};
    for (int f = 0; f < kFaceDirCount; ++f)
        for (int k = 0; k < 4; ++k) out[size_t(f * 4 + k)] = Alpha(f, k, colour, darkCurve, lightCurve);
    return out;
}

std::array<uint8_t, 24> VoxelShade::AlphaBytes(const engine::Color& colour, const ShadeCurve& darkCurve,
                                               const ShadeCurve& lightCurve) const {
    // Must round as FactorByte in voxel_appearance.cpp does, or these bytes stop matching those of
    // VoxelShadeBytes::Of.
    auto byte = [](float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    const ShadeCurve& curve = LightCurve() ? lightCurve : darkCurve;
    const uint8_t levels[4] = {byte(curve[0]), byte(curve[1]), byte(curve[2]), byte(curve[3])};
    const uint8_t covered = byte(colour.a);
    std::array<uint8_t, 24> out{};
    for (int f = 0; f < kFaceDirCount; ++f)
        for (int k = 0; k < 4; ++k) out[size_t(f * 4 + k)] = Exposed(f) ? levels[Level(f, k)] : covered;
    return out;
}

}  // namespace kiln
