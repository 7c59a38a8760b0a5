#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "app/desktop_host.h"
#include "app/samples.h"
#include "core/mv_importer.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/testing/harness.h"
#include "painting/game_controller.h"
#include "game/install_game.h"
#include "shell/tutorial_manager.h"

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
        kiln::InstallGame({.tools = false});  // the tool column would hide voxels from the fixed taps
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
