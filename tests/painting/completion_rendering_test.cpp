// The completion rendering: its pace for 100 and 1000 painted voxels (in painting order), the
// recording calls and the captured video, a refused permission answered later, and the next
// model messages of the host.
#include "completion_test_support.h"

#include "engine/core/time.h"
#include "engine/io/file_util.h"

#include <random>

namespace kiln::testing {
namespace {

class Rendering : public CompletionScene {
protected:
    // A model of `count` voxels in one colour, all painted in a shuffled order (as a player's
    // taps would leave them), loaded and ready.
    std::vector<MVVoxel> OpenPainted(int width, int height) {
        std::vector<std::string> rows(size_t(height), std::string(size_t(width), '1'));
        const std::string path = WriteModel("grid" + std::to_string(width * height), FlatModel(rows));
        EXPECT_TRUE(OpenAndWait(path));
        std::vector<MVVoxel> order = VoxelsOfColor(0);
        std::mt19937 rng(5);
        std::shuffle(order.begin(), order.end(), rng);
        for (MVVoxel v : order) gc().voxelDataModel->AddVoxel(v);
        return order;
    }
    int Revealed(const std::vector<MVVoxel>& order, bool* inOrder = nullptr) {
        int n = 0;
        bool ordered = true, gap = false;
        for (MVVoxel v : order) {
            const bool on = Voxel(v.x, v.y, v.z)->activeSelf();
            if (on) {
                ++n;
                if (gap) ordered = false;
            } else {
                gap = true;
            }
        }
        if (inOrder) *inOrder = ordered;
        return n;
    }
    // Runs until the reveal begins (the model hidden but its first voxels), then returns the time.
    float StartReveal(const std::vector<MVVoxel>& order, int first) {
        gc().gameState = 1;
        gc().RecordVideo();
        EXPECT_TRUE(h.RunUntil([&] { return Revealed(order) <= first; }, 1.0));
        return engine::Time::time();
    }
    int ActiveVoxels() {
        int n = 0;
        for (engine::Transform* t : gc().modelRoot->transform().children())
            if (t->gameObject().name() != "Plane" && t->gameObject().activeSelf()) ++n;
        return n;
    }
};

TEST_F(Rendering, AHundredVoxelsComeOneEveryTwentiethOfASecondInPaintingOrder) {
    ASSERT_EQ(engine::Time::fixedDeltaTime(), 0.02f);  // 250 steps in 5 s: fewer voxels than steps
    const std::vector<MVVoxel> order = OpenPainted(10, 10);
    ASSERT_EQ(order.size(), 100u);
    const float t0 = StartReveal(order, 1);
    for (float at : {1.0f, 2.5f, 4.0f}) {
        h.RunFor(double(t0 + at - engine::Time::time()));
        bool inOrder = false;
        const int n = Revealed(order, &inOrder);
        EXPECT_NEAR(n, int(at / 0.05f) + 1, 2) << at;
        EXPECT_TRUE(inOrder) << at;
    }
    h.RunFor(double(t0 + 5.1f - engine::Time::time()));
    EXPECT_EQ(Revealed(order), 100);
    // Each revealed voxel grows back from nothing with a slight overshoot.
    h.RunFor(0.5);
    for (MVVoxel v : order) EXPECT_NEAR(Voxel(v.x, v.y, v.z)->transform().localScale().x, 1.0f, 1e-4f);
}

TEST_F(Rendering, AThousandVoxelsComeFivePerPhysicsStep) {
    const std::vector<MVVoxel> order = OpenPainted(40, 25);
    ASSERT_EQ(order.size(), 1000u);  // k = 1000 div 250 = 4: five a step
    const float t0 = StartReveal(order, 5);
    for (float at : {1.0f, 3.0f}) {
        h.RunFor(double(t0 + at - engine::Time::time()));
        bool inOrder = false;
        const int n = Revealed(order, &inOrder);
        EXPECT_NEAR(n, 5 * int(at / 0.02f + 1), 10) << at;
        EXPECT_EQ(n % 5, 0) << at;
        EXPECT_TRUE(inOrder) << at;
    }
    h.RunFor(double(t0 + 4.1f - engine::Time::time()));
    EXPECT_EQ(Revealed(order), 1000);  // 200 steps of five: done in 4 s
}

TEST_F(Rendering, TheRecorderIsStartedAndStoppedAndItsVideoReachesTheSharePanel) {
    std::vector<std::string> calls;
    // A recorder that notes its calls and writes nothing.
    struct NotingRecorder : CompletionRecorder {
        NotingRecorder(std::vector<std::string>& calls, std::function<int()> active) : calls(calls), active(std::move(active)) {}
        bool StartRecordVideo(std::function<void(const std::string&)>) override {
            calls.push_back("start " + std::to_string(active()));
            return true;
        }
        void SetEndLogoState(bool on) override { calls.push_back(on ? "logo on" : "logo off"); }
        void StopRecordVideo() override { calls.push_back("stop"); }
        std::vector<std::string>& calls;
        std::function<int()> active;
    };
    const std::string video = h.TemporaryPath("completion.mp4");
    ASSERT_TRUE(engine::WriteAllText(video, "mp4"));
    Open(flag);
    gc().services.recorder = std::make_unique<NotingRecorder>(calls, [this] { return ActiveVoxels(); });
    PaintToTheEnd();
    h.RunFor(1.2);
    ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/Close"));
    h.RunFor(0.2);
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    h.RunFor(10.0);
    // The recorder was started with the model still whole, then the end card, then stopped;
    // the share panel waits for the written file.
    EXPECT_EQ(calls, (std::vector<std::string>{"start 12", "logo on", "logo off", "stop"}));
    EXPECT_EQ(gc().gameState, 1);
    EXPECT_FALSE(Shown(kShare));
    gc().OnCaptureEnd(video);
    ASSERT_TRUE(WaitForSharePanel(1.0));
    EXPECT_EQ(gc().capturedVideoPath, video);
    EXPECT_TRUE(Shown(kShare));
    // Leaving for home deletes the video.
    ASSERT_TRUE(h.Click("Canvas/Share/Bar/Home"));
    EXPECT_FALSE(engine::Exists(video));
}

TEST_F(Rendering, WithoutPermissionNothingHappensUntilTheHostSaysYes) {
    h.host().Answer("checkPermission", engine::HostValue(false));
    Open(flag);
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(0)[0]));
    h.RunFor(0.2);
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    h.RunFor(2.0);
    EXPECT_EQ(gc().gameState, 1);
    EXPECT_TRUE(Shown("Canvas/InGame"));
    EXPECT_FALSE(Shown("Canvas/Rendering"));
    EXPECT_TRUE(engine::Exists(Pad("flag.dat")));  // saved on OK all the same
    engine::SendMessage("GameController", "CheckPermissionCallback", "0");
    h.RunFor(1.0);
    EXPECT_FALSE(Shown("Canvas/Rendering"));
    engine::SendMessage("GameController", "CheckPermissionCallback", "1");
    h.RunFor(1.5);
    EXPECT_TRUE(Shown("Canvas/Rendering"));
    EXPECT_FALSE(Shown("Canvas/InGame"));
    // An unfinished model replays only what was painted, and gets no promotion.
    ASSERT_TRUE(WaitForSharePanel());
    EXPECT_FALSE(Shown("Canvas/Share/Promotion"));
    EXPECT_EQ(gc().capturedVideoPath, "");
}

TEST_F(Rendering, EachOKPressOnAFinishedModelAsksForThePermissionAgainAfterARefusal) {
    bool granted = false;
    h.host().AnswerWith("checkPermission", [&](const engine::HostCall&) { return engine::HostValue(granted); });
    Open(flag);
    PaintToTheEnd();
    h.RunFor(1.2);
    ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/Close"));
    h.RunFor(0.2);
    // Refused twice: each press asks, nothing starts.
    for (size_t press = 1; press <= 2; ++press) {
        ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
        h.RunFor(1.0);
        EXPECT_EQ(h.host().Count("checkPermission"), press);
        EXPECT_FALSE(Shown("Canvas/Rendering"));
        EXPECT_TRUE(Shown("Canvas/InGame"));
    }
    // The player grants it in the host's settings and presses OK once more.
    granted = true;
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    h.RunFor(1.5);
    EXPECT_EQ(h.host().Count("checkPermission"), 3u);
    EXPECT_TRUE(Shown("Canvas/Rendering"));
    ASSERT_TRUE(WaitForSharePanel());
    // While the rendering runs and on the share panel OK asks nothing more.
    EXPECT_EQ(h.host().Count("checkPermission"), 3u);
}

TEST_F(Rendering, TheNextModelMessageNeedsThreeFieldsAndAPathShowsTheNextButton) {
    engine::SceneManager::RegisterScene("Island", [](engine::Scene&) {});
    Open(flag);
    UIController* ui = UIController::Instance;
    ASSERT_TRUE(ui->shareIslandButton && ui->nextModelBtn);
    auto* island = ui->shareIslandButton->GetComponent<engine::RectTransform>();
    auto* next = ui->nextModelBtn->GetComponent<engine::RectTransform>();
    struct Case {
        std::string info;
        bool shown;
        std::string path;
        int flag;
        float islandStep;
    };
    const Case cases[] = {
        {"/m/a.vox,/i/a.png,0", true, "/m/a.vox", 0, 325},
        {"/m/b.vox,/i/b.png", true, "/m/a.vox", 0, 325},        // two fields: ignored
        {"/m/b.vox,/i/b.png,0,x", true, "/m/a.vox", 0, 325},    // four fields: ignored
        {",/i/c.png,0", false, "", 0, 0},                       // no path: no next button
        {"/m/d.vox,/i/d.png,2", true, "/m/d.vox", 2, 325},
    };
    for (const Case& c : cases) {
        engine::SendMessage("GameController", "EnterNextItemMethod", c.info);
        EXPECT_EQ(next->gameObject().activeSelf(), c.shown) << c.info;
        EXPECT_EQ(gc().nextModelPath, c.path) << c.info;
        EXPECT_EQ(gc().isNextTemplate, c.flag) << c.info;
        EXPECT_EQ(island->anchoredPosition().y - next->anchoredPosition().y, c.islandStep) << c.info;
    }
    // Only flag 0 opens the next model directly.
    gc().gameState = 2;
    gc().OnClickNextTemplateBtn();
    h.RunFor(0.5);
    EXPECT_NE(gc().currentFilename, "/m/d.vox");
}

}  // namespace
}  // namespace kiln::testing
