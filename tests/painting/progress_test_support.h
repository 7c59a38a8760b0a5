#pragma once
// A small voxel model's painting state and file helpers for the progress tests.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/voxel_data_model.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/testing/harness.h"
#include "painting/achievement_manager.h"
#include "painting/like_list_utils.h"
#include "painting/paint_progress.h"

namespace kiln::testing {

class ProgressTest : public ::testing::Test {
protected:
    engine::Harness h;
    VoxelDataModel model;
    PaintProgress progress;

    void SetUp() override {
        LikeListUtils::likeList.clear();
        AchievementManager::blocksDic.clear();
        AchievementManager::achievementFilePath.clear();
        progress.voxelDataModel = &model;
    }
    void TearDown() override {
        LikeListUtils::likeList.clear();
        AchievementManager::blocksDic.clear();
        AchievementManager::achievementFilePath.clear();
    }

    // A voxel model of the given voxels in a 4 x 3 x 2 grid (cells hold colour index + 1),
    // counted as the importer counts them.
    void MakeModel(std::initializer_list<MVVoxel> voxels) {
        model = VoxelDataModel();
        model.voxels = std::make_shared<VoxelGrid>(4, 3, 2);
        for (MVVoxel v : voxels) {
            (*model.voxels)(v.x, v.y, v.z) = uint8_t(v.colorIndex + 1);
            (*model.colorCountArray)[v.colorIndex] += 1;
        }
        progress.voxelDataModel = &model;
    }

    std::string Pad(const std::string& name) const { return h.PersistentPath(".pad/" + name); }
    static void Write(const std::string& path, const std::string& text) {
        engine::CreateDirectory(engine::DirectoryName(path));
        ASSERT_TRUE(engine::WriteAllText(path, text)) << path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool LogHas(const std::string& fragment) { return engine::Log::Contains(fragment); }
};

}  // namespace kiln::testing
