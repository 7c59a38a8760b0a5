// The desktop program follows the module's flow: a fresh data folder goes through the
// tutorial before anything else, and the home page opens the calendar and the prize wheel.
#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/desktop_host.h"
#include "app/gallery_store.h"
#include "app/home_page.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"
#include "host/kiln_native_method.h"
#include "shell/local_clock.h"
#include "game/install_game.h"
#include "shell/tutorial_manager.h"

namespace {

std::string Scene() { return engine::SceneManager::GetActiveScene().name(); }

// Walks one session through its pages by clicks, so each step depends on the scene the previous
// one left. The gift is collected first, because the later checks need a changed coin count to
// reset.
TEST(DesktopFlow, TheHomePageOpensTheCalendarAndTheWheel) {
    engine::Harness h;
    // A fixed date keeps the calendar independent of the real day. The source is static and would
    // outlast the test, hence the reset at the end.
    kiln::LocalClock::SetSource([] { return kiln::LocalDateTime{2026, 6, 1, 9, 0, 0}; });
    kiln::app::DesktopHost::Settings s;
    s.samplesFolder = h.TemporaryPath("samples");
    s.openSharedFiles = false;
    kiln::app::DesktopHost host(s);
    host.Install();
    kiln::InstallGame({});
    kiln::app::GalleryStore gallery(s.samplesFolder, h.TemporaryPath("gallery.json"));
    kiln::app::HomePage page(host, gallery);
    kiln::app::AddHomeEntries(page, host, s.samplesFolder);
    // Connected before the first scene loads, so the page learns of every change from then on.
    host.onHomePageVisible = [&](bool v) { page.SetVisible(v); };
    // Without this the start would lead to the tutorial and not to the calendar.
    kiln::TutorialManager::SetIsTutorialLevelFinished(true);
    h.LoadScene("Loading");
    h.RunFor(0.5);
    ASSERT_EQ(Scene(), "Attendance") << "an application start with today's gift uncollected";
    EXPECT_FALSE(h.Click("DesktopHome/Page/Spin")) << "the home page is hidden over the calendar";
    ASSERT_TRUE(h.Click("Canvas/Receive"));
    h.RunFor(3.5);
    ASSERT_TRUE(h.Click("Canvas/PrizeDisplay"));
    h.RunFor(0.2);

    ASSERT_TRUE(h.Click("DesktopHome/Page/Spin"));
    h.RunFor(0.5);
    EXPECT_EQ(Scene(), "Spin");
    ASSERT_TRUE(h.Click("Canvas/Close"));
    h.RunFor(0.5);
    EXPECT_EQ(Scene(), "Home");
    ASSERT_TRUE(h.Click("DesktopHome/Page/Attendance"));
    h.RunFor(0.5);
    EXPECT_EQ(Scene(), "Attendance");
    EXPECT_TRUE(engine::UiTesting::Find("Canvas/Exit") != nullptr) << "today's gift is already taken";

    // Start over: a fresh first run.
    const int coinsBefore = host.state().coins;
    // Stands in for the painting scene with a single object, as the test only asks which scene is
    // active.
    engine::SceneManager::RegisterScene("Main", [](engine::Scene&) { engine::GameObject::Create("Painting"); });
    ASSERT_TRUE(h.Click("Canvas/Exit"));
    h.RunFor(0.2);
    // The islands, and back to the home page.
    ASSERT_TRUE(h.Click("DesktopHome/Page/Island"));
    // Waits for the scene itself, up to 3 s, instead of a fixed time.
    ASSERT_TRUE(h.RunUntil([] { return Scene() == "Island"; }, 3.0));
    h.RunFor(1.0);
    ASSERT_TRUE(h.Click("Canvas/TopBar/Back"));
    ASSERT_TRUE(h.RunUntil([&] { return host.homePageVisible(); }, 3.0));
    ASSERT_TRUE(h.Click("DesktopHome/Page/FreshStart"));
    h.RunFor(0.5);
    EXPECT_EQ(Scene(), "Main") << "the tutorial again";
    EXPECT_FALSE(kiln::TutorialManager::isTutorialLevelFinished());
    // The count is 1, not 0, because the fresh start itself already counts as the first one.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameStartNum", 0), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameAttendanceState0", 0), 0);
    ASSERT_NE(kiln::KilnNativeMethod::Instance, nullptr);
    EXPECT_TRUE(kiln::KilnNativeMethod::Instance->isTutorialEnabled);
    // Compares with a newly built state, so the test follows if the starting amount changes.
    EXPECT_EQ(host.state().coins, kiln::app::DesktopHostState{}.coins);
    EXPECT_NE(coinsBefore, host.state().coins) << "the day's gift had been paid";
    kiln::LocalClock::ResetSource();
}

// The harness here only lends a temporary folder; RunPlay gets everything else from its arguments.
// Since that folder holds no saved progress, the run has to deal with the tutorial before it can
// paint the sample.
TEST(DesktopFlow, AFreshDataFolderGoesThroughTheFirstRunBeforePlaying) {
    engine::Harness files;
    const std::string out = files.TemporaryPath("fresh");
    testing::internal::CaptureStdout();
    const int rc = kiln::app::RunPlay({"--headless", "--sample", "tutorial", "--out", out});
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0) << printed;
    EXPECT_NE(printed.find("first run: tutorial skipped"), std::string::npos) << printed;
    EXPECT_NE(printed.find("finished: yes"), std::string::npos) << printed;
    // Looks at the saved file to see that the tutorial flag was written to disk and not just kept
    // in memory.
    const auto state = engine::ReadAllText(engine::Paths::Combine(out, "data/persistent/prefs.json"));
    ASSERT_TRUE(state);
    EXPECT_NE(state->find("\"tutorialLevelFinished\""), std::string::npos);
}

}  // namespace
