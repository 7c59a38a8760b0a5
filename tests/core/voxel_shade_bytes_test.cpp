// The importer's table of shading bytes gives every voxel the bytes VoxelShade::AlphaBytes gives,
// and so does the corner shading an instanced voxel keeps (CornerOf).
#include <gtest/gtest.h>

#include <random>

#include "core/mv_importer.h"
#include "core/voxel_appearance.h"
#include "core/voxel_shade.h"

namespace kiln {
namespace {

TEST(VoxelShadeBytes, EqualAlphaBytesForEveryNeighbourhoodAndCurve) {
    const ShadeCurve dark = MVImporter::AOcurve, light = MVImporter::AOcurve1;
    const ShadeCurve odd = {0.0f, 0.333f, 0.5f, 1.2f};  // rounding and clamping at both ends
    const engine::Color colours[] = {{0.1f, 0.2f, 0.3f, 1.0f}, {0.95f, 0.9f, 0.92f, 1.0f}, {0.5f, 0.9f, 0.9f, 0.4f}};
    std::mt19937 rng(7);
    for (const ShadeCurve* curves : {&dark, &odd}) {
        const ShadeCurve& d = curves[0];
        const ShadeCurve& l = curves == &dark ? light : odd;
        const VoxelShadeBytes table(d, l);
        for (int i = 0; i < 20000; ++i) {
            // every face-neighbour pattern, with random edge and corner cells
            uint32_t mask = (rng() & ((1u << 27) - 1)) | (1u << NeighbourBit(0, 0, 0));
            if (i < 64) {
                mask = 1u << NeighbourBit(0, 0, 0);
                const int faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
                for (int f = 0; f < 6; ++f)
                    if (i & (1 << f)) mask |= 1u << NeighbourBit(faces[f][0], faces[f][1], faces[f][2]);
            }
            for (const engine::Color& c : colours) {
                const VoxelShade s = VoxelShade::Compute(mask, c, d, l);
                ASSERT_EQ(table.Of(s, c), s.AlphaBytes(c, d, l)) << "mask " << mask;
                ASSERT_EQ(table.CornerOf(s, c).Bytes(), s.AlphaBytes(c, d, l)) << "instanced, mask " << mask;
            }
        }
    }
}

}  // namespace
}  // namespace kiln
