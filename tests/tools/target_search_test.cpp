// The tool searches on hand-made models: cost types, wave cutting, the bomb's box and disc,
// clipping at the grid border, the bucket, paint-all, and the index keeping up with painting.
#include <gtest/gtest.h>

#include <set>

#include "core/mv_importer.h"
#include "core/vox_shapes.h"
#include "tests/tools/search_support.h"
#include "tools/target_search_index.h"

namespace kiln::testing {
namespace {

using engine::Vector3;

class TargetSearch : public ::testing::Test {
protected:
    void SetUp() override { VoxelPaintTool::Invalidate(); }
    void TearDown() override { VoxelPaintTool::Invalidate(); }
};

// A picture of w x h cells all of grey key `key`.
VoxelGrid FullPicture(int w, int h, uint8_t key) { return VoxShapes::SolidBox(w, h, 1, key); }

TEST(DistanceCost, TypesAndTruncation) {
    struct Case {
        Vector3 destination, source;
        int costType;
        int expected;
    };
    const Case cases[] = {
        {{3, 5, 9}, {1, 2, 0}, 0, 3},     // |dy|; z never counts
        {{3, 5, 9}, {1, 2, 0}, 1, 5},     // |dx| + |dy|
        {{3, 5, 9}, {1, 2, 0}, 2, 13},    // dx² + dy²
        {{1, 2, 0}, {3, 5, 9}, 1, 5},     // negative differences
        {{3, 5, 9}, {1, 2, 0}, 3, 3},     // unknown types behave like 0
        {{3, 5, 9}, {1, 2, 0}, -1, 3},
        {{0.5f, 0, 0}, {0, 1.5f, 0}, 0, 1},  // 1.5 truncated
        {{0.5f, 0, 0}, {0, 1.5f, 0}, 2, 2},  // 0.25 + 2.25 = 2.5 truncated
        {{0, 0, 0}, {0, 0, 40}, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoxelPaintTool::GetDistanceCost(c.destination, c.source, c.costType), c.expected)
            << c.destination << " from " << c.source << " type " << c.costType;
}

TEST(WaveCutting, NewWaveWhenTheCostDiffersFromTheFirstOfTheLastWave) {
    const std::vector<Vector3> sorted = {{0, 0, 0}, {5, 0, 3}, {0, 1, 0}, {2, -1, 0}, {0, 3, 0}};
    const VoxelWaveList waves = VoxelPaintTool::CutIntoWaves(sorted, {0, 0, 0}, 0);
    ASSERT_EQ(waves.size(), 3u);
    EXPECT_EQ(waves[0], (VoxelWave{{0, 0, 0}, {5, 0, 3}}));
    EXPECT_EQ(waves[1], (VoxelWave{{0, 1, 0}, {2, -1, 0}}));
    EXPECT_EQ(waves[2], (VoxelWave{{0, 3, 0}}));
    EXPECT_TRUE(VoxelPaintTool::CutIntoWaves({}, {0, 0, 0}, 0).empty());
}

TEST_F(TargetSearch, BombOnAVoxelModelPaintsLayersOutwardsFromTheTappedY) {
    PaintState s(VoxShapes::SolidBox(11, 11, 11, 3), false);
    // The box of diameter 9 is +-4 on each axis: 9 layers of 81, the own layer first, then
    // the layers at +d and -d together.
    VoxelWaveList waves = s.Bomb(5, 5, 5, 9, VoxelPaintTool::kCostLayers);
    ASSERT_EQ(waves.size(), 5u);
    EXPECT_EQ(WaveCosts(waves, {5, 5, 5}, 0), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(waves[0].size(), 81u);
    for (size_t i = 1; i < 5; ++i) EXPECT_EQ(waves[i].size(), 162u) << i;
    for (const Vector3& p : waves[0]) EXPECT_EQ(p.y, 5.0f);
    std::set<float> xs, zs;
    for (const Vector3& p : waves[0]) xs.insert(p.x), zs.insert(p.z);
    EXPECT_EQ(xs, (std::set<float>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(zs, xs);

    // Painted voxels drop out; a distance with nothing left adds no wave.
    for (int x = 0; x < 11; ++x)
        for (int z = 0; z < 11; ++z) s.Paint(x, 4, z), s.Paint(x, 6, z);
    s.Paint(5, 5, 5);
    waves = s.Bomb(5, 5, 5, 9, VoxelPaintTool::kCostLayers);
    EXPECT_EQ(WaveCosts(waves, {5, 5, 5}, 0), (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(waves[0].size(), 80u);
}

TEST_F(TargetSearch, BombIsClippedAtTheGridBorder) {
    struct Case {
        int x, y, z, diameter;
        size_t voxels;
    };
    const Case cases[] = {
        {0, 0, 0, 9, 5 * 5 * 5},      // corner: [0, 4] on each axis
        {10, 10, 10, 9, 5 * 5 * 5},   // far corner: [6, 10]
        {0, 5, 10, 9, 5 * 9 * 5},
        {5, 5, 5, 30, 11 * 11 * 11},  // larger than the grid: the whole grid
        {5, 5, 5, 1, 1},              // half 0: the tapped voxel alone
        {5, 5, 5, 0, 1},
        {5, 5, 5, -2, 0},             // half -1: an empty box
    };
    PaintState s(VoxShapes::SolidBox(11, 11, 11, 1), false);
    for (const Case& c : cases)
        EXPECT_EQ(TotalVoxels(s.Bomb(c.x, c.y, c.z, c.diameter, 0)), c.voxels)
            << "(" << c.x << ", " << c.y << ", " << c.z << ") D " << c.diameter;

    // A picture's bomb at a corner keeps the quarter disc inside the grid.
    PaintState p(FullPicture(12, 12, 7), true);
    EXPECT_EQ(TotalVoxels(p.Bomb(0, 0, 0, 10, VoxelPaintTool::kCostSquaredDistance)), 26u);
    EXPECT_EQ(TotalVoxels(p.Bomb(11, 11, 0, 10, VoxelPaintTool::kCostSquaredDistance)), 26u);
}

TEST_F(TargetSearch, BombOnAPictureIsADiscInRingsOfEqualSquaredDistance) {
    PaintState s(FullPicture(12, 12, 7), true);
    const VoxelWaveList waves = s.Bomb(0, 0, 0, 10, VoxelPaintTool::kCostSquaredDistance);
    std::set<std::pair<int, int>> listed;
    for (const VoxelWave& w : waves)
        for (const Vector3& p : w) listed.insert({int(p.x), int(p.y)});
    std::set<std::pair<int, int>> expected;
    for (int x = 0; x <= 5; ++x)
        for (int y = 0; y <= 5; ++y)
            if (x * x + y * y <= 25) expected.insert({x, y});
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(listed.count({3, 4}) && listed.count({5, 0}));
    EXPECT_FALSE(listed.count({4, 4}) || listed.count({5, 1}));
    EXPECT_EQ(WaveCosts(waves, {0, 0, 0}, 2), (std::vector<int>{0, 1, 2, 4, 5, 8, 9, 10, 13, 16, 17, 18, 20, 25}));

    // In the middle the disc of diameter 10 holds the 81 cells within distance 5; an odd
    // diameter 9 keeps distance 4.5 (69 cells).
    EXPECT_EQ(TotalVoxels(s.Bomb(6, 6, 0, 10, 2)), 81u);
    EXPECT_EQ(TotalVoxels(s.Bomb(6, 6, 0, 9, 2)), 69u);
}

TEST_F(TargetSearch, BucketOnAPictureSpreadsInDiamonds) {
    VoxelGrid g = FullPicture(9, 9, 3);
    g(0, 0, 0) = 9;  // another colour
    g(8, 4, 0) = 0;  // no cell
    PaintState s(std::move(g), true);
    const VoxelWaveList waves = s.Bucket(4, 4, 0, VoxelPaintTool::kCostCityBlock);
    EXPECT_EQ(WaveCosts(waves, {4, 4, 0}, 1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    std::vector<size_t> sizes;
    for (const VoxelWave& w : waves) sizes.push_back(w.size());
    // Diamonds of 1, 4, 8, 12, 16, 16, 12, 8, 4 cells inside the 9 x 9 picture, less the empty
    // cell at distance 4 and the other colour at distance 8.
    EXPECT_EQ(sizes, (std::vector<size_t>{1, 4, 8, 12, 15, 16, 12, 8, 3}));
    EXPECT_EQ(waves[0], (VoxelWave{{4, 4, 0}}));
}

TEST_F(TargetSearch, BucketReachesVoxelsOfItsColourHiddenInsideTheModel) {
    // A hollow 5 x 5 x 5 shell of colour byte 2 around a voxel of the same colour and one of
    // another colour. Neither inner voxel is enclosed, so both stay in the model although no
    // ray from outside reaches them.
    VoxelGrid g = VoxShapes::HollowBox(5, 5, 5, 2);
    g(2, 2, 2) = 2;
    g(2, 1, 2) = 5;
    ASSERT_TRUE(MVImporter::RemoveHiddenVoxels(g));
    PaintState s(std::move(g), false);
    const VoxelWaveList waves = s.Bucket(0, 0, 0, VoxelPaintTool::kCostLayers);
    EXPECT_EQ(TotalVoxels(waves), 98u + 1u);
    bool inner = false;
    for (const VoxelWave& w : waves)
        for (const Vector3& p : w) {
            inner = inner || p == Vector3{2, 2, 2};
            EXPECT_FALSE(p == (Vector3{2, 1, 2}));
        }
    EXPECT_TRUE(inner);

    // Enclosed voxels are no part of the model: a solid 3 x 3 x 3 cube has 26 to paint.
    VoxelGrid solid = VoxShapes::SolidBox(3, 3, 3, 4);
    MVImporter::RemoveHiddenVoxels(solid);
    PaintState c(std::move(solid), false);
    EXPECT_EQ(TotalVoxels(c.Bucket(0, 0, 0, 0)), 26u);
}

TEST_F(TargetSearch, BucketOfAColourNoCellCanHoldFindsNothing) {
    // Voxel model: colour index 255 would be cell 256. Picture: colour index 0 is the empty cell.
    PaintState m(VoxShapes::SolidBox(2, 2, 2, 255), false);
    EXPECT_EQ(TotalVoxels(m.Bucket(0, 0, 0, 0)), 8u);  // cell 255 is colour 254
    EXPECT_TRUE(VoxelPaintTool::GetSortedUnpaintedVoxelListByDistColor(MVVoxel(0, 0, 0, 255), m.grid, m.model, 0, false)
                    .empty());
    VoxelGrid g(3, 3, 1);
    g(1, 1, 0) = 4;
    PaintState p(std::move(g), true);
    EXPECT_TRUE(VoxelPaintTool::GetSortedUnpaintedVoxelListByDistColor(MVVoxel(0, 0, 0, 0), p.grid, p.model, 1, true)
                    .empty());
}

TEST_F(TargetSearch, PaintAllStartsAtTheFirstUnpaintedVoxelAndListsOnlyWhatIsLeft) {
    VoxelGrid g(4, 6, 4);
    g(0, 0, 0) = 1;  // painted below
    g(1, 0, 2) = 2;
    g(3, 0, 1) = 1;
    g(2, 5, 3) = 3;
    PaintState s(std::move(g), false);
    s.Paint(0, 0, 0);
    VoxelWaveList waves = s.PaintAll(VoxelPaintTool::kCostLayers);
    EXPECT_EQ(AsSets(waves), (std::vector<CellWave>{{{1, 0, 2}, {3, 0, 1}}, {{2, 5, 3}}}));
    EXPECT_EQ(VoxelPaintTool::targetVoxel, MVVoxel(1, 0, 2, 1));

    // Picture: diamonds from the first unpainted cell in grid order (x, then y).
    VoxelGrid pic(5, 5, 1);
    pic(1, 3, 0) = 8;
    pic(1, 4, 0) = 8;
    pic(2, 2, 0) = 9;
    pic(4, 0, 0) = 9;
    PaintState p(std::move(pic), true);
    waves = p.PaintAll(VoxelPaintTool::kCostCityBlock);
    EXPECT_EQ(VoxelPaintTool::targetVoxel, MVVoxel(1, 3, 0, 8));
    EXPECT_EQ(AsSets(waves), (std::vector<CellWave>{{{1, 3, 0}}, {{1, 4, 0}}, {{2, 2, 0}}, {{4, 0, 0}}}));

    // A finished model lists nothing and leaves the centre alone.
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 5; ++y)
            if ((*p.grid)(x, y, 0)) p.Paint(x, y, 0);
    EXPECT_TRUE(p.PaintAll(1).empty());
    EXPECT_EQ(VoxelPaintTool::targetVoxel, MVVoxel(1, 3, 0, 8));
}

TEST_F(TargetSearch, WavesFollowPaintingWithoutRescanningTheGrid) {
    PaintState s(VoxShapes::MengerSponge(2), false);
    const TargetSearchIndex& index = VoxelPaintTool::Index();
    const size_t total = TotalVoxels(s.PaintAll(0));
    EXPECT_EQ(total, 400u);
    const uint64_t builds = index.RebuildCount();

    // Paint the waves one by one, as the tools do, asking again after every wave: each search
    // sees exactly what is left, and the grid is not scanned again.
    size_t painted = 0;
    for (int round = 0; round <= 81; ++round) {  // 81 layers at most
        const VoxelWaveList waves = s.PaintAll(0);
        ASSERT_EQ(TotalVoxels(waves), total - painted);
        if (waves.empty()) break;
        for (const Vector3& p : waves.front()) s.Paint(int(p.x), int(p.y), int(p.z));
        painted += waves.front().size();
        const MVVoxel any = s.Voxel(int(waves.front()[0].x), int(waves.front()[0].y), int(waves.front()[0].z));
        for (const VoxelWave& w : s.Bucket(any.x, any.y, any.z, 0))
            for (const Vector3& p : w) EXPECT_FALSE(s.model.IsVoxelPainted(s.Voxel(int(p.x), int(p.y), int(p.z))));
    }
    EXPECT_EQ(painted, total);
    EXPECT_EQ(index.RebuildCount(), builds);
    EXPECT_EQ(index.PaintedCount(), total);
}

TEST_F(TargetSearch, ClearingTheStateOrChangingTheModelRebuilds) {
    PaintState s(VoxShapes::SolidBox(4, 4, 4, 1), false);
    for (int y = 0; y < 4; ++y) s.Paint(0, y, 0);
    EXPECT_EQ(TotalVoxels(s.PaintAll(0)), 60u);

    // Cleared (a restart): everything is back.
    s.model.Clear();
    EXPECT_EQ(TotalVoxels(s.PaintAll(0)), 64u);

    // Cleared and painted again up to more than before, other voxels: still exact.
    for (int y = 0; y < 4; ++y) s.Paint(0, y, 0);
    EXPECT_EQ(TotalVoxels(s.PaintAll(0)), 60u);
    s.model.Clear();
    for (int z = 0; z < 4; ++z) s.Paint(3, 3, z), s.Paint(2, 3, z);
    EXPECT_EQ(TotalVoxels(s.PaintAll(0)), 56u);
    for (const VoxelWave& w : s.PaintAll(0))
        for (const Vector3& p : w) EXPECT_FALSE(p.y == 3.0f && p.x >= 2.0f) << p;

    // Another model (a new grid object) in the same painting state.
    s.grid = std::make_shared<VoxelGrid>(VoxShapes::SolidBox(2, 2, 2, 6));
    s.model.voxels = s.grid;
    s.model.Clear();
    EXPECT_EQ(TotalVoxels(s.PaintAll(0)), 8u);

    // A grid changed in place needs Invalidate.
    (*s.grid)(1, 1, 1) = 0;
    VoxelPaintTool::Invalidate();
    EXPECT_EQ(TotalVoxels(s.PaintAll(0)), 7u);
}

TEST_F(TargetSearch, EntriesThatNameNoVoxelOfTheGridPaintNothing) {
    PaintState s(VoxShapes::SolidBox(3, 3, 3, 2), false);
    s.model.AddVoxel(MVVoxel(1, 1, 1, 0));   // right place, other colour
    s.model.AddVoxel(MVVoxel(7, 1, 1, 1));   // outside the grid
    s.Paint(0, 0, 0);
    s.Paint(0, 0, 0);                        // twice
    EXPECT_EQ(TotalVoxels(s.PaintAll(0)), 26u);
    EXPECT_EQ(VoxelPaintTool::Index().PaintedCount(), 1u);
}

TEST_F(TargetSearch, CoordinatesReachTheLastByte) {
    VoxelGrid g(256, 2, 1);
    g(255, 1, 0) = 200;
    g(0, 0, 0) = 200;
    PaintState s(std::move(g), true);
    const VoxelWaveList waves = s.Bucket(255, 1, 0, 1);
    EXPECT_EQ(AsSets(waves), (std::vector<CellWave>{{{255, 1, 0}}, {{0, 0, 0}}}));
    EXPECT_EQ(WaveCosts(waves, {255, 1, 0}, 1), (std::vector<int>{0, 256}));
}

}  // namespace
}  // namespace kiln::testing
