/*
 * Pins down a voxel's packed 32-bit value, which its equality, order and hash follow, and its text
 * form. The packed set is then run step by step against std::unordered_set holding the same packed
 * values, so the set test leans on the round trip checked first.
 */
#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

#include "core/mv_voxel.h"
#include "core/packed_voxel_set.h"

namespace kiln {
namespace {

TEST(MVVoxel, PacksAsFourBytesWithColourOnTop) {
    MVVoxel v(3, 200, 12, 7);
    // In hex this is 0x070CC803: colour 07, z 0C, y C8, x 03.
    EXPECT_EQ(v.Packed(), 3u + 256u * 200u + 65536u * 12u + 16777216u * 7u);
    EXPECT_EQ(MVVoxel::FromPacked(v.Packed()), v);
    EXPECT_EQ(MVVoxel(255, 255, 255, 255).Packed(), 0xFFFFFFFFu);
    EXPECT_EQ(std::hash<MVVoxel>{}(v), std::hash<uint32_t>{}(v.Packed()));
    // Order and equality follow the packed value: the colour decides first.
    EXPECT_LT(MVVoxel(255, 255, 255, 0), MVVoxel(0, 0, 0, 1));
    // Y outranks x: 255 packs below 256.
    EXPECT_LT(MVVoxel(255, 0, 0, 0), MVVoxel(0, 1, 0, 0));
    EXPECT_NE(MVVoxel(1, 2, 3, 4), MVVoxel(1, 2, 3, 5));
}

TEST(MVVoxel, TextFormIsOneProgressLine) {
    EXPECT_EQ(MVVoxel(3, 0, 12, 255).ToString(), "3,0,12,255\n");
    EXPECT_EQ(MVVoxel().ToString(), "0,0,0,0\n");
}

TEST(PackedVoxelSet, MatchesAStandardSetUnderRandomUse) {
    PackedVoxelSet set;
    std::unordered_set<uint32_t> reference;
    std::mt19937 rng(7);
    // A narrow key range forces collisions and repeats; the two extreme keys are included.
    std::uniform_int_distribution<uint32_t> small(0, 5000);
    for (int i = 0; i < 20000; ++i) {
        // Multiplying by an odd number modulo 2^32 is one-to-one, so the 5001 small values stay
        // distinct while spreading over the whole range. Step 0 adds the highest key, step 991 the
        // key 0.
        uint32_t key = i % 997 == 0 ? 0xFFFFFFFFu : (i % 991 == 0 ? 0u : small(rng) * 2654435761u);
        MVVoxel v = MVVoxel::FromPacked(key);
        EXPECT_EQ(set.Add(v), reference.insert(key).second) << key;
        uint32_t probe = small(rng) * 2654435761u;
        ASSERT_EQ(set.Contains(MVVoxel::FromPacked(probe)), reference.count(probe) == 1) << probe;
    }
    EXPECT_EQ(set.Count(), reference.size());
    for (uint32_t key : reference) EXPECT_TRUE(set.Contains(MVVoxel::FromPacked(key)));
    EXPECT_TRUE(set.Contains(MVVoxel(255, 255, 255, 255)));
    EXPECT_TRUE(set.Contains(MVVoxel(0, 0, 0, 0)));

    set.Clear();
    EXPECT_EQ(set.Count(), 0u);
    EXPECT_TRUE(set.Empty());
    EXPECT_FALSE(set.Contains(MVVoxel(255, 255, 255, 255)));
    EXPECT_FALSE(set.Contains(MVVoxel(0, 0, 0, 0)));
    for (uint32_t key : reference) ASSERT_FALSE(set.Contains(MVVoxel::FromPacked(key)));
    // A cleared set takes voxels again and still reports a repeat.
    EXPECT_TRUE(set.Add(MVVoxel(1, 2, 3, 4)));
    EXPECT_FALSE(set.Add(MVVoxel(1, 2, 3, 4)));
}

}  // namespace
}  // namespace kiln
