#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "app/desktop_host.h"
#include "app/samples.h"
#include "core/mv_importer.h"
#include "core/vox_writer.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/testing/harness.h"
#include "painting/game_controller.h"
#include "game/install_game.h"
#include "shell/tutorial_manager.h"
#include "tools/tool_panel.h"

namespace {

// The desktop program's own player paints a sample to the end with taps through the gestures,
// after the host opened it: what `kiln play` does without a display.
TEST(Autoplay, PaintsASampleModelAndAPictureToTheEndByTaps) {
    for (const char* sample : {"tutorial.vox", "smiley.png"}) {
        engine::Harness h;
        std::string samples = h.TemporaryPath("samples");
        ASSERT_TRUE(kiln::app::WriteSamples(samples));
        kiln::app::DesktopHost::Settings s;
        s.samplesFolder = samples;
        s.openSharedFiles = false;
        kiln::app::DesktopHost host(s);
        host.Install();
        kiln::TutorialManager::SetIsTutorialLevelFinished(true);
        kiln::TutorialManager::SetIsPropertyTutorFinished(true);
        kiln::InstallGame({.sceneFlow = false});
        h.LoadScene("Loading");
        h.RunFor(0.3);
        host.OpenModel(engine::Paths::Combine(samples, sample));
        auto result = kiln::app::PaintOpenModel(h, h.TemporaryPath());
        EXPECT_TRUE(result.finished) << sample;
        EXPECT_EQ(result.unreachable, 0) << sample;
        ASSERT_NE(kiln::GameController::instance, nullptr);
        const auto& model = *kiln::GameController::instance->voxelDataModel;
        EXPECT_TRUE(model.IsAllColorFinished()) << sample;
        if (std::string(sample) == "tutorial.vox") {
            auto chunk = kiln::MVImporter::LoadVOX(engine::Paths::Combine(samples, sample));
            ASSERT_TRUE(chunk);
            EXPECT_EQ(size_t(model.PaintedVoxelCount()), kiln::MVImporter::PrepareVoxels(*chunk).size()) << "every visible voxel";
        }
        EXPECT_GE(result.taps, model.PaintedVoxelCount()) << "every voxel took a tap of its own";
        EXPECT_TRUE(engine::Exists(h.TemporaryPath("numbered.png")));
    }
}

}  // namespace

namespace {

// A hollow box: its inner walls face a closed cavity that no view from outside reaches. The
// player finishes them with the hint, which paints a voxel no view shows.
TEST(Autoplay, FinishesAHollowModelWithTheHintForTheInsideWalls) {
    engine::Harness h;
    kiln::VoxWriter w(7, 7, 7);
    int inner = 0;
    for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 7; ++y)
            for (int z = 0; z < 7; ++z) {
                auto wall = [](int c) { return c <= 1 || c >= 5; };
                if (!wall(x) && !wall(y) && !wall(z)) continue;
                auto outer = [](int c) { return c == 0 || c == 6; };
                const bool outside = outer(x) || outer(y) || outer(z);
                if (!outside) ++inner;
                w.Set(x, y, z, uint8_t(1 + (x + y + z) % 2));
            }
    const std::string path = h.TemporaryPath("hollow.vox");
    ASSERT_TRUE(w.Save(path));
    kiln::app::DesktopHost::Settings s;
    s.samplesFolder = h.TemporaryPath("none");
    s.openSharedFiles = false;
    kiln::app::DesktopHost host(s);
    host.Install();
    // A player past the first run (its tutorial and the tools' introduction), who opens models
    // from the gallery.
    kiln::TutorialManager::SetIsTutorialLevelFinished(true);
    kiln::TutorialManager::SetIsPropertyTutorFinished(true);
    kiln::InstallGame({.sceneFlow = false});
    h.LoadScene("Loading");
    h.RunFor(0.3);
    host.OpenModel(path);
    auto result = kiln::app::PaintOpenModel(h, h.TemporaryPath());
    EXPECT_TRUE(result.finished);
    EXPECT_EQ(result.unreachable, 0);
    ASSERT_NE(kiln::GameController::instance, nullptr);
    EXPECT_TRUE(kiln::GameController::instance->voxelDataModel->IsAllColorFinished());
    // The voxels the hint painted are the walls' inner faces, which no tap reaches.
    EXPECT_GT(inner, 0);
    EXPECT_GE(result.hintPainted, 1);
    EXPECT_LE(result.hintPainted, inner);
    EXPECT_GE(result.hints, result.hintPainted);
}

}  // namespace
