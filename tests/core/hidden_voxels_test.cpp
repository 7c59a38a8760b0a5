// Hidden-voxel removal, the enclosed-empty-cell check, colour counts and colour numbers.
#include <gtest/gtest.h>

#include "core/mv_importer.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "core/voxel_cube_mesh.h"

namespace kiln {
namespace {

class PrepareModel : public ::testing::Test {
protected:
    void SetUp() override { MVImporter::ResetCounts(); }
    // Writes the grid to .vox bytes and reads it back, as a model file would come in.
    static std::shared_ptr<MVMainChunk> Load(const VoxelGrid& g) {
        auto main = MVImporter::LoadVOXFromData(VoxWriter::FromGrid(g).ToBytes());
        EXPECT_TRUE(main);
        return main;
    }
    static int NonEmpty(const VoxelGrid& g) {
        int n = 0;
        for (uint8_t c : g.cells()) n += c != 0;
        return n;
    }
};

TEST_F(PrepareModel, SolidCubeDropsItsCentre) {
    auto main = Load(VoxShapes::SolidBox(3, 3, 3, 1));
    auto voxels = MVImporter::PrepareVoxels(*main);
    EXPECT_TRUE(MVImporter::isValid);
    EXPECT_EQ(voxels.size(), 26u);
    EXPECT_EQ((*main->voxelChunk.voxels)(1, 1, 1), 0);
    EXPECT_EQ(NonEmpty(*main->voxelChunk.voxels), 26);
    EXPECT_EQ((*MVImporter::colorCountArray)[0], 26);
    EXPECT_EQ(*MVImporter::usedPallate, (UsedPalette{0}));
    for (const auto& v : voxels) EXPECT_FALSE(v.voxel.x == 1 && v.voxel.y == 1 && v.voxel.z == 1);
}

TEST_F(PrepareModel, ShellAroundAnEmptyCellIsInvalidButStillLoads) {
    auto main = Load(VoxShapes::HollowBox(3, 3, 3, 2));
    auto voxels = MVImporter::PrepareVoxels(*main);
    EXPECT_FALSE(MVImporter::isValid);
    EXPECT_EQ(voxels.size(), 26u);
    EXPECT_EQ((*MVImporter::colorCountArray)[1], 26);

    // The next model resets the flag.
    MVImporter::ResetCounts();
    auto solid = Load(VoxShapes::SolidBox(3, 3, 3, 1));
    MVImporter::PrepareVoxels(*solid);
    EXPECT_TRUE(MVImporter::isValid);
}

TEST_F(PrepareModel, AllHiddenCellsAreFoundBeforeAnyIsEmptied) {
    // In a solid 5^3 block all 27 inner cells are enclosed in the file's grid. Emptying them one
    // by one while searching would leave most of them in place.
    auto main = Load(VoxShapes::SolidBox(5, 5, 5, 1));
    auto voxels = MVImporter::PrepareVoxels(*main);
    EXPECT_EQ(voxels.size(), 125u - 27u);
    EXPECT_EQ((*MVImporter::colorCountArray)[0], 98);
    for (int x = 1; x < 4; ++x)
        for (int y = 1; y < 4; ++y)
            for (int z = 1; z < 4; ++z) EXPECT_EQ((*main->voxelChunk.voxels)(x, y, z), 0);
    EXPECT_TRUE(MVImporter::isValid);
}

TEST_F(PrepareModel, CellsOnTheOuterLayerAreNeverHidden) {
    // A 2-thick slab has no interior; a long 3 x 3 x 6 bar hides its 4 inner cells only.
    auto slab = Load(VoxShapes::SolidBox(6, 2, 6, 1));
    EXPECT_EQ(MVImporter::PrepareVoxels(*slab).size(), 72u);
    MVImporter::ResetCounts();
    auto bar = Load(VoxShapes::SolidBox(3, 3, 6, 1));
    EXPECT_EQ(MVImporter::PrepareVoxels(*bar).size(), 54u - 4u);
    // An empty cell on the outer layer does not make a model invalid.
    MVImporter::ResetCounts();
    VoxelGrid open = VoxShapes::SolidBox(3, 3, 3, 1);
    open(1, 2, 1) = 0;
    auto main = Load(open);
    EXPECT_EQ(MVImporter::PrepareVoxels(*main).size(), 26u);
    EXPECT_TRUE(MVImporter::isValid);
}

TEST_F(PrepareModel, VoxelsComeInBuildOrderWithTheirColourIndex) {
    VoxelGrid g(2, 2, 2);
    g(1, 0, 0) = 3;
    g(0, 1, 1) = 1;
    g(0, 0, 1) = 200;
    auto main = Load(g);
    auto voxels = MVImporter::PrepareVoxels(*main);
    ASSERT_EQ(voxels.size(), 3u);
    EXPECT_EQ(voxels[0].voxel, MVVoxel(0, 0, 1, 199));
    EXPECT_EQ(voxels[1].voxel, MVVoxel(0, 1, 1, 0));
    EXPECT_EQ(voxels[2].voxel, MVVoxel(1, 0, 0, 2));
}

TEST_F(PrepareModel, ColourNumbersFollowTheAscendingUsedColours) {
    // Colour indices 200, 5 and 9 (file bytes 201, 6, 10) show the numbers 3, 1 and 2.
    VoxelGrid g(4, 1, 1);
    g(0, 0, 0) = 201;
    g(1, 0, 0) = 6;
    g(2, 0, 0) = 10;
    g(3, 0, 0) = 6;
    auto main = Load(g);
    MVImporter::PrepareVoxels(*main);
    EXPECT_EQ(*MVImporter::usedPallate, (UsedPalette{5, 9, 200}));
    EXPECT_EQ(MVImporter::ColorNumber(5), 1);
    EXPECT_EQ(MVImporter::ColorNumber(9), 2);
    EXPECT_EQ(MVImporter::ColorNumber(200), 3);
    EXPECT_EQ(MVImporter::ColorNumber(6), 0);
    EXPECT_EQ((*MVImporter::colorCountArray)[5], 2);
    EXPECT_EQ((*MVImporter::colorCountArray)[9], 1);
    EXPECT_EQ((*MVImporter::colorCountArray)[200], 1);
    int sum = 0;
    for (int n : *MVImporter::colorCountArray) sum += n;
    EXPECT_EQ(sum, 4);
}

TEST_F(PrepareModel, NumberCellsOfTheTexture) {
    // 8 x 8 cells of 0.125; number n at ((n mod 8), (n div 8)) cells.
    EXPECT_EQ(NumberCellOrigin(1), engine::Vector2(0.125f, 0.0f));
    EXPECT_EQ(NumberCellOrigin(7), engine::Vector2(0.875f, 0.0f));
    EXPECT_EQ(NumberCellOrigin(8), engine::Vector2(0.0f, 0.125f));
    EXPECT_EQ(NumberCellOrigin(63), engine::Vector2(0.875f, 0.875f));
    EXPECT_EQ(NumberCellOrigin(64), engine::Vector2(0.0f, 1.0f));  // past the last row
    // Every face of the cube spans exactly the cell.
    auto mesh = VoxelCubeMesh::Build(VoxelShade{}, engine::Color(1, 0, 0, 1), 10, 1.0f, MVImporter::AOcurve,
                                     MVImporter::AOcurve1);
    for (int f = 0; f < 6; ++f) {
        float umin = 9, umax = -9, vmin = 9, vmax = -9;
        for (int k = 0; k < 4; ++k) {
            auto uv = mesh.uv[size_t(f * 4 + k)];
            umin = std::min(umin, uv.x), umax = std::max(umax, uv.x);
            vmin = std::min(vmin, uv.y), vmax = std::max(vmax, uv.y);
            EXPECT_EQ(mesh.uv2[size_t(f * 4 + k)], engine::Vector2(0, 0));
        }
        EXPECT_FLOAT_EQ(umin, 0.25f);
        EXPECT_FLOAT_EQ(umax, 0.375f);
        EXPECT_FLOAT_EQ(vmin, 0.125f);
        EXPECT_FLOAT_EQ(vmax, 0.25f);
    }
}

TEST_F(PrepareModel, MengerSpongeCountsAndCleanShell) {
    for (int level = 1; level <= 3; ++level) {
        MVImporter::ResetCounts();
        VoxelGrid g = VoxShapes::MengerSponge(level);
        int side = level == 1 ? 3 : (level == 2 ? 9 : 27);
        ASSERT_EQ(g.sizeX(), side);
        int total = NonEmpty(g);
        EXPECT_EQ(total, level == 1 ? 20 : (level == 2 ? 400 : 8000));
        auto main = Load(g);
        auto voxels = MVImporter::PrepareVoxels(*main);
        const VoxelGrid& after = *main->voxelChunk.voxels;
        // Exactly the voxels enclosed in the file's grid are removed, and what is left is the
        // returned list and the counts.
        int removed = 0;
        for (int x = 0; x < side; ++x)
            for (int y = 0; y < side; ++y)
                for (int z = 0; z < side; ++z) {
                    const bool enclosed = x > 0 && y > 0 && z > 0 && x < side - 1 && y < side - 1 &&
                                          z < side - 1 && g(x + 1, y, z) && g(x - 1, y, z) && g(x, y + 1, z) &&
                                          g(x, y - 1, z) && g(x, y, z + 1) && g(x, y, z - 1);
                    if (g(x, y, z) && enclosed) {
                        ++removed;
                        ASSERT_EQ(after(x, y, z), 0);
                    } else {
                        ASSERT_EQ(after(x, y, z), g(x, y, z));
                    }
                }
        EXPECT_EQ(int(voxels.size()), total - removed);
        EXPECT_EQ(NonEmpty(after), int(voxels.size()));
        int counted = 0;
        for (int n : *MVImporter::colorCountArray) counted += n;
        EXPECT_EQ(counted, int(voxels.size()));
        EXPECT_TRUE(MVImporter::isValid);
    }
}

}  // namespace
}  // namespace kiln
