// The phone's gallery in Java drives the painting scene over JNI: it opens a model from its
// own thread, hears "MainSceneLoaded", keeps the coin balance the reward pays into, offers the
// next model, and gets "BackHome" with the model's name when the player goes home; another
// Java thread sends messages while the player paints.
#ifdef KILN_HAVE_JDK
#include "jni_test_support.h"

#include "economy/paint_complete_firstly_dialog.h"

namespace kiln::testing {
namespace {

using JavaGalleryPlays = JavaHostScene;

TEST_F(JavaGalleryPlays, TheGalleryOpensAModelThePlayerFinishesItAndTheHostHearsEveryStep) {
    JavaGallery::ClearRecords();
    const std::string name = "熊猫🐼";
    const std::string thread = JavaGallery::OpenModel(flag, name);
    EXPECT_EQ(thread.rfind("gallery-", 0), 0u) << thread;
    // Sent from that thread; the game takes the messages at its next frames.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Home");
    ASSERT_TRUE(h.RunUntil([] { return GameController::instance && GameController::instance->voxfileLoaded; }, 3.0));
    EXPECT_EQ(KilnNativeMethod::Instance->itemInfo.modelName, name);
    EXPECT_EQ(CountOf(JavaGallery::Log(), "MainSceneLoaded()"), 1u);
    ASSERT_TRUE(h.RunUntil([] { return GameController::instance->enableTapping; }, 10.0));
    gc().services.combo = std::make_unique<FixedCombo>(comboMax);
    CoinManager::Instance->randomPercent = [] { return 100.0f; };  // no random coin: the reward alone
    Settle(1.5);
    PinchZoom(0.5f);

    // While the player paints, another Java thread keeps switching vibration, ending with off.
    ASSERT_TRUE(KilnNativeMethod::IsVibrationEnabled());
    JavaGallery::StartVibrationChatter(200);
    PaintToTheEnd();
    JavaGallery::JoinChatter();
    h.Step();
    EXPECT_FALSE(KilnNativeMethod::IsVibrationEnabled());
    EXPECT_EQ(engine::HostMessageQueue::Current().pendingCount(), 0u);

    // The first-completion reward, doubled, lands in the Java host's balance.
    h.RunFor(1.2);
    auto* dialog = Dialog<PaintCompleteFirstlyDialog>(kFirstlyDialog);
    ASSERT_NE(dialog, nullptr);
    const int n = dialog->totalRewardCoinNum;
    h.RunFor(6.0);
    ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/GetButton"));
    h.RunFor(3.4);
    EXPECT_EQ(JavaGallery::Coins(), 120 + 2 * n);
    std::vector<int> balances;
    for (const std::string& line : JavaGallery::Log())
        if (line.rfind("setCoinCount(", 0) == 0) balances.push_back(std::stoi(line.substr(13)));
    ASSERT_FALSE(balances.empty());
    EXPECT_TRUE(std::is_sorted(balances.begin(), balances.end()));
    EXPECT_EQ(balances.back(), 120 + 2 * n);
    EXPECT_EQ(Text("Canvas/InGame/TopBar/Coins/CoinInfo/Count"), std::to_string(120 + 2 * n));

    // The one-time island prompt (the game has an island scene): the player reads it.
    ASSERT_TRUE(Shown("Canvas/IslandTutorial/Bulletin"));
    ASSERT_TRUE(h.Click("Canvas/IslandTutorial/Bulletin/Panel/Confirm"));
    h.RunFor(0.3);

    // OK: the host grants the capture, the replay renders, the share panel; the gallery offers
    // the next model from its thread.
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    ASSERT_TRUE(WaitForSharePanel());
    auto log = JavaGallery::Log();
    EXPECT_TRUE(Contains(log, "checkPermission()"));
    EXPECT_EQ(CountOf(log, "RenderCompleted()"), 1u);
    const std::string next = WriteModel("next", FlatModel({"33", "44"}));
    JavaGallery::SendFromNewThread({{"GameController", "EnterNextItemMethod", next + ",/icons/next.png,0"}});
    h.RunFor(0.5);
    EXPECT_TRUE(Shown("Canvas/Share/Next"));

    // Home: the host gets the model's name, its sale flag, finished, and the best combo.
    ASSERT_TRUE(h.Click("Canvas/Share/Bar/Home"));
    h.RunFor(0.2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Home");
    log = JavaGallery::Log();
    EXPECT_EQ(CountOf(log, "BackHome("), 1u);
    EXPECT_TRUE(Contains(log, "BackHome(true," + name + ",0,true,7)"));
    // The analytics class heard the model's events.
    const auto events = JavaGallery::Analytics();
    EXPECT_EQ(CountOf(events, "setThinkTrackEvent(enter_editor,"), 1u);
    EXPECT_EQ(CountOf(events, "setThinkTrackEvent(finish_pic,"), 1u);
    EXPECT_FALSE(h.LogContains("JNI host:")) << "no call across the boundary failed";
}

}  // namespace
}  // namespace kiln::testing
#endif
