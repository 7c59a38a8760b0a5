// The completion rules: the reward by voxel total, first against repeated completions and the
// best combo kept for the model, "CompletedTemplateNum" and its attribution events, a model
// restored complete, a finished model tapped again.
#include "completion_test_support.h"

#include "economy/paint_complete_firstly_dialog.h"
#include "economy/paint_complete_repeatly_dialog.h"
#include "engine/io/player_prefs.h"
#include "host/tga_event.h"
#include "painting/main_scene_art.h"

namespace kiln::testing {
namespace {

TEST(CompletionReward, TenToFifteenThenFifteenToTwentyFiveThenTwentyFiveToThirty) {
    struct Case {
        int total, lo, hi;
    };
    for (const Case& c : {Case{1, 10, 15}, Case{499, 10, 15}, Case{500, 15, 25}, Case{999, 15, 25}, Case{1000, 25, 30},
                          Case{160000, 25, 30}}) {
        int seenLo = 1000, seenHi = -1;
        for (int r = 0; r < 1000; ++r) {
            const int reward = GameController::RewardCoinNum(c.total, r);
            seenLo = std::min(seenLo, reward);
            seenHi = std::max(seenHi, reward);
        }
        EXPECT_EQ(seenLo, c.lo) << c.total;
        EXPECT_EQ(seenHi, c.hi) << c.total;
    }
    EXPECT_EQ(GameController::RewardCoinNum(499, 17), 10 + 17 % 6);
    EXPECT_EQ(GameController::RewardCoinNum(500, 17), 15 + 17 % 11);
}

class CompletionRules : public CompletionScene {
protected:
    // Opens the flag afresh (the host asks for a restart), paints it to the end and waits for
    // the completion dialog. Returns its object's name, "" when none came.
    std::string CompleteAgain(int combo) {
        comboMax = combo;
        h.host().Answer("getTemplateResetState", engine::HostValue(true));
        Open(flag);
        PaintToTheEnd();
        h.RunFor(1.2);
        if (Find(kFirstlyDialog)) return kFirstlyDialog;
        if (Find(kRepeatlyDialog)) return kRepeatlyDialog;
        return "";
    }
    void Leave() {
        h.RunUntil([this] { return !Find(kFirstlyDialog) && !Find(kRepeatlyDialog); }, 10.0);
        ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
        h.RunFor(0.3);
    }
    std::vector<std::string> Tokens() {
        std::vector<std::string> out;
        for (const auto& c : h.host().Calls("logAdjustEvent")) out.push_back(c.args[0].AsString());
        return out;
    }
};

TEST_F(CompletionRules, FirstAndRepeatedCompletionsFollowTheBestComboKeptForTheModel) {
    TGAEvent::tokens() = {"two222", "thr333", "pro444"};
    struct Visit {
        int combo;
        const char* dialog;
        int storedAfter;
        std::vector<std::string> tokens;  // attribution tokens sent at this completion
    };
    const Visit visits[] = {
        {0, kFirstlyDialog, 0, {}},              // CompletedTemplateNum 0 -> 1; best combo 0 is stored...
        {5, kFirstlyDialog, 5, {"two222"}},      // ...so the next one is a first completion again (1 -> 2)
        {3, kRepeatlyDialog, 5, {"thr333"}},     // 2 -> 3; a lower combo keeps the best
        {9, kRepeatlyDialog, 9, {"two222"}},     // 3 -> 4; a higher one replaces it
    };
    int completed = 0;
    for (const Visit& v : visits) {
        h.host().ClearCalls();
        balances.clear();
        const std::string dialog = CompleteAgain(v.combo);
        EXPECT_EQ(dialog, v.dialog) << "combo " << v.combo;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("CompletedTemplateNum"), ++completed);
        EXPECT_EQ(gc().progress.LoadTemplateMaxComboNum(), v.storedAfter) << "combo " << v.combo;
        EXPECT_EQ(Tokens(), v.tokens) << "combo " << v.combo;
        if (dialog == kRepeatlyDialog) {
            auto* d = Dialog<PaintCompleteRepeatlyDialog>(kRepeatlyDialog);
            EXPECT_EQ(d->historyMaxComboNum, 5);
            // It goes by itself after about 6.8 s and pays nothing.
            h.RunFor(5.3);  // the dialog is 5.5 s old
            EXPECT_NE(Find(kRepeatlyDialog), nullptr);
            h.RunFor(1.6);
            EXPECT_EQ(Find(kRepeatlyDialog), nullptr);
            EXPECT_TRUE(balances.empty());
            EXPECT_TRUE(Shown("Canvas/InGame/TopBar/Back"));
        } else {
            // Closing before taking the reward grants nothing and gives the buttons back.
            ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/Close"));
            h.RunFor(0.1);
            EXPECT_EQ(Find(kFirstlyDialog), nullptr);
            EXPECT_FALSE(gc().paintCompleteAccountState);
            EXPECT_TRUE(Shown("Canvas/InGame/TopBar/Back"));
            EXPECT_TRUE(Shown("Canvas/InGame/TopBar/OK"));
            h.RunFor(3.0);
            EXPECT_TRUE(balances.empty());
        }
        Leave();
    }
    TGAEvent::tokens() = {};
}

TEST_F(CompletionRules, AFreshInstallOpeningAModelCanPickColoursAndIsPaidForItsFirstCompletion) {
    // Nothing stored yet: no tutorial flag at all (no host program sets them for the player).
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::Save();
    Open(flag);
    EXPECT_FALSE(gc().isInTutorial);
    // The palette answers the player's finger.
    for (int c : {0, 1, 4}) EXPECT_TRUE(Toggle(c)->toggle->interactable()) << c;
    // A new player's first model introduces the tools; the player closes it.
    if (h.RunUntil([] { return engine::UiTesting::Find("TutorialPropDlg/Panel") != nullptr; }, 2.0)) {
        ASSERT_TRUE(h.Click("TutorialPropDlg/Panel/Close"));
    }
    h.RunFor(0.5);
    ASSERT_TRUE(SelectColor(4));
    EXPECT_EQ(gc().currentColorIndex, 4);
    ASSERT_TRUE(SelectColor(0));
    PaintToTheEnd();
    h.RunFor(1.2);
    auto* dialog = Dialog<PaintCompleteFirstlyDialog>(kFirstlyDialog);
    ASSERT_NE(dialog, nullptr);
    const int n = dialog->totalRewardCoinNum;
    EXPECT_GE(n, 10);
    h.RunFor(6.0);
    ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/GetButton"));
    h.RunFor(3.5);
    EXPECT_EQ(balance, 120 + 2 * n);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CompletedTemplateNum"), 1);
}

TEST_F(CompletionRules, AModelRestoredCompleteCelebratesNothingAndATapOnAFinishedModelStartsNothing) {
    Open(flag);
    PaintToTheEnd();
    h.RunFor(1.2);
    ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/Close"));
    h.RunFor(0.2);
    // A finished model tapped again: no second completion.
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(gc().currentColorIndex)[0]));
    h.RunFor(1.5);
    EXPECT_EQ(Find(kFirstlyDialog), nullptr);
    EXPECT_EQ(Find(kRepeatlyDialog), nullptr);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CompletedTemplateNum"), 1);
    Leave();

    // Opened again, restored complete: the finished look, no confetti, no dialog, no count.
    h.host().ClearCalls();
    ASSERT_TRUE(OpenAndWait(flag));
    h.RunFor(1.5);
    EXPECT_TRUE(gc().voxelDataModel->IsAllColorFinished());
    EXPECT_EQ(gc().OKBtnImage->sprite, SceneArt::OkAllPainted());
    EXPECT_FALSE(Shown("Canvas/Confetti"));
    EXPECT_EQ(Find(kFirstlyDialog), nullptr);
    EXPECT_EQ(Find(kRepeatlyDialog), nullptr);
    EXPECT_FALSE(gc().paintCompleteAccountState);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CompletedTemplateNum"), 1);
    EXPECT_EQ(h.host().Count("logAdjustEvent"), 0u);
}

}  // namespace
}  // namespace kiln::testing
