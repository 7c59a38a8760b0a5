// What every platform does with a device's events, seen through the headless one: pause and
// resume reach the components, keys and dropped files reach the program, fingers get small ids.
#include "engine/platform/platform.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/platform/platform_loop.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

// Keeps every call in order, so a pause reported twice would show as an extra entry.
struct PauseListener : Component {
    std::vector<bool>* heard = nullptr;
    void OnApplicationPause(bool paused) override { heard->push_back(paused); }
};

TEST(HeadlessPlatformTest, IsTheCurrentPlatformAndSetsTheScreen) {
    Harness h({.screenWidth = 720, .screenHeight = 1280, .dpi = 200});
    EXPECT_EQ(Platform::Current(), &h.platform());
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    EXPECT_FLOAT_EQ(Screen::dpi(), 200);
    EXPECT_EQ(h.platform().DataFolderRoots().persistent, h.PersistentPath());
    h.RunFrames(3);
    // Exactly 3 also means that setting up the harness presents no frame of its own.
    EXPECT_EQ(h.platform().framesPresented(), 3);
}

TEST(HeadlessPlatformTest, GoingToTheBackgroundAndBackReachesComponentsAtTheNextFrame) {
    Harness h;
    std::vector<bool> heard;
    GameObject::Create("listener")->AddComponent<PauseListener>()->heard = &heard;
    h.Step();
    h.platform().QueuePause(true);
    EXPECT_TRUE(heard.empty()) << "events wait for the next frame";
    h.Step();
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_TRUE(Application::isPaused());
    h.platform().QueuePause(true);  // said twice: heard once
    // Both calls wait for the same Step and are handled in order. The repeated true adds nothing
    // and the false adds one entry, so the list grows from one to two.
    h.platform().QueuePause(false);
    h.Step();
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Application::isPaused());
}

TEST(HeadlessPlatformTest, KeysAndDroppedFilesGoToTheProgram) {
    Harness h;
    std::vector<std::string> dropped;
    h.platform().onFileDropped = [&](const std::string& p) { dropped.push_back(p); };
    h.platform().QueueFileDrop("/models/a.vox");
    h.Step();
    EXPECT_EQ(dropped, std::vector<std::string>{"/models/a.vox"});

    int escapes = 0;
    // Returning true marks the key as handled. The counter goes up only for Escape, and as it is
    // then at least 1 the result is true; another key gives false and leaves the counter alone.
    h.platform().onKey = [&](Key k) { return k == Key::Escape && ++escapes > 0; };
    h.platform().QueueKey(Key::Escape);
    h.Step();
    EXPECT_EQ(escapes, 1);
    EXPECT_FALSE(h.closeRequested()) << "a handled Escape does not close";
    h.platform().QueueKey(Key::Back);  // not handled: closes
    h.Step();
    EXPECT_TRUE(h.closeRequested());

    EXPECT_TRUE(h.platform().SetClipboardText("#kiln"));
    EXPECT_EQ(h.platform().ClipboardText(), "#kiln");
    EXPECT_TRUE(h.platform().OpenLink("https://example.org/"));
    // The headless platform lists the links it was asked to open, which lets the test read them
    // back.
    EXPECT_EQ(h.platform().linksOpened(), std::vector<std::string>{"https://example.org/"});
}

// A finger is known by its device and its number together. Down gives -1 when no id is free; Find
// and Up give -1 for a finger that is not down.
TEST(FingerIdsTest, EachFingerDownHasTheLowestFreeIdUntilItLifts) {
    FingerIds ids;
    EXPECT_EQ(ids.Down(7, 900001), 0);
    EXPECT_EQ(ids.Down(7, 900002), 1);
    EXPECT_EQ(ids.Down(8, 900001), 2) << "the same finger number on another device is another finger";
    EXPECT_EQ(ids.Down(7, 900002), 1) << "a finger already down keeps its id";
    EXPECT_EQ(ids.Find(7, 900002), 1);
    EXPECT_EQ(ids.Up(7, 900001), 0);
    EXPECT_EQ(ids.Find(7, 900001), -1);
    EXPECT_EQ(ids.Up(7, 900001), -1);
    // Ids 1 and 2 are still held at this point, so the lowest free one is 0 and not 3.
    EXPECT_EQ(ids.Down(9, 1), 0) << "a freed id is taken again";
    // Ids 0, 1 and 2 are already taken, so the last three of these calls get none and the count
    // stops at the limit.
    for (int i = 0; i < FingerIds::kMaxFingers; ++i) ids.Down(10, i);
    EXPECT_EQ(ids.down(), FingerIds::kMaxFingers);
    EXPECT_EQ(ids.Down(11, 1), -1);
}

TEST(FramePacingTest, WaitsOutTheRestOfTheBudget) {
    // At 30 frames a second the budget is about 33.3 ms; 10 ms are used, which leaves about 23.3
    // ms.
    EXPECT_NEAR(FrameWaitSeconds(0.010, 30), 1.0 / 30 - 0.010, 1e-12);
    // 50 ms is past the 33.3 ms budget: the wait stops at 0 instead of going to about -16.7 ms.
    EXPECT_EQ(FrameWaitSeconds(0.050, 30), 0) << "a late frame does not wait";
    EXPECT_EQ(FrameWaitSeconds(0.001, 0), 0) << "no target: as fast as possible";
    EXPECT_EQ(FrameWaitSeconds(0.001, -1), 0);
}

}  // namespace
}  // namespace engine
