/*
 * Runs the harness through small scenes and checks what a test may rely on. One test counts
 * component updates against the harness clock, one builds two harnesses in turn and looks for
 * leftovers of the first, and one taps, draws and saves a picture. A Harness is built first in
 * each test, because the static engine calls after it work on the state it sets up.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/player_prefs.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

struct FrameCounter : Component {
    int updates = 0;
    void Update() override { ++updates; }
};

TEST(Harness, RunsScenesFrameByFrameOnItsOwnClock) {
    Harness h({.framesPerSecond = 30});
    SceneManager::RegisterScene("Counting", [](Scene&) { GameObject::Create("counter")->AddComponent<FrameCounter>(); });
    h.LoadScene("Counting");
    auto* counter = GameObject::Find("counter")->GetComponent<FrameCounter>();
    // Loading the scene has already run one frame. One second at 30 frames per second then gives 1
    // + 30 = 31 updates, and half a second at 60 adds 30 more, which makes 61.
    EXPECT_EQ(counter->updates, 1);
    h.RunFor(1.0);
    EXPECT_EQ(counter->updates, 31);
    EXPECT_NEAR(Time::time(), 31.0 / 30.0, 1e-4);
    EXPECT_EQ(Screen::width(), 1080);
    h.RunFor(0.5, 60);
    EXPECT_EQ(counter->updates, 61);
    int frames = 0;
    // This condition turns true on its sixth call, before the time limit; the next one never does,
    // so the limit ends the run with false.
    EXPECT_TRUE(h.RunUntil([&] { return ++frames > 5; }, 1.0));
    EXPECT_FALSE(h.RunUntil([] { return false; }, 0.1));
}

TEST(Harness, EachHarnessHasItsOwnDataFolderAndLog) {
    std::string firstRoot;
    {
        // The block destroys the first harness before the second is built, so its root has to be
        // copied out to be compared later.
        Harness h;
        firstRoot = h.root();
        PlayerPrefs::SetInt("coins", 5);
        ASSERT_TRUE(PlayerPrefs::Save());
        ASSERT_TRUE(CreateDirectory(h.PersistentPath(".pad")));
        ASSERT_TRUE(WriteAllText(h.PersistentPath(".pad/cat.dat"), "1,2,3,4\n"));
        Log::Info("first harness");
        auto files = h.FilesWritten();
        EXPECT_NE(std::find(files.begin(), files.end(), "persistent/.pad/cat.dat"), files.end());
    }
    Harness h2;
    EXPECT_NE(h2.root(), firstRoot);
    EXPECT_FALSE(PlayerPrefs::HasKey("coins")) << "preferences do not leak between tests";
    EXPECT_FALSE(h2.LogContains("first harness"));
    auto files = h2.FilesWritten();
    EXPECT_EQ(std::find(files.begin(), files.end(), "persistent/.pad/cat.dat"), files.end());
}

}  // namespace

namespace {

TEST(Harness, GesturesScreenshotsAndTheHostAreAtHand) {
    engine::Harness h({.screenWidth = 320, .screenHeight = 480});
    h.host().Answer("getCoinCount", engine::HostValue(42));
    h.gestures().Tap({160, 240});
    EXPECT_GT(engine::Time::frameCount(), 2) << "a tap takes frames";
    engine::Image frame = h.Screenshot();
    ASSERT_FALSE(frame.empty()) << "headless drawing needs the EGL surfaceless context";
    EXPECT_EQ(frame.width, 320);
    EXPECT_EQ(frame.height, 480);
    std::string path = h.TemporaryPath("shot.png");
    EXPECT_TRUE(h.SaveScreenshot(path));
    EXPECT_TRUE(engine::Exists(path));
}

}  // namespace
