/*
 * Writes the built-in samples to a temporary folder and loads each back, pictures through the PNG
 * decoder and models through the importer. Tallies gathered on the way then show that the set is
 * varied enough.
 */
#include <gtest/gtest.h>

#include "app/samples.h"
#include "core/voxel_model.h"
#include "engine/io/file_util.h"
#include "engine/io/image_codec.h"
#include "engine/io/paths.h"
#include "engine/testing/harness.h"

namespace {

TEST(Samples, EveryModelAndPictureIsAcceptedAndTheGalleryIsVaried) {
    engine::Harness h;
    std::string dir = h.TemporaryPath("samples");
    ASSERT_TRUE(kiln::app::WriteSamples(dir));
    int models = 0, pictures = 0, largest = 0, mostColours = 0, withHidden = 0;
    bool tutorial = false;
    for (const auto& s : kiln::app::SampleList()) {
        std::string path = engine::Paths::Combine(dir, s.file);
        tutorial |= s.name == "tutorial";
        // Pictures leave the loop early, so the tallies below cover models only.
        if (engine::Extension(path) == ".png") {
            auto bytes = engine::ReadAllBytes(path);
            ASSERT_TRUE(bytes);
            auto img = engine::DecodePNG(*bytes);
            ASSERT_TRUE(img) << s.file;
            EXPECT_LE(img->width, 256);
            EXPECT_LE(img->height, 256);
            ++pictures;
            continue;
        }
        auto chunk = kiln::MVImporter::LoadVOX(path);
        ASSERT_TRUE(chunk) << s.file;
        size_t inFile = 0;
        // Colour index 0 marks an empty cell, so this counts the filled ones.
        for (uint8_t c : chunk->voxelChunk.voxels->cells()) inFile += c != 0;
        auto visible = kiln::MVImporter::PrepareVoxels(*chunk);
        EXPECT_FALSE(visible.empty()) << s.file;
        // Adds 1 for a model where PrepareVoxels returns fewer voxels than the file fills, say 26
        // of 27.
        withHidden += visible.size() < inFile;
        largest = std::max({largest, chunk->sizeX, chunk->sizeY, chunk->sizeZ});
        // The palette is static in the importer, so it is read before the next model is loaded.
        mostColours = std::max(mostColours, int(kiln::MVImporter::usedPallate->size()));
        ++models;
    }
    EXPECT_TRUE(tutorial);
    // Lower bounds, so adding samples does not break the test.
    EXPECT_GE(models, 12);
    EXPECT_GE(pictures, 3);
    EXPECT_GE(largest, 96);
    EXPECT_GT(mostColours, 63) << "one sample shows what happens past the number texture";
    EXPECT_GE(withHidden, 3);
}

}  // namespace
