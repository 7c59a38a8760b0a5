/*
 * Drives the progress rules against a small in-memory model instead of a full painting scene. The
 * fixture joins its model, its scripted scene and the PaintProgress by raw pointers before each
 * test; a test then fills the model with MakeModel, sets the callbacks it cares about and calls
 * the progress object. The like list, block dictionary and achievement path are statics that
 * outlive a fixture, so they are emptied both before and after each test.
 */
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

// The scene around the progress rules, each call as the test sets it (an unset one does nothing).
struct ScriptedProgressScene : PaintProgress::Scene {
    std::function<void()> saveComboData, deleteComboData;
    std::function<void(int sourceType)> loadComboData;
    std::function<void(const std::string& modelName)> captureStillImg;
    std::function<void(MVVoxel v, engine::GameObject& go)> showPaintedVoxel;
    std::function<void(bool shouldPlayParticle)> setOKBtnStatus;
    std::function<void(int32_t colorIndex, int32_t switchIndex)> replaceVoxelColor;

    // Calling an empty std::function throws std::bad_function_call, so each override checks its
    // slot first.
    void SaveComboData() override { if (saveComboData) saveComboData(); }
    void DeleteComboData() override { if (deleteComboData) deleteComboData(); }
    void LoadComboData(int s) override { if (loadComboData) loadComboData(s); }
    void CaptureStillImg(const std::string& n) override { if (captureStillImg) captureStillImg(n); }
    void ShowPaintedVoxel(MVVoxel v, engine::GameObject& go) override { if (showPaintedVoxel) showPaintedVoxel(v, go); }
    void SetOKBtnStatus(bool p) override { if (setOKBtnStatus) setOKBtnStatus(p); }
    void ReplaceVoxelColor(int32_t c, int32_t s) override { if (replaceVoxelColor) replaceVoxelColor(c, s); }
};

class ProgressTest : public ::testing::Test {
protected:
    // Declared first, so the harness is built before the model and progress and destroyed after
    // them.
    engine::Harness h;
    VoxelDataModel model;
    PaintProgress progress;
    ScriptedProgressScene scene;

    void SetUp() override {
        LikeListUtils::likeList.clear();
        AchievementManager::blocksDic.clear();
        AchievementManager::achievementFilePath.clear();
        progress.voxelDataModel = &model;
        progress.scene = &scene;
    }
    void TearDown() override {
        LikeListUtils::likeList.clear();
        AchievementManager::blocksDic.clear();
        AchievementManager::achievementFilePath.clear();
    }

    // A voxel model of the given voxels in a 4 x 3 x 2 grid (cells hold colour index + 1),
    // counted as the importer counts them.
    void MakeModel(std::initializer_list<MVVoxel> voxels) {
        // Starting from a default model keeps a second call in one test from adding to the first
        // call's colour counts.
        model = VoxelDataModel();
        model.voxels = std::make_shared<VoxelGrid>(4, 3, 2);
        // Colour index 0 is stored as 1, which keeps it distinct from 0; index 255 would wrap to
        // 0. Positions must lie within x 0-3, y 0-2, z 0-1. A position given twice keeps the later
        // colour but counts both.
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
    // Binary mode keeps line endings as stored. A file that can't be opened reads as an empty
    // string, just like an empty file.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool LogHas(const std::string& fragment) { return engine::Log::Contains(fragment); }
};

}  // namespace kiln::testing
