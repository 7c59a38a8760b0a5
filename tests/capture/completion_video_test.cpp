// The completion video: a model painted to the end, OK, the scene's own completion rendering
// rebuilds it in painting order while the recorder writes an MP4 of the main and the assistant
// camera; the file the flow hands to the share panel as Debian's ffprobe reads it; then the
// share panel's save and share of it.
#include "capture_test_support.h"
#include "tests/painting/completion_test_support.h"

#include <cmath>
#include <filesystem>

#include "capture/capture_art.h"
#include "capture/recording_clock.h"
#include "capture/share_actions.h"
#include "capture/video_recorder_controller.h"
#include "engine/core/time.h"
#include "engine/render/graphics.h"
#include "engine/video/video_recorder.h"
#include "painting/main_scene_art.h"

namespace kiln::testing {
namespace {

using engine::Color32;

// The encoder works in wall time on its own thread (however fast the frames go here).
bool WaitForEncoder() {
    if (VideoCaptureManager* v = VideoCaptureManager::Instance)
        if (engine::VideoRecorder* r = v->videoRecorder.get(); r && !r->WaitForEncoder(120.0)) return false;
    return true;
}

// The whole completion flow with the real recorder.
class CompletionVideo : public CompletionScene {
protected:
    RecordingClock clock;

    GameFeatures Features() const override {
        GameFeatures f = CompletionScene::Features();
        f.capture = true;
        return f;
    }
    void SetUp() override {
        CompletionScene::SetUp();
        CaptureController::clockSeconds = nullptr;
    }
    void TearDown() override {
        CaptureController::clockSeconds = nullptr;
        CompletionScene::TearDown();
    }
};

TEST_F(CompletionVideo, OKRecordsTheRebuildAsAnMp4ThatIsSavedAndShared) {
    Open(flag);
    clock.Watch(gc());
    // The player paints colour by colour with taps, and closes the reward dialog.
    for (int c : {0, 1, 4}) {
        ASSERT_TRUE(SelectColor(c));
        for (MVVoxel v : VoxelsOfColor(c)) ASSERT_TRUE(TapVoxel(v)) << v;
        h.RunFor(1.3);
    }
    ASSERT_TRUE(gc().IsAllColorFinished());
    const std::vector<MVVoxel> order = gc().voxelDataModel->currentPaintedVoxelList;
    ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/Close"));
    h.RunFor(0.3);

    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    EXPECT_TRUE(engine::Exists(h.PersistentPath("Thumbnail/flag"))) << "OK saves the thumbnail with the progress";
    VideoRecorderController* card = VideoRecorderController::Instance;
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->GetAssistantCamera()->gameObject().activeSelf());
    // Recording: the assistant camera is on; the voxels come back in painting order.
    ASSERT_TRUE(h.RunUntil([&] { return clock.started >= 0; }, 3.0));
    EXPECT_TRUE(VideoCaptureManager::Instance->isRecording());
    EXPECT_TRUE(card->GetAssistantCamera()->gameObject().activeInHierarchy());
    h.RunFor(0.2);
    EXPECT_TRUE(Voxel(order[0].x, order[0].y, order[0].z)->activeSelf());
    EXPECT_FALSE(Voxel(order.back().x, order.back().y, order.back().z)->activeSelf());
    // The end card shows for the last 1.2 s.
    ASSERT_TRUE(h.RunUntil([&] { return card->endLogoShown(); }, 10.0));
    const double cardShown = engine::Time::time();
    ASSERT_TRUE(h.RunUntil([&] { return clock.stopped >= 0; }, 3.0));
    EXPECT_NEAR(clock.stopped - cardShown, 1.2, 0.05);
    EXPECT_FALSE(card->endLogoShown());
    EXPECT_FALSE(card->GetAssistantCamera()->gameObject().activeSelf());
    // The file is written off the main thread; its path arrives in a later frame and opens the
    // share panel.
    ASSERT_TRUE(WaitForEncoder());
    ASSERT_TRUE(WaitForSharePanel(1.0));
    const std::string video = gc().capturedVideoPath;
    EXPECT_EQ(video, h.TemporaryPath(".video/flag.mp4"));
    ASSERT_TRUE(engine::Exists(video));
    if (const char* dir = std::getenv("KILN_SCREENSHOT_DIR")) engine::CopyFile(video, std::string(dir) + "/completion.mp4");

    // What ffprobe reads: one H.264 video stream of 480 x 854 at 30 fps, no sound.
    std::optional<nlohmann::json> probe = Probe(video);
    ASSERT_TRUE(probe && probe->is_object()) << "ffprobe could not read " << video;
    const nlohmann::json& streams = (*probe)["streams"];
    ASSERT_EQ(streams.size(), 1u) << streams.dump();
    const nlohmann::json& v = streams[0];
    EXPECT_EQ(v["codec_type"], "video");
    EXPECT_EQ(v["codec_name"], "h264");
    EXPECT_EQ(v["width"], 480);
    EXPECT_EQ(v["height"], 854);  // 1920 x 480 / 1080 = 853, made even
    EXPECT_EQ(v["r_frame_rate"], "30/1");
    EXPECT_EQ(v["avg_frame_rate"], "30/1");
    EXPECT_EQ(v["pix_fmt"], "yuv420p");
    // As long as the rendering recorded, to within one frame.
    const double recorded = clock.stopped - clock.started;
    const int frames = std::stoi(v["nb_frames"].get<std::string>());
    const double duration = std::stod(v["duration"].get<std::string>());
    EXPECT_NEAR(frames / 30.0, recorded, 1.0 / 30.0);
    EXPECT_NEAR(duration, recorded, 1.0 / 30.0);
    // 12 voxels (fewer than the 250 physics steps of 5 s) come back one every 5 / 12 s on a
    // schedule counted from the first: the whole rendering is one physics step, 5 s, 2 s and
    // the 1.2 s card, each part ending at the first 60 fps frame past its time.
    EXPECT_GE(recorded, 0.02 + 5.0 + 2.0 + 1.2 - 1e-3);
    EXPECT_LE(recorded, 0.02 + 5.0 + 2.0 + 1.2 + 5.0 / 60.0);
    // A key frame every 90 frames (3 s), and only there.
    const std::vector<bool> keys = KeyFrames(video);
    ASSERT_EQ(int(keys.size()), frames);
    for (int i = 0; i < frames; ++i) EXPECT_EQ(keys[size_t(i)], i % 90 == 0) << "frame " << i;
    // The encoder's own settings as written into the stream.
    const std::string bytes = Read(video);
    EXPECT_NE(bytes.find("bitrate=5909"), std::string::npos);
    EXPECT_NE(bytes.find("keyint=90"), std::string::npos);

    // The pictures: the scene before the card, the end card over everything at the end.
    const std::optional<engine::Image> scene = VideoFrame(video, frames - 50, h.root() + "/scene.png");
    const std::optional<engine::Image> last = VideoFrame(video, frames - 1, h.root() + "/last.png");
    ASSERT_TRUE(scene && last);
    const Color32 background = Color32::From(gc().mainCamera->backgroundColor);
    const Color32 cardColour = Color32::From(CaptureArt::kEndCardBackground);
    EXPECT_LE(Distance(scene->At(4, 4), background), 6) << scene->At(4, 4);
    EXPECT_LE(Distance(last->At(4, 4), cardColour), 6) << last->At(4, 4);
    int logo = 0;
    for (int y = 0; y < last->height; y += 2)
        for (int x = 0; x < last->width; x += 2)
            if (Distance(last->At(x, y), Color32::From(SceneColors::kAccent)) < 40) ++logo;
    EXPECT_GT(logo, 1000) << "the logo's cube shows on the end card";
    // The card hides the scene to the edges (its picture is drawn once and repeated while it
    // shows): a band of 40 pixels all round is the card's colour, the card's first frame and
    // the last are the same picture, and the frames under the card were not drawn one by one.
    const std::optional<engine::Image> cardFirst = VideoFrame(video, frames - 30, h.root() + "/card.png");
    ASSERT_TRUE(cardFirst);
    int notCard = 0, differ = 0;
    for (int y = 0; y < last->height; ++y)
        for (int x = 0; x < last->width; ++x) {
            const bool band = x < 40 || y < 40 || x >= last->width - 40 || y >= last->height - 40;
            if (band && Distance(last->At(x, y), cardColour) > 4) ++notCard;
            if (Distance(last->At(x, y), cardFirst->At(x, y)) > 12) ++differ;
        }
    EXPECT_EQ(notCard, 0);
    EXPECT_EQ(differ, 0);
    const engine::VideoRecorder* recorder = VideoCaptureManager::Instance->videoRecorder.get();
    ASSERT_NE(recorder, nullptr);
    EXPECT_LE(recorder->picturesDrawn(), frames - 30);

    // The share panel's buttons: save it (the copy exists) and share it (method 2 with the path).
    ASSERT_NE(gc().share(), nullptr);
    gc().share()->OnClickSave(1);
    const std::string copy = h.root() + "/media/VoxelVideo/flag.mp4";
    ASSERT_TRUE(engine::Exists(copy));
    EXPECT_EQ(Read(copy), bytes);
    EXPECT_EQ(h.host().Calls("refreshVideoFolder").at(0).args, (engine::HostArgs{copy}));
    gc().share()->OnClickShare(1);
    ASSERT_EQ(h.host().Count("shareMore"), 1u);
    EXPECT_EQ(h.host().Calls("shareMore")[0].args.back().AsString(), video);
}

// Threads of this process now.
size_t ThreadCount() {
    size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) ++n;
    return n;
}

// The host opens a model while the completion video records: the recording ends with the
// scene it belonged to; the file it had begun is finished and plays, the new scene is not
// told about it, and none of the recorder's threads is left running.
TEST_F(CompletionVideo, LeavingTheSceneMidRecordingFinishesTheFileAndLeavesNoThread) {
    Open(flag);
    clock.Watch(gc());
    PaintToTheEnd();
    h.RunFor(1.3);
    ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/Close"));
    h.RunFor(0.3);
    ASSERT_FALSE(engine::Graphics::Get().CaptureFrame().empty());  // the renderer's own threads run from here
    const size_t threadsBefore = ThreadCount();
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    ASSERT_TRUE(h.RunUntil([&] { return clock.started >= 0; }, 3.0));
    h.RunFor(1.0);
    engine::VideoRecorder* recorder = VideoCaptureManager::Instance->videoRecorder.get();
    ASSERT_TRUE(recorder && recorder->isRecording());
    EXPECT_TRUE(recorder->readsBackOffMainThread());
    EXPECT_GT(ThreadCount(), threadsBefore) << "the recorder's threads run while it records";
    const std::string video = recorder->outputPath();
    const int captured = recorder->framesCaptured();
    ASSERT_GE(captured, 30);

    ASSERT_TRUE(OpenAndWait(flag));
    h.RunFor(0.5);
    EXPECT_EQ(gc().gameState, 0) << "the new scene paints; no share panel comes";
    EXPECT_TRUE(gc().capturedVideoPath.empty());
    EXPECT_EQ(ThreadCount(), threadsBefore);
    ASSERT_TRUE(engine::Exists(video));
    std::optional<nlohmann::json> probe = Probe(video);
    ASSERT_TRUE(probe && probe->is_object()) << "ffprobe could not read " << video;
    const nlohmann::json& v = (*probe)["streams"][0];
    EXPECT_EQ(v["codec_name"], "h264");
    EXPECT_EQ(v["width"], 480);
    EXPECT_GE(std::stoi(v["nb_frames"].get<std::string>()), captured);
}

// The recorder on its own: what a file that cannot be written hands back.
class Recorder : public CaptureScene {
protected:
    std::vector<std::string> capturedPaths;

    // Where the recorder reports a file it was started for here.
    std::function<void(const std::string&)> Report() {
        return [this](const std::string& path) { capturedPaths.push_back(path); };
    }
    bool WaitForVideo() {
        if (!WaitForEncoder()) return false;
        return h.RunUntil([&] { return !capturedPaths.empty(); }, 1.0);
    }
};

TEST_F(Recorder, ASecondRecordingWaitsForTheFirstFileAndAFailedOneStillReportsBack) {
    ASSERT_TRUE(OpenAndWait(WriteFlag()));
    Settle(1.0);
    CompletionRecorder& rec = gc().recorder();
    ASSERT_TRUE(rec.StartRecordVideo(Report()));
    EXPECT_FALSE(rec.StartRecordVideo(Report())) << "one recording at a time";
    h.RunFor(0.5);
    rec.StopRecordVideo();
    EXPECT_FALSE(rec.StartRecordVideo(Report())) << "not while the file is being written";
    ASSERT_TRUE(WaitForVideo());
    EXPECT_TRUE(engine::Exists(capturedPaths[0]));

    // A video that cannot be written (its folder is a file) still reaches the handler, with
    // no path, so the flow can move on to the share panel.
    capturedPaths.clear();
    engine::DeleteDirectory(h.TemporaryPath(".video"));
    Write(h.TemporaryPath(".video"), "a file where the folder should be");
    VideoCaptureManager::Instance->outputPath = h.TemporaryPath(".video/x/flag.mp4");
    gc().currentFilename.clear();  // keeps the output path set above
    ASSERT_TRUE(rec.StartRecordVideo(Report()));
    h.RunFor(0.3);
    rec.StopRecordVideo();
    ASSERT_TRUE(WaitForVideo());
    EXPECT_EQ(capturedPaths[0], "");
    EXPECT_TRUE(h.LogContains("The video could not be written"));
}

}  // namespace
}  // namespace kiln::testing
