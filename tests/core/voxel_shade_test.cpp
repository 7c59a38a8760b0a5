// Corner shading, the re-split face and the cube mesh of a voxel.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/mv_importer.h"
#include "core/voxel_cube_mesh.h"

namespace kiln {
namespace {

// Expected factors are read through references to the importer's own curves, so a changed curve
// entry moves the expectation with it. The top entry of the dark curve is the exception:
// LoneVoxelIsFullyLit compares it with the literal 1.0, so it has to stay 1.
const ShadeCurve& Dark() { return MVImporter::AOcurve; }
const ShadeCurve& Light() { return MVImporter::AOcurve1; }

// The centre bit is set first, since the mask describes the surroundings of an existing voxel.
// Offsets are relative to that voxel, each component in -1..1, and repeating one changes nothing
// because the bits are ORed.
uint32_t Cells(std::initializer_list<std::array<int, 3>> offsets) {
    uint32_t m = 1u << NeighbourBit(0, 0, 0);
    for (const auto& o : offsets) m |= 1u << NeighbourBit(o[0], o[1], o[2]);
    return m;
}

// Turns a vertex coordinate into a step of -1 or +1 towards its corner. Zero maps to 0, but a
// vertex that has passed the half-size check has no zero coordinate.
int Sign(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The shading rule worked out from the mesh's own geometry: each vertex's position names the
// corner, the face's normal names the neighbour cell.
void CheckAgainstGeometry(uint32_t mask, const engine::Color& colour, float size) {
    VoxelShade shade = VoxelShade::Compute(mask, colour, Dark(), Light());
    VoxelCubeMesh mesh = VoxelCubeMesh::Build(shade, colour, 5, size, Dark(), Light());
    // The weighting is spelled out instead of calling UsesLightCurve, so the two can disagree and
    // fail the test. Exactly 0.7 still takes the dark curve. For {0.1, 0.1, 0.9} the sum is 0.0299
    // + 0.0587 + 0.1026 = 0.1912, dark; for {0.95, 0.9, 0.8} it is about 0.904, light.
    const float brightness = 0.299f * colour.r + 0.587f * colour.g + 0.114f * colour.b;
    const ShadeCurve& curve = brightness <= 0.7f ? Dark() : Light();
    auto occupied = [&](int dx, int dy, int dz) { return ((mask >> NeighbourBit(dx, dy, dz)) & 1u) != 0; };

    // Stays -1 until a face with a brighter b, b+2 diagonal turns up, and is then left alone, so
    // it ends as the lowest such face index.
    int expectedResplit = -1;
    for (int f = 0; f < 6; ++f) {
        // The same unit step serves twice: as the face's outward normal and as the offset of the
        // cell that would cover the face.
        const auto n = FaceDirStep(MVFaceDir(f));
        float alpha[4];
        engine::Vector3 centre{0, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const size_t i = size_t(f * 4 + k);
            const engine::Vector3 p = mesh.vertices[i];
            centre += p / 4.0f;
            for (int a = 0; a < 3; ++a) ASSERT_FLOAT_EQ(std::fabs(p[a]), 0.5f * size);
            // The projection on the normal puts the vertex in the plane of face f. Together with
            // the half-size check on each axis this makes it one of that face's corners; for size
            // 2.5 the coordinates are 1.25 or -1.25.
            ASSERT_FLOAT_EQ(p.x * float(n[0]) + p.y * float(n[1]) + p.z * float(n[2]), 0.5f * size);
            ASSERT_EQ(mesh.normals[i], engine::Vector3(float(n[0]), float(n[1]), float(n[2]))) << f;
            ASSERT_EQ(mesh.colors[i].r, colour.r);
            ASSERT_EQ(mesh.colors[i].g, colour.g);
            ASSERT_EQ(mesh.colors[i].b, colour.b);
            int c[3] = {Sign(p.x), Sign(p.y), Sign(p.z)};
            // A covered face keeps the colour's own alpha, while an exposed one takes its value
            // from the curve and ignores that alpha. The test colour with alpha 0.5 tells the two
            // apart.
            float expected = colour.a;
            if (!occupied(n[0], n[1], n[2])) {
                int t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0};
                // Collects the two axes lying in the face. For normal (1, 0, 0) and a corner at
                // (+, -, +) they are 1 and 2, so t1 is (0, -1, 0) and t2 is (0, 0, 1). The cells
                // looked at are then (1, -1, 0), (1, 0, 1) and the diagonal (1, -1, 1).
                int axes[2], na = 0;
                for (int a = 0; a < 3; ++a)
                    if (n[a] == 0) axes[na++] = a;
                t1[axes[0]] = c[axes[0]];
                t2[axes[1]] = c[axes[1]];
                int s1 = occupied(n[0] + t1[0], n[1] + t1[1], n[2] + t1[2]);
                int s2 = occupied(n[0] + t2[0], n[1] + t2[1], n[2] + t2[2]);
                int co = occupied(n[0] + t1[0] + t2[0], n[1] + t1[1] + t2[1], n[2] + t1[2] + t2[2]);
                // Each occupied cell takes one level off, except that two occupied sides give 0
                // whatever the diagonal holds. One side plus the diagonal gives 3 - 1 - 0 - 1 = 1;
                // both sides with an empty diagonal would come to 1 by the sum, but count as 0.
                int level = (s1 && s2) ? 0 : 3 - s1 - s2 - co;
                expected = curve[size_t(level)];
            }
            alpha[k] = mesh.colors[i].a;
            ASSERT_EQ(alpha[k], expected) << "face " << f << " vertex " << k << " mask " << mask;
        }
        // b and b+2 are opposite corners: the quad is walked round, not zig-zag.
        const engine::Vector3 d = mesh.vertices[size_t(f * 4)] + mesh.vertices[size_t(f * 4 + 2)];
        // With sizes 1 and 2.5 the quarters and halves of the coordinates are exact in float, so
        // rounding does not disturb the comparison.
        ASSERT_EQ(d / 2.0f, centre);
        // The comparison is strict, so a tie keeps the usual split. A covered face has four equal
        // alphas and therefore can't be chosen.
        if (expectedResplit < 0 && alpha[0] + alpha[2] > alpha[1] + alpha[3]) expectedResplit = f;
    }
    for (int f = 0; f < 6; ++f) {
        const int b = f * 4;
        std::array<int, 6> t;
        std::copy(mesh.triangles.begin() + f * 6, mesh.triangles.begin() + f * 6 + 6, t.begin());
        // The usual pair of triangles shares the edge b+1, b+3; the re-split pair shares b, b+2.
        // The shared edge thus runs along the brighter diagonal of the chosen face.
        if (f == expectedResplit)
            ASSERT_EQ(t, (std::array<int, 6>{b + 3, b + 2, b, b + 2, b + 1, b})) << mask;
        else
            ASSERT_EQ(t, (std::array<int, 6>{b + 3, b + 1, b, b + 3, b + 2, b + 1})) << mask;
        // Both triangles face outwards.
        for (int j = 0; j < 6; j += 3) {
            const auto& p0 = mesh.vertices[size_t(t[size_t(j)])];
            const auto& p1 = mesh.vertices[size_t(t[size_t(j + 1)])];
            const auto& p2 = mesh.vertices[size_t(t[size_t(j + 2)])];
            const auto n = FaceDirStep(MVFaceDir(f));
            // The cross product follows the winding p0, p1, p2, so swapping two indices of a
            // triangle flips its sign and fails here, even if the same three corners are used.
            ASSERT_GT(engine::Vector3::Dot(engine::Vector3::Cross(p1 - p0, p2 - p0),
                                           engine::Vector3(float(n[0]), float(n[1]), float(n[2]))),
                      0.0f);
        }
    }
    // The local -1 is translated to the class's own marker for no re-split before comparing.
    EXPECT_EQ(shade.ResplitFace(), expectedResplit < 0 ? VoxelShade::kNoResplit : expectedResplit);
}

TEST(VoxelShade, MatchesTheRuleWorkedOutFromTheMeshGeometry) {
    // The fixed seed makes a failing mask come up again at the same trial.
    std::mt19937 rng(3);
    const engine::Color colours[] = {{0.2f, 0.3f, 0.25f, 1.0f}, {0.95f, 0.9f, 0.8f, 1.0f}, {0.1f, 0.1f, 0.9f, 0.5f}};
    for (int trial = 0; trial < 3000; ++trial) {
        // Sparse and dense neighbourhoods alike.
        uint32_t mask = 0;
        // Density 0 sets no neighbour, 1 and 2 set about a quarter and a half of them, and 3 sets
        // them all, because the added one makes the limit 4 and rng() % 4 is below that in any
        // case. The lone and the fully enclosed voxel are thus both covered.
        const uint32_t density = rng() % 4;
        for (int b = 0; b < 27; ++b)
            if (rng() % 4 < density + (density == 3)) mask |= 1u << b;
        // Set after the random fill, which can leave the centre bit clear.
        mask |= 1u << NeighbourBit(0, 0, 0);
        // Cycles of three colours and two sizes meet in all six combinations, once per six trials.
        CheckAgainstGeometry(mask, colours[trial % 3], trial % 2 ? 1.0f : 2.5f);
        // A failed ASSERT leaves only the helper it stands in, so the loop has to stop by itself;
        // otherwise one fault would be reported for thousands of masks.
        if (HasFailure()) return;
    }
}

TEST(VoxelShade, AlphaBytesRoundTheFactors) {
    std::mt19937 rng(9);
    const engine::Color colours[] = {{0.2f, 0.2f, 0.2f, 0.5f}, {0.9f, 0.9f, 0.9f, 1.0f}};
    for (int trial = 0; trial < 200; ++trial) {
        // Keeps the low 27 bits, one for each cell of the 3 x 3 x 3 block, and forces the centre.
        const uint32_t mask = (rng() & 0x7FFFFFFu) | (1u << NeighbourBit(0, 0, 0));
        const engine::Color& c = colours[trial % 2];
        VoxelShade s = VoxelShade::Compute(mask, c, Dark(), Light());
        auto f = s.Alphas(c, Dark(), Light());
        auto b = s.AlphaBytes(c, Dark(), Light());
        // Covered faces of the first colour show why rounding matters: 0.5 * 255 = 127.5 becomes
        // 128, where truncation would give 127.
        for (size_t k = 0; k < 24; ++k) ASSERT_EQ(b[k], uint8_t(std::lround(f[k] * 255.0f))) << k;
    }
}

TEST(VoxelShade, LoneVoxelIsFullyLit) {
    engine::Color dark(0.2f, 0.2f, 0.2f, 1.0f);
    // With no neighbours each corner has level 3 - 0 - 0 - 0 = 3. The diagonals of a face then
    // tie, so no face is re-split.
    VoxelShade s = VoxelShade::Compute(Cells({}), dark, Dark(), Light());
    auto alphas = s.Alphas(dark, Dark(), Light());
    for (float a : alphas) EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(s.ResplitFace(), VoxelShade::kNoResplit);
    for (int f = 0; f < 6; ++f) EXPECT_TRUE(s.Exposed(f));
}

TEST(VoxelShade, VoxelOnAFloorDarkensItsLowerSideCorners) {
    // A voxel standing on a 3 x 3 floor: the side faces' lower corners see the floor cell
    // below the neighbour (side) and below the diagonal (corner): level 3 - 0 - 1 - 1 = 1.
    uint32_t floor = Cells({{-1, -1, -1}, {-1, -1, 0}, {-1, -1, 1}, {0, -1, -1}, {0, -1, 0}, {0, -1, 1},
                            {1, -1, -1}, {1, -1, 0}, {1, -1, 1}});
    engine::Color dark(0.3f, 0.1f, 0.1f, 1.0f);
    engine::Color light(0.9f, 0.95f, 0.9f, 1.0f);
    for (const auto& [colour, curve] : {std::pair{dark, Dark()}, std::pair{light, Light()}}) {
        VoxelShade s = VoxelShade::Compute(floor, colour, Dark(), Light());
        VoxelCubeMesh m = VoxelCubeMesh::Build(s, colour, 1, 1.0f, Dark(), Light());
        // Vertices come in blocks of four per face, so i / 4 is the face index.
        for (int i = 0; i < 24; ++i) {
            const engine::Vector3 p = m.vertices[size_t(i)];
            const int f = i / 4;
            if (f == int(MVFaceDir::YNeg)) {
                EXPECT_EQ(m.colors[size_t(i)].a, colour.a);  // on the floor: covered
            } else if (f == int(MVFaceDir::YPos)) {
                EXPECT_EQ(m.colors[size_t(i)].a, curve[3]);
            } else {
                // The upper corners of a side face look at cells level with the voxel or above it,
                // which are empty here, so they stay at level 3.
                EXPECT_EQ(m.colors[size_t(i)].a, p.y < 0 ? curve[1] : curve[3]) << i;
            }
        }
        EXPECT_FALSE(s.Exposed(int(MVFaceDir::YNeg)));
        EXPECT_EQ(s.ResplitFace(), VoxelShade::kNoResplit);  // each side face is shaded evenly along a diagonal
    }
}

TEST(VoxelShade, BothEdgeCellsMakeACornerDarkest) {
    // Neighbours at +x+y and +x+z around the +x face: its corner toward +y+z has both edge
    // cells occupied and gets level 0, whatever the diagonal holds.
    uint32_t mask = Cells({{1, 1, 0}, {1, 0, 1}});
    engine::Color c(0.1f, 0.2f, 0.3f, 1.0f);
    VoxelCubeMesh m = VoxelCubeMesh::Build(VoxelShade::Compute(mask, c, Dark(), Light()), c, 1, 1.0f, Dark(), Light());
    int darkest = 0;
    for (int k = 0; k < 4; ++k) {
        const auto p = m.vertices[size_t(int(MVFaceDir::XPos) * 4 + k)];
        if (p.y > 0 && p.z > 0) {
            // Index k carries no face offset, unlike the vertex above, so the two match only while
            // XPos is face 0. The diagonal cell (1, 1, 1) is empty in this mask: the 0 comes from
            // the two sides alone.
            EXPECT_EQ(m.colors[size_t(k)].a, Dark()[0]);
            ++darkest;
        }
    }
    // Guards the loop against passing without having met the corner.
    EXPECT_EQ(darkest, 1);
}

TEST(VoxelShade, OnlyTheFirstUnevenFaceIsResplit) {
    // One voxel diagonal to the +x face's neighbour, below and toward +z: it darkens one corner
    // of the +x face (face 0) and one of the bottom face (face 3). Only face 0 is re-split.
    uint32_t mask = Cells({{1, -1, 1}});
    engine::Color c(0.2f, 0.2f, 0.2f, 1.0f);
    VoxelShade s = VoxelShade::Compute(mask, c, Dark(), Light());
    VoxelCubeMesh m = VoxelCubeMesh::Build(s, c, 1, 1.0f, Dark(), Light());
    // The cell is only a diagonal for this corner, so the level is 3 - 0 - 0 - 1 = 2, and the
    // other three corners stay at 3.
    int dimmed = 0;
    for (int k = 0; k < 4; ++k) dimmed += m.colors[size_t(k)].a < 1.0f;
    EXPECT_EQ(dimmed, 1);
    // Whichever diagonal the dim corner lies on decides; here the face's corner toward (-y, +z)
    // is b+1 or b+3 by the vertex layout, which makes b, b+2 the brighter pair.
    const int dimK = [&] {
        for (int k = 0; k < 4; ++k)
            if (m.colors[size_t(k)].a < 1.0f) return k;
        // Reached when no corner is dim; the assertion below then fails on -1.
        return -1;
    }();
    ASSERT_TRUE(dimK == 1 || dimK == 3);
    EXPECT_EQ(s.ResplitFace(), 0);
    // With b = 0 this is the re-split order: the shared edge joins vertices 0 and 2, both at level
    // 3, while the other diagonal holds the dim corner and has the smaller sum.
    EXPECT_EQ((std::array<int, 6>{m.triangles[0], m.triangles[1], m.triangles[2], m.triangles[3], m.triangles[4],
                                  m.triangles[5]}),
              (std::array<int, 6>{3, 2, 0, 2, 1, 0}));
    int dimmedBottom = 0;
    for (int k = 0; k < 4; ++k) dimmedBottom += m.colors[size_t(int(MVFaceDir::YNeg) * 4 + k)].a < 1.0f;
    EXPECT_EQ(dimmedBottom, 1);
    // The first triangle is enough to tell the splits apart, since its middle index is b+1 in the
    // usual one and b+2 in the other. The +z face also has a dim corner from the same cell and
    // must keep the usual split too.
    for (int f = 1; f < 6; ++f) {
        const int b = f * 4;
        EXPECT_EQ(m.triangles[size_t(f * 6)], b + 3);
        EXPECT_EQ(m.triangles[size_t(f * 6 + 1)], b + 1);
        EXPECT_EQ(m.triangles[size_t(f * 6 + 2)], b);
    }
}

TEST(VoxelShade, BrightnessPicksTheCurve) {
    EXPECT_FALSE(UsesLightCurve({0.0f, 1.0f, 0.0f, 1.0f}));  // 0.587
    EXPECT_TRUE(UsesLightCurve({1.0f, 1.0f, 0.0f, 1.0f}));   // 0.886
    // The weights add up to 1, so the brightness of a grey is its own level: 0.5 falls below the
    // 0.7 limit and 0.75 above it.
    EXPECT_FALSE(UsesLightCurve({0.5f, 0.5f, 0.5f, 1.0f}));
    EXPECT_TRUE(UsesLightCurve({0.75f, 0.75f, 0.75f, 1.0f}));
    // A dimmed corner shows the curve of its colour.
    uint32_t mask = Cells({{1, -1, 1}});
    for (engine::Color c : {engine::Color(0, 1, 0, 1), engine::Color(1, 1, 0, 1)}) {
        VoxelShade s = VoxelShade::Compute(mask, c, Dark(), Light());
        auto a = s.Alphas(c, Dark(), Light());
        // No face is covered by this mask, so the factors come from levels 3 and 2 of the curve,
        // and the lowest is the entry for 2.
        float lowest = *std::min_element(a.begin(), a.end());
        EXPECT_EQ(lowest, (UsesLightCurve(c) ? Light() : Dark())[2]);
    }
}

TEST(VoxelShade, TheGridWalkAgreesWithPerCellNeighbourhoods) {
    // ShadeVoxels reads neighbours from a padded copy; NeighbourMask reads the grid with bounds.
    std::mt19937 rng(5);
    Palette palette;
    // The entries spread over both curves: entry 0 has brightness 0.057, entry 5 about 0.249 +
    // 0.587 + 0.057 = 0.893.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = engine::Color(float(i % 7) / 6.0f, float(i % 3) / 2.0f, 0.5f, 1.0f);
    for (int trial = 0; trial < 20; ++trial) {
        // Sides run from 1 to 7. With a side of 1 both neighbours along that axis lie outside the
        // grid, which is where a padded copy and a bounds check could differ.
        VoxelGrid g(1 + int(rng() % 7), 1 + int(rng() % 7), 1 + int(rng() % 7));
        for (size_t i = 0; i < g.size(); ++i)
            if (rng() % 3) g.data()[i] = uint8_t(1 + rng() % 20);
        auto voxels = MVImporter::ShadeVoxels(g, palette);
        size_t n = 0;
        // The loop order matters: results are matched by the running index n, so ShadeVoxels has
        // to list voxels with x outermost and z innermost.
        for (int x = 0; x < g.sizeX(); ++x)
            for (int y = 0; y < g.sizeY(); ++y)
                for (int z = 0; z < g.sizeZ(); ++z) {
                    if (!g(x, y, z)) continue;
                    ASSERT_LT(n, voxels.size());
                    const auto& v = voxels[n++];
                    // A cell holds 0 for empty and otherwise the palette index plus one, hence the
                    // - 1 here and in the palette lookup below.
                    ASSERT_EQ(v.voxel, MVVoxel(uint8_t(x), uint8_t(y), uint8_t(z), uint8_t(g(x, y, z) - 1)));
                    ASSERT_EQ(v.shade, VoxelShade::Compute(NeighbourMask(g, x, y, z), palette[g(x, y, z) - 1u], Dark(), Light()));
                }
        // Catches surplus voxels at the end of the list, which the walk itself would not notice.
        ASSERT_EQ(n, voxels.size());
    }
}

}  // namespace
}  // namespace kiln
