// The island's capture-and-share mode as a player uses it: the share button, a short press for
// a picture of the island, a long press for a video of it spinning, saved and shared through
// the host. The recorder encodes in wall time on its own thread.
#include "island_scene_support.h"

#include <chrono>
#include <thread>

#include "capture/video_capture_manager.h"
#include "engine/math/mathf.h"
#include "tests/capture/capture_test_support.h"

namespace kiln::testing {
namespace {

class IslandCapture : public IslandScene {
protected:
    GameFeatures Features() const override { return {}; }
    std::string LastArg(const std::string& method) {
        const auto calls = h.host().Calls(method);
        return calls.empty() || calls.back().args.empty() ? "" : calls.back().args.back().AsString();
    }
    engine::Vector2 CentreOf(const std::string& path) {
        const engine::Rect r = Find(path)->GetComponent<engine::RectTransform>()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
};

TEST_F(IslandCapture, APictureAndAVideoOfTheIslandAreSavedAndSharedThroughTheHost) {
    HostKeeps("cube", Box(4, 3));
    ASSERT_TRUE(EnterIsland());
    ASSERT_TRUE(ChooseCandidate("cube"));
    ASSERT_TRUE(Press("Creating/Place"));
    h.RunFor(1.0);
    const engine::Vector2 cubeOnScreen = ModelPoint(*Model("cube"));

    ASSERT_TRUE(h.Click("Canvas/TopBar/Share"));
    h.RunFor(0.2);
    EXPECT_TRUE(Shown("Canvas/CapturePanel"));
    EXPECT_FALSE(Shown("Canvas/TopBar"));
    EXPECT_FALSE(Shown("Canvas/BottomBar"));
    EXPECT_FALSE(Shown("Canvas/Thumbnails"));
    Shot("island_capture_mode");
    // Taps on the island do nothing while capturing.
    h.gestures().Tap(cubeOnScreen);
    h.RunFor(0.3);
    EXPECT_EQ(ic().currentSelectedModel, nullptr);

    // A short press: the picture, then the end panel.
    ASSERT_TRUE(h.Click("Canvas/CapturePanel/CaptureArea"));
    h.RunFor(1.0);
    EXPECT_TRUE(Shown("Canvas/CaptureEndPanel"));
    const std::string picturePath = IslandUIController::Instance->screenshotPath;
    ASSERT_FALSE(picturePath.empty());
    EXPECT_EQ(engine::FileName(picturePath), "VoxelImage_Island0.png");
    auto picture = engine::LoadImageFile(picturePath);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 1080);
    EXPECT_EQ(picture->height, 1920);
    // The cube is on the picture where the player saw it: orange, not the sky or the grass.
    const engine::Color32 c = picture->At(int(cubeOnScreen.x), picture->height - 1 - int(cubeOnScreen.y));
    EXPECT_GT(int(c.r), int(c.b) + 60) << c;
    EXPECT_GT(int(c.r), int(c.g) + 20) << c;
    ASSERT_TRUE(h.Click("Canvas/CaptureEndPanel/Card/Save"));
    const std::string copy = h.root() + "/media/VoxelVideo/VoxelImage_Island0.png";
    EXPECT_TRUE(engine::Exists(copy));
    EXPECT_EQ(LastArg("refreshFolder"), copy);
    ASSERT_TRUE(h.Click("Canvas/CaptureEndPanel/Card/Share"));
    EXPECT_EQ(LastArg("shareMore"), picturePath);
    ASSERT_TRUE(h.Click("Canvas/CaptureEndPanel/Card/Abandon"));
    h.RunFor(0.2);
    EXPECT_TRUE(Shown("Canvas/CapturePanel"));

    // A long press records while the island spins; the release stops it.
    const float yaw = island().transform().localEulerAngles().y;
    const engine::Vector2 area = CentreOf("Canvas/CapturePanel/CaptureArea");
    h.gestures().Down(0, area);
    for (int i = 0; i < 150; ++i) h.gestures().Frame();
    EXPECT_TRUE(Shown("Canvas/CapturePanel/RecordingTip"));
    EXPECT_TRUE(VideoCaptureManager::Instance && VideoCaptureManager::Instance->isRecording());
    EXPECT_GT(std::abs(engine::Mathf::DeltaAngle(yaw, island().transform().localEulerAngles().y)), 30.0f);
    h.gestures().Up(0, area);
    h.gestures().Frame();
    // The end panel replays the motion: the island spins again while the video's length lasts
    // (2.5 s held, plus 0.8 s), then stands still.
    EXPECT_TRUE(Shown("Canvas/CaptureEndPanel/Card/VideoMark"));
    h.RunFor(1.5);
    const float replayYaw = island().transform().localEulerAngles().y;
    h.RunFor(0.5);
    EXPECT_GT(std::abs(engine::Mathf::DeltaAngle(replayYaw, island().transform().localEulerAngles().y)), 15.0f);
    h.RunFor(1.5);
    const float stillYaw = island().transform().localEulerAngles().y;
    h.RunFor(0.5);
    EXPECT_FLOAT_EQ(island().transform().localEulerAngles().y, stillYaw);
    EXPECT_TRUE(Shown("Canvas/CaptureEndPanel"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (IslandUIController::Instance->videoPath.empty() && std::chrono::steady_clock::now() < until) {
        h.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string video = IslandUIController::Instance->videoPath;
    ASSERT_FALSE(video.empty());
    auto probe = Probe(video);
    ASSERT_TRUE(probe) << video;
    EXPECT_EQ((*probe)["streams"][0]["codec_name"], "h264");
    EXPECT_GT(std::stod((*probe)["format"]["duration"].get<std::string>()), 1.5);
    ASSERT_TRUE(h.Click("Canvas/CaptureEndPanel/Card/Share"));
    EXPECT_EQ(LastArg("shareMore"), video);
    ASSERT_TRUE(h.Click("Canvas/CaptureEndPanel/Card/Save"));
    EXPECT_EQ(LastArg("refreshVideoFolder"), h.root() + "/media/VoxelVideo/" + engine::FileName(video));
    EXPECT_TRUE(engine::Exists(h.root() + "/media/VoxelVideo/" + engine::FileName(video)));

    // Out of the capture mode: the bars are back and taps select again.
    ASSERT_TRUE(h.Click("Canvas/CaptureEndPanel/Card/Abandon"));
    EXPECT_FALSE(engine::Exists(video));
    ASSERT_TRUE(h.Click("Canvas/CapturePanel/Exit"));
    h.RunFor(0.3);
    EXPECT_TRUE(Shown("Canvas/TopBar"));
    EXPECT_TRUE(Shown("Canvas/BottomBar"));
}

}  // namespace
}  // namespace kiln::testing
