// The completion flow played through: finishing a model, the first-completion reward paid
// doubled through the host, OK and the replay, the share panel, back to painting, the next
// model the host offers, home; a repeated completion pays nothing.
#include "completion_test_support.h"

#include "economy/paint_complete_firstly_dialog.h"
#include "economy/paint_complete_repeatly_dialog.h"
#include "engine/io/player_prefs.h"

namespace kiln::testing {
namespace {

TEST_F(CompletionScene, FirstCompletionPaysDoubleThenTheReplayTheSharePanelAndTheNextModel) {
    Open(flag);
    PaintToTheEnd();
    // The last voxel: confetti, the OK button's finished look; back and OK wait for the dialog.
    EXPECT_TRUE(Shown("Canvas/Confetti"));
    EXPECT_TRUE(gc().paintCompleteAccountState);
    EXPECT_FALSE(Shown("Canvas/InGame/TopBar/Back"));
    EXPECT_FALSE(Shown("Canvas/InGame/TopBar/OK"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CompletedTemplateNum"), 1);
    Shot("completion_0_finished");
    h.RunFor(1.2);
    auto* dialog = Dialog<PaintCompleteFirstlyDialog>(kFirstlyDialog);
    ASSERT_NE(dialog, nullptr);
    const int n = dialog->totalRewardCoinNum;
    EXPECT_GE(n, 10);  // 12 voxels: 10 to 15 coins
    EXPECT_LE(n, 15);
    EXPECT_EQ(Text("PaintCompleteFirstlyDialog/Content/CoinCount"), std::to_string(n));
    EXPECT_EQ(Text("PaintCompleteFirstlyDialog/Content/BestCombo/Value"), "7");
    EXPECT_FALSE(Shown("PaintCompleteFirstlyDialog/Content/GetButton"));
    Shot("completion_1_dialog");
    // The doubling: 4.5 s, the badge, 0.7 s, the count-up to 2N, the button 0.6 s later.
    h.RunFor(5.4);
    EXPECT_TRUE(Shown("PaintCompleteFirstlyDialog/Content/DoubleLogo"));
    EXPECT_EQ(Text("PaintCompleteFirstlyDialog/Content/CoinCount"), std::to_string(2 * n));
    h.RunFor(0.6);
    ASSERT_TRUE(Shown("PaintCompleteFirstlyDialog/Content/GetButton"));
    Shot("completion_2_doubled");
    EXPECT_TRUE(balances.empty());

    ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/GetButton"));
    h.RunFor(0.4);
    Shot("completion_3_coins_flying");
    h.RunFor(3.0);
    // The coins landed one after another at the host's balance.
    ASSERT_FALSE(balances.empty());
    EXPECT_EQ(balance, 120 + 2 * n);
    EXPECT_TRUE(std::is_sorted(balances.begin(), balances.end()));
    EXPECT_EQ(Text("Canvas/InGame/TopBar/Coins/CoinInfo/Count"), std::to_string(120 + 2 * n));
    EXPECT_EQ(Find(kFirstlyDialog), nullptr);
    EXPECT_FALSE(gc().paintCompleteAccountState);
    EXPECT_TRUE(Shown("Canvas/InGame/TopBar/Back"));
    EXPECT_TRUE(Shown("Canvas/InGame/TopBar/OK"));
    Shot("completion_4_back_to_painting");

    // OK: the model rebuilds itself voxel by voxel, then the share panel.
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    EXPECT_EQ(gc().gameState, 1);
    h.RunFor(2.5);
    EXPECT_TRUE(Shown("Canvas/Rendering"));
    EXPECT_FALSE(Shown("Canvas/InGame"));
    Shot("completion_5_rendering");
    ASSERT_TRUE(WaitForSharePanel());
    EXPECT_TRUE(Shown(kShare));
    EXPECT_EQ(h.host().Count("RenderCompleted"), 1u);
    EXPECT_TRUE(Shown("Canvas/Share/Promotion"));
    h.RunFor(0.5);
    Shot("completion_6_share_panel");

    // Back to painting: everything visible, nothing left to paint.
    ASSERT_TRUE(h.Click("Canvas/Share/Back"));
    h.RunFor(0.6);
    EXPECT_EQ(gc().gameState, 0);
    EXPECT_TRUE(Shown("Canvas/InGame"));
    EXPECT_FALSE(Shown(kShare));
    EXPECT_FALSE(Shown("Canvas/InGame/RestColorPanel"));
    for (engine::Transform* t : gc().modelRoot->transform().children()) {
        EXPECT_TRUE(t->gameObject().activeSelf()) << t->gameObject().name();
        if (t->gameObject().name() != "Plane") {
            EXPECT_EQ(t->localScale(), (engine::Vector3{1, 1, 1}));
        }
    }

    // Again to the share panel; the host offers the next model.
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    ASSERT_TRUE(WaitForSharePanel());
    const std::string next = WriteModel("next", FlatModel({"33", "44"}));
    engine::SendMessage("GameController", "EnterNextItemMethod", next + ",/icons/next.png,0");
    h.RunFor(0.5);
    ASSERT_TRUE(Shown("Canvas/Share/Next"));
    Shot("completion_7_share_with_next");
    ASSERT_TRUE(h.Click("Canvas/Share/Next"));
    ASSERT_TRUE(h.RunUntil([&] { return gc().enableTapping && gc().voxfileLoaded && gc().currentFilename == next; }, 6.0));
    EXPECT_EQ(gc().gameState, 0);
    EXPECT_EQ(gc().voxelDataModel->PaintedVoxelCount(), 0);
    EXPECT_TRUE(Shown("Canvas/InGame"));
    EXPECT_FALSE(Shown(kShare));
    Settle(1.5);
    Shot("completion_8_next_model");
    PinchZoom(0.5f);
    PaintToTheEnd();
    h.RunFor(1.2);
    EXPECT_NE(Dialog<PaintCompleteFirstlyDialog>(kFirstlyDialog), nullptr);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CompletedTemplateNum"), 2);
    ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/Close"));
    h.RunFor(0.2);
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    ASSERT_TRUE(WaitForSharePanel());

    // What the analytics heard over the two models, by event name (the model events carry the
    // model; finish_pic also the time spent).
    std::vector<std::string> names;
    bool durationSent = false;
    for (const auto& c : h.host().Calls("setThinkTrackEvent")) {
        names.push_back(c.args[0].AsString());
        if (c.args[0].AsString() == "finish_pic") durationSent = c.args[1].AsString().find("\"duration\":") != std::string::npos;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"enter_editor", "finish_pic", "get_coins", "enter_sharing", "tap_back",
                                               "enter_sharing", "finish_pic", "enter_sharing"}));
    EXPECT_TRUE(durationSent);
    EXPECT_NE(h.host().Calls("setThinkTrackEvent")[2].args[1].AsString().find("\"coins_point\":\"level\",\"coins_num\":" +
                                                                            std::to_string(2 * n)),
              std::string::npos);

    // Home.
    h.host().ClearCalls();
    ASSERT_TRUE(h.Click("Canvas/Share/Bar/Home"));
    h.RunFor(0.2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Home");
    ASSERT_EQ(h.host().Count("BackHome"), 1u);
    EXPECT_EQ(h.host().Calls("setThinkTrackEvent").back().args[0].AsString(), "tap_home");
    EXPECT_EQ(h.host().Calls("BackHome")[0].args, (engine::HostArgs{true, "model", 0, true, 7}));
}

}  // namespace
}  // namespace kiln::testing
