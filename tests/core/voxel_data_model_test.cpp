// The painting state: counts, painted voxels, finished colours, and its sharing with the
// importer.
#include <gtest/gtest.h>

#include "core/mv_importer.h"
#include "core/vox_writer.h"
#include "core/voxel_data_model.h"
#include "core/voxel_model_base_info.h"

namespace kiln {
namespace {

// Takes a VoxelDataModel from empty through counted and painted to cleared, then ties one to a
// loaded file. AddVoxel lowers colorCountArray, which holds what is left to paint, while
// TotalVoxelCount(true) sums that array and copies it into colorTotalCountArray, so it has to run
// after the counts are filled and before the first voxel is painted. The count array and used
// palette are held by pointer, so a model can work on the importer's own. A last test builds the
// separate value type VoxelModelBaseInfo.
TEST(VoxelDataModel, StartsEmptyAndFinished) {
    VoxelDataModel m;
    EXPECT_EQ(m.modelLayerMask, 512);
    EXPECT_EQ(m.totalVoxelCount, 0);
    // With a total of 0 the share painted is given as 1, not 0 / 0, so an empty model is finished
    // although nothing is painted.
    EXPECT_EQ(m.PaintedPercent(), 1.0f);
    EXPECT_TRUE(m.IsAllColorFinished());
    EXPECT_FALSE(m.IsModelPainted());
    EXPECT_EQ(m.PaintedVoxelCount(), 0);
    EXPECT_FALSE(m.voxels);
    EXPECT_TRUE(m.usedPallate->empty());
    EXPECT_TRUE(m.switchColorInfo.empty());
    EXPECT_EQ(m.switchColorCount, 0);
    EXPECT_EQ(m.DefaultSwitchColorCount, 0);
}

TEST(VoxelDataModel, PaintingCountsDownAndFinishesColours) {
    VoxelDataModel m;
    (*m.colorCountArray)[4] = 2;
    (*m.colorCountArray)[255] = 1;
    EXPECT_EQ(m.TotalVoxelCount(false), 0);  // not computed yet
    EXPECT_EQ(m.TotalVoxelCount(true), 3);
    EXPECT_EQ(m.TotalVoxelCount(false), 3);
    EXPECT_EQ(m.colorTotalCountArray[4], 2);
    EXPECT_EQ(m.colorTotalCountArray[255], 1);
    EXPECT_FLOAT_EQ(m.PaintedPercent(), 0.0f);
    EXPECT_FALSE(m.IsAllColorFinished());
    EXPECT_FALSE(m.IsColorFinished(4));
    EXPECT_TRUE(m.IsColorFinished(5));  // a colour the model does not use
    // Indices outside 0 to 255 answer false, unlike an unused colour inside the range.
    EXPECT_FALSE(m.IsColorFinished(-1));
    EXPECT_FALSE(m.IsColorFinished(256));

    // a and b share colour 4, so that colour finishes only after both; c has 255 in each field,
    // the top end of the key.
    const MVVoxel a(1, 2, 3, 4), b(0, 0, 9, 4), c(255, 255, 255, 255);
    m.AddVoxel(a);
    EXPECT_TRUE(m.IsModelPainted());
    EXPECT_TRUE(m.IsVoxelPainted(a));
    EXPECT_FALSE(m.IsVoxelPainted(b));
    EXPECT_FALSE(m.IsVoxelPainted(MVVoxel(1, 2, 3, 5)));  // same cell, other colour: another key
    EXPECT_EQ((*m.colorCountArray)[4], 1);
    // Two of three voxels are left: 1 - 2/3, about 0.33.
    EXPECT_FLOAT_EQ(m.PaintedPercent(), 1.0f - 2.0f / 3.0f);
    m.AddVoxel(c);
    m.AddVoxel(b);
    EXPECT_TRUE(m.IsColorFinished(4));
    EXPECT_TRUE(m.IsColorFinished(255));
    EXPECT_TRUE(m.IsAllColorFinished());
    EXPECT_FLOAT_EQ(m.PaintedPercent(), 1.0f);
    EXPECT_EQ(m.PaintedVoxelCount(), 3);
    // Voxels come back in the order painted, a, c, b.
    EXPECT_EQ(m.GetVoxel(0), a);
    EXPECT_EQ(m.GetVoxel(1), c);
    EXPECT_EQ(m.GetVoxel(2), b);
    // The total stays what was computed at load.
    EXPECT_EQ(m.TotalVoxelCount(false), 3);
    EXPECT_EQ(m.colorTotalCountArray[4], 2);

    // Clear forgets the painted voxels, not the counts.
    m.Clear();
    EXPECT_FALSE(m.IsModelPainted());
    EXPECT_FALSE(m.IsVoxelPainted(a));
    EXPECT_FALSE(m.IsVoxelPainted(c));
    EXPECT_EQ(m.PaintedVoxelCount(), 0);
    // The count stays used up, so a cleared model still reads as finished until its counts are
    // refilled.
    EXPECT_EQ((*m.colorCountArray)[4], 0);
    EXPECT_TRUE(m.IsAllColorFinished());
}

TEST(VoxelDataModel, SharesTheImportersCountsAndTheModelsGrid) {
    VoxWriter w(2, 1, 1);
    // The writer takes the colour index plus one: 3 here is index 2 below.
    w.Set(0, 0, 0, 3);
    w.Set(1, 0, 0, 3);
    auto main = MVImporter::LoadVOXFromData(w.ToBytes());
    ASSERT_TRUE(main);
    // The counts are static and outlive a load, so they are emptied before PrepareVoxels fills
    // them.
    MVImporter::ResetCounts();
    MVImporter::PrepareVoxels(*main);

    VoxelDataModel m;
    m.colorCountArray = MVImporter::colorCountArray;
    m.usedPallate = MVImporter::usedPallate;
    m.palette = main->palatte;
    m.voxels = main->voxelChunk.voxels;
    EXPECT_EQ(m.TotalVoxelCount(true), 2);
    m.AddVoxel(MVVoxel(0, 0, 0, 2));
    // One object: painting shows in the importer's counts.
    EXPECT_EQ((*MVImporter::colorCountArray)[2], 1);
    EXPECT_EQ(m.voxels.get(), main->voxelChunk.voxels.get());
    EXPECT_EQ((*m.usedPallate), (UsedPalette{2}));

    // The next load clears the same objects in place.
    MVImporter::ResetCounts();
    EXPECT_EQ((*m.colorCountArray)[2], 0);
    EXPECT_TRUE(m.usedPallate->empty());
}

struct PlacedRecord {  // the shape of an island file's placed-model record
    std::string modelName = "cat";
    int baseSizeX = 7;
    int baseSizeZ = 9;
    float baseHeight = 2.5f;
    float baseShrinkScale = 0.1f;
    int scaleState = 2;
};

TEST(VoxelModelBaseInfo, BuiltFromValuesOrFromAPlacedRecord) {
    VoxelModelBaseInfo a(7, 9, 2.5f, 0.1f, 2);
    EXPECT_EQ(a.baseSizeX, 7);
    EXPECT_EQ(a.baseSizeZ, 9);
    EXPECT_EQ(a.baseHeight, 2.5f);
    EXPECT_EQ(a.baseShrinkScale, 0.1f);
    EXPECT_EQ(a.scaleState, 2);
    // PlacedRecord is local to this test, so the constructor reads any type with these field
    // names; modelName takes no part.
    EXPECT_EQ(VoxelModelBaseInfo(PlacedRecord{}), a);
    PlacedRecord other;
    other.scaleState = 0;
    EXPECT_NE(VoxelModelBaseInfo(other), a);
}

}  // namespace
}  // namespace kiln
