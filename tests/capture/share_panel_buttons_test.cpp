// The share panel's photo-app button and the author's profile link, reached as a player
// reaches them: the model finished by taps, OK, the rebuild recorded, then the buttons.
#include "completion_capture_support.h"

#include "engine/host/message_receiver.h"
#include "engine/ui/text.h"

namespace kiln::testing {
namespace {

// Each test calls OpenFlagBy and then FinishAndRender, since the second needs the scene the first
// has opened. Both return void because ASSERT_TRUE can only be used in a void function.
class SharePanelButtonsScene : public CompletionWithCapture {
protected:
    // The host's record for the flag, with the author and the profile link given.
    void OpenFlagBy(const std::string& owner, const std::string& bioUrl) {
        // The fields are joined by commas, so neither argument may contain one. An empty bioUrl
        // leaves two commas side by side, which keeps the later fields in their places.
        const std::string record = "7,model,0,0," + owner + "," + bioUrl + ",3,animals," + flag;
        const std::string receiver(KilnNativeMethod::kReceiverName);
        // The record is sent before EntryMainScene, so the flag is already chosen when the scene
        // is entered.
        engine::SendMessage(receiver, "SetSelectedVoxelInfo", record);
        engine::SendMessage(receiver, "DisableTutorial", "");
        engine::SendMessage(receiver, "EntryMainScene", "");
        // The instance is tested first because the controller may not exist in the early steps of
        // the wait.
        ASSERT_TRUE(h.RunUntil([] { return GameController::instance && GameController::instance->enableTapping; }, 10.0));
        // A constant draw keeps chance out of the run.
        CoinManager::Instance->randomPercent = [] { return 100.0f; };
        Settle(1.5);
        PinchZoom(0.5f);
    }
    void FinishAndRender() {
        PaintToTheEnd();
        h.RunFor(1.2);
        // The completion dialog is closed before OK is tapped.
        ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/Close"));
        h.RunFor(0.2);
        ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
        ASSERT_TRUE(StepUntilSharePanel(h));
        h.RunFor(0.5);
    }
};

TEST_F(SharePanelButtonsScene, ThePhotoAppButtonHandsTheVideoToThePhotoApp) {
    OpenFlagBy("Ann", "https://www.instagram.com/ann.voxels");
    FinishAndRender();
    const std::string video = gc().capturedVideoPath;
    ASSERT_FALSE(video.empty());
    ASSERT_TRUE(Shown("Canvas/Share/Bar/PhotoApp"));
    EXPECT_EQ(Text("Canvas/Share/Bar/PhotoApp/Label"), "Post");
    ASSERT_TRUE(h.Click("Canvas/Share/Bar/PhotoApp"));
    // Comparing whole lists demands exactly one call with exactly this path; a repeated call would
    // fail too.
    EXPECT_EQ(PathsOf("shareToIns"), (std::vector<std::string>{video})) << "share method 1 is the photo-sharing app";
    EXPECT_EQ(h.host().Count("shareMore"), 0u) << "not the share sheet";
    // The six bar buttons stand apart, all inside the screen.
    std::vector<float> xs;
    // The names run from left to right, because the gap check below subtracts each button's
    // predecessor.
    for (const char* name : {"Save", "Share", "PhotoApp", "CopyTags", "Camera", "Home"}) {
        engine::GameObject* b = Find(std::string("Canvas/Share/Bar/") + name);
        ASSERT_NE(b, nullptr) << name;
        xs.push_back(b->GetComponent<engine::RectTransform>()->anchoredPosition().x);
    }
    // The difference is signed, so two swapped buttons fail as well as two crowded ones.
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i] - xs[i - 1], 170.0f) << i;
    // With 70 kept on either side of a centre, centres must lie within -470 to 470. Five gaps of
    // 170 take 850 of those 940.
    EXPECT_LE(xs.back() + 70, 540.0f);
    EXPECT_GE(xs.front() - 70, -540.0f);
    EXPECT_FALSE(Screenshot("share_panel_bar", {"Canvas/Share/Bar/Save", "Canvas/Share/Bar/PhotoApp", "Canvas/Share/Bar/Home",
                                                "Canvas/Share/AuthorLink"})
                     .empty());
}

TEST_F(SharePanelButtonsScene, TheAuthorLinkShowsWithAProfileAndOpensIt) {
    OpenFlagBy("Ann", "https://www.instagram.com/ann.voxels");
    // Hidden before the panel opens, so the later check shows that finishing the model brought it
    // up.
    EXPECT_FALSE(Shown("Canvas/Share/AuthorLink"));
    FinishAndRender();
    ASSERT_TRUE(Shown("Canvas/Share/AuthorLink")) << "the record names a profile";
    EXPECT_EQ(Text("Canvas/Share/AuthorLink/Label"), "@Ann");
    ASSERT_TRUE(h.Click("Canvas/Share/AuthorLink"));
    EXPECT_EQ(PathsOf("OpenURL"), (std::vector<std::string>{"https://www.instagram.com/ann.voxels"}));
    // Back to painting hides it; the share panel shows it again the next time.
    ASSERT_TRUE(h.Click("Canvas/Share/Back"));
    h.RunFor(1.0);
    EXPECT_FALSE(Shown("Canvas/Share/AuthorLink"));
    // The model is already complete, so this round needs no painting and has no dialog to close.
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    ASSERT_TRUE(StepUntilSharePanel(h));
    h.RunFor(0.5);
    EXPECT_TRUE(Shown("Canvas/Share/AuthorLink"));
}

TEST_F(SharePanelButtonsScene, WithoutAProfileThereIsNoAuthorLink) {
    OpenFlagBy("Ann", "");
    FinishAndRender();
    // Home proves the panel is open; otherwise the missing link would prove nothing.
    EXPECT_TRUE(Shown("Canvas/Share/Bar/Home"));
    EXPECT_FALSE(Shown("Canvas/Share/AuthorLink"));
    EXPECT_EQ(h.host().Count("OpenURL"), 0u);
}

}  // namespace
}  // namespace kiln::testing
