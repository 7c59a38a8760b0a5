// The desktop host as a gallery: after a finished model's video the share panel offers the
// gallery's next unfinished model, Next opens it, and the host records each finished model by
// its own name.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "desktop_session.h"
#include "app/autoplay.h"
#include "app/desktop_host.h"
#include "app/samples.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui_testing.h"
#include "game/install_game.h"
#include "islands/island_controller.h"
#include "engine/host/message_receiver.h"
#include "painting/game_controller.h"
#include "shell/tutorial_manager.h"

namespace {

using kiln::GameController;

bool Shown(const char* path) {
    engine::GameObject* go = engine::UiTesting::Find(path);
    return go && go->activeInHierarchy();
}

TEST(DesktopGallery, NextOnTheSharePanelOpensTheNextUnfinishedModelAndBothCountAsFinished) {
    engine::Harness h;
    const std::string samples = h.TemporaryPath("samples");
    ASSERT_TRUE(kiln::app::WriteSamples(samples));
    kiln::app::DesktopHost::Settings s;
    s.samplesFolder = samples;
    s.tutorialPath = engine::Paths::Combine(samples, "tutorial.vox");
    s.openSharedFiles = false;
    kiln::testing::DesktopSession desktop(h, s);
    auto& host = desktop.host;
    h.RunFor(0.3);

    auto finishAndShare = [&](const std::string& expectedFile) {
        ASSERT_TRUE(h.RunUntil(kiln::app::ModelPaintable, 15.0));
        EXPECT_EQ(engine::FileName(GameController::instance->currentFilename), expectedFile);
        auto result = kiln::app::PaintOpenModel(h, h.TemporaryPath());
        ASSERT_TRUE(result.finished) << expectedFile;
        // The first completion's reward, then OK: the video, then the share panel.
        if (h.RunUntil([] { return Shown("PaintCompleteFirstlyDialog/Content/GetButton"); }, 5.0))
            ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/GetButton"));
        ASSERT_TRUE(h.RunUntil([] { return Shown("Canvas/InGame/TopBar/OK"); }, 8.0)) << expectedFile;
        h.RunFor(0.5);
        ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
        // The encoder runs on its own thread: frames pass while the machine writes the file.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (GameController::instance->gameState != 2 && std::chrono::steady_clock::now() < until) {
            h.Step();
            if (engine::Time::time() > 60) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(GameController::instance->gameState, 2) << expectedFile;
        h.RunFor(0.5);
    };

    host.OpenModel(engine::Paths::Combine(samples, "smiley.png"));
    finishAndShare("smiley.png");
    // The gallery's next unfinished model after the smiley is the flower.
    EXPECT_TRUE(Shown("Canvas/Share/Next"));
    EXPECT_EQ(engine::FileName(GameController::instance->nextModelPath), "flower.png");
    ASSERT_TRUE(h.Click("Canvas/Share/Next"));
    finishAndShare("flower.png");
    ASSERT_TRUE(h.Click("Canvas/Share/Bar/Home") || h.Click("Canvas/Share/Home"));
    ASSERT_TRUE(h.RunUntil([&] { return host.homePageVisible(); }, 5.0));
    EXPECT_EQ(host.state().completed.count("smiley"), 1u);
    EXPECT_EQ(host.state().completed.count("flower"), 1u);

    // The host keeps both files for the island, which lists them when the host opens it.
    EXPECT_TRUE(engine::Exists(engine::Paths::Combine(host.settings().completedFolder, "smiley")));
    EXPECT_TRUE(engine::Exists(engine::Paths::Combine(host.settings().completedFolder, "flower")));
    engine::SendMessage("KilnNativeMethod", "EntryIslandScene", "0");
    ASSERT_TRUE(h.RunUntil([] { return kiln::IslandController::Instance && kiln::IslandController::Instance->currentIsland; }, 3.0));
    std::vector<std::string> names = kiln::IslandController::Instance->validTemplateNameList;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"flower", "smiley"}));
    EXPECT_FALSE(host.homePageVisible());
}

}  // namespace
