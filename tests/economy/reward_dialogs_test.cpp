// The reward dialogs and widgets on a manual clock: the first-completion dialog's automatic
// doubling and its payout, closing without payout, the repeat dialog's lifetime, the tool
// reward flying to its button, the attendance prize display, the small prize widgets.
#include <gtest/gtest.h>

#include "economy/number_increase.h"
#include "economy/cross_scene_data_manager.h"
#include "economy/fly_to_target_2d.h"
#include "economy/paint_complete_firstly_dialog.h"
#include "economy/paint_complete_repeatly_dialog.h"
#include "economy/paint_complete_star_area.h"
#include "economy/prize_display_panel.h"
#include "economy/prop_widgets.h"
#include "economy/reward_complete_dialog.h"
#include "economy_fixture.h"
#include "engine/io/player_prefs.h"

namespace kiln::testing {
namespace {

// The parent takes part in the object's lifetime and layout; the caller gets the component, not
// the object.
engine::Text* TextObject(const std::string& name, engine::Transform* parent) {
    return engine::CreateUiObject(name, parent)->AddComponent<engine::Text>();
}

// An image is added beside the button, so the object has a graphic as well.
engine::Button* ButtonObject(const std::string& name, engine::Transform* parent) {
    engine::GameObject* go = engine::CreateUiObject(name, parent);
    go->AddComponent<engine::UiImage>();
    return go->AddComponent<engine::Button>();
}

// Adds to the economy world the counters for a dialog's two closing callbacks, which tests compare
// with 1 to catch a callback that runs twice.
class RewardDialogs : public EconomyWorld {
protected:
    int finished = 0, destroyed = 0;

    // Builds the dialog with n coins as its undoubled reward. The references are set inside the
    // batch, and the caller still has to step the harness before the texts are filled. Tests hold
    // the result in a Ref, which turns false once the dialog is destroyed.
    PaintCompleteFirstlyDialog* MakeFirstly(int n) {
        engine::GameObject* root = engine::CreateUiObject("Firstly");
        engine::Transform* t = &root->transform();
        engine::ConstructionBatch batch;
        auto* d = root->AddComponent<PaintCompleteFirstlyDialog>();
        d->totalRewardCoinNum = n;
        d->maxComboNum = 9;
        d->getRewardText = TextObject("RewardText", t);
        d->maxComboNumText = TextObject("Combo", t);
        d->coinIconImage = engine::CreateUiObject("Coin", t)->AddComponent<engine::UiImage>();
        d->coinCountText = TextObject("Count", t);
        d->coinCountUp = d->coinCountText->gameObject().AddComponent<NumberIncrease>();
        d->doubleLogo = engine::CreateUiObject("Double", t);
        // Starts hidden, as do the stars below, so that finding them active proves the dialog
        // switched them on.
        d->doubleLogo->SetActive(false);
        d->closeButton = ButtonObject("Close", t);
        d->getDoubleButton = ButtonObject("GetDouble", t);
        d->getImmediatelyButton = ButtonObject("Get", t);
        engine::GameObject* stars = engine::CreateUiObject("Stars", t);
        for (int i = 0; i < 3; ++i) engine::CreateUiObject("Star", &stars->transform())->SetActive(false);
        d->starArea = stars->AddComponent<PaintCompleteStarArea>();
        d->onFinished = [this] { ++finished; };
        d->onDestroyed = [this] { ++destroyed; };
        return d;
    }
};

TEST_F(RewardDialogs, TheFirstCompletionRewardDoublesByItselfAndFliesToTheCounter) {
    Start();
    logo->transform().SetPosition({540, 1850, 0});
    balance = 100;
    engine::Ref<PaintCompleteFirstlyDialog> d(MakeFirstly(12));
    h.Step();
    EXPECT_EQ(d->coinCountText->text, "12");
    EXPECT_EQ(d->maxComboNumText->text, "9");
    // Both buttons begin hidden. The immediate one comes back by itself later, after the doubling.
    EXPECT_FALSE(d->getImmediatelyButton->gameObject().activeSelf());
    EXPECT_FALSE(d->getDoubleButton->gameObject().activeSelf());
    EXPECT_EQ(d->coinIconImage->rectTransform()->anchoredPosition(), (engine::Vector2{-85, 0}));
    EXPECT_EQ(d->getImmediatelyButton->GetComponent<engine::RectTransform>()->anchoredPosition(), (engine::Vector2{0, -282}));
    for (engine::Transform* star : d->starArea->transform().children()) EXPECT_TRUE(star->gameObject().activeSelf());
    // The doubling mark is already visible at this point while the number still shows the single
    // reward.
    h.RunFor(5.1);
    EXPECT_EQ(d->coinCountText->text, "12");
    EXPECT_TRUE(d->doubleLogo->activeSelf());
    h.RunFor(0.65);  // 5.75 s: the count-up (0.5 s from 5.2 s) is over
    EXPECT_EQ(d->coinCountText->text, "24");
    EXPECT_FALSE(d->getImmediatelyButton->gameObject().activeSelf());
    // The doubling came without a video having been watched, so this flag must stay false.
    EXPECT_FALSE(d->rewardVideoWatchedState);
    h.RunFor(0.1);  // 5.85 s: the button is there, paying double
    EXPECT_TRUE(d->getImmediatelyButton->gameObject().activeSelf());
    EXPECT_EQ(d->PayableCoins(), 24);
    // Showing 24 pays nothing: no balance is written before the button is pressed.
    EXPECT_TRUE(balances().empty());

    d->GetImmediatelyButtonClick();
    // The buttons lock at the press itself, before the first icon lands, and the dialog stays open
    // while the coins fly.
    EXPECT_FALSE(d->closeButton->interactable());
    EXPECT_FALSE(d->getImmediatelyButton->interactable());
    ASSERT_EQ(h.host().Count("setThinkTrackEvent"), 1u);
    EXPECT_EQ(h.host().Calls("setThinkTrackEvent")[0].args,
              (engine::HostArgs{"get_coins", R"({"coins_point":"level","coins_num":24})"}));
    // Called directly, this gets past the locked button, so the handler itself has to ignore a
    // repeat. Otherwise the final balance would exceed 124.
    d->GetImmediatelyButtonClick();  // a second press pays nothing more
    // The last icon starts at 0.9 s and lands at 1.5 s, inside this span.
    h.RunFor(1.7);  // ten icons 0.1 s apart, each 0.6 s on its way
    EXPECT_EQ(balance, 124);
    // 24 coins make four icons of 3 and six of 2, each writing the balance on landing.
    EXPECT_EQ(balances().size(), 10u);
    EXPECT_TRUE(d);
    h.RunFor(1.5);  // a second after the last, the closing animation, then gone
    EXPECT_FALSE(d);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(balance, 124);
}

TEST_F(RewardDialogs, ClosingBeforeTakingGrantsNothing) {
    Start();
    balance = 50;
    engine::Ref<PaintCompleteFirstlyDialog> d(MakeFirstly(20));
    // Long enough for the reward to have doubled and the button to have appeared, so closing here
    // gives up a payout that was ready to take.
    h.RunFor(6.0);
    ASSERT_TRUE(h.host().Count("setCoinCount") == 0);
    d->CloseImmediately();
    // The dialog is gone after the next step, and the finish callback runs although nothing was
    // paid.
    h.Step();
    EXPECT_FALSE(d);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(destroyed, 1);
    // Leaves time for late icons to land; a payout started by the closing would show up here.
    h.RunFor(3.0);
    EXPECT_EQ(balance, 50);
    EXPECT_EQ(h.host().Count("setCoinCount"), 0u);
}

TEST_F(RewardDialogs, TheRepeatDialogStaysAboutSixPointEightSecondsAndPaysNothing) {
    Start();
    engine::GameObject* root = engine::CreateUiObject("Repeatly");
    engine::Ref<PaintCompleteRepeatlyDialog> d;
    {
        engine::ConstructionBatch batch;
        d = root->AddComponent<PaintCompleteRepeatlyDialog>();
        // This run's combo of 20 beats the earlier best of 14, which is what makes the best-combo
        // mark appear below.
        d->historyMaxComboNum = 14;
        d->thisMaxComboNum = 20;
        d->historyMaxComboNumText = TextObject("History", &root->transform());
        d->thisMaxComboNumText = TextObject("This", &root->transform());
        d->bestComboLogo = engine::CreateUiObject("Best", &root->transform());
        d->onFinished = [this] { ++finished; };
    }
    h.Step();
    EXPECT_EQ(d->historyMaxComboNumText->text, "14");
    EXPECT_TRUE(d->bestComboLogo->activeSelf());
    // Together with the 0.2 s further down this brackets the lifetime: still there at about 6.7 s,
    // gone at about 6.9 s.
    h.RunFor(6.7);
    EXPECT_TRUE(d);
    EXPECT_EQ(d->thisIncreaseDuration, 1.0f);
    h.RunFor(0.2);
    EXPECT_FALSE(d);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(h.host().Count("setCoinCount"), 0u);
}

TEST_F(RewardDialogs, TheBombRewardFliesToTheBombButtonAndAddsTwoBombs) {
    Start();
    // Starting from one bomb rather than none shows that the reward is added to the stored count
    // and does not replace it.
    engine::PlayerPrefs::SetInt("bombRestCount", 1);
    engine::GameObject* hint = engine::CreateUiObject("HintButton");
    engine::GameObject* bomb = engine::CreateUiObject("BombButton");
    hint->transform().SetPosition({900, 600, 0});
    bomb->transform().SetPosition({900, 300, 0});
    engine::GameObject* root = engine::CreateUiObject("Reward");
    engine::Ref<RewardCompleteDialog> d;
    std::vector<std::array<int, 3>> badges;
    FlyToTarget2D* fly = nullptr;
    {
        engine::ConstructionBatch batch;
        d = root->AddComponent<RewardCompleteDialog>();
        d->rewardType = 1;
        d->_count = TextObject("Count", &root->transform());
        d->rewardImage = engine::CreateUiObject("Image", &root->transform())->AddComponent<engine::UiImage>();
        engine::GameObject* flyObject = engine::CreateUiObject("Fly", &root->transform());
        flyObject->transform().SetPosition({500, 900, 0});
        d->flyImage = flyObject->AddComponent<engine::UiImage>();
        fly = flyObject->AddComponent<FlyToTarget2D>();
        // Targets are picked by tool type minus nothing: type 1 selects index 1, the bomb button.
        // The hint button stands higher up, so a flight to the wrong target would have another
        // slope.
        fly->targets = {hint, bomb, nullptr};
        d->flyToTarget = fly;
        // Records the tool type with the count before and after, in place of a real badge.
        d->refreshBadge = [&](int type, int from, int to) { badges.push_back({type, from, to}); };
    }
    h.Step();
    EXPECT_EQ(d->_count->text, "2");
    EXPECT_EQ(fly->flyTargetType, 1);
    h.RunFor(1.5);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("bombRestCount"), 1);  // not yet flying
    h.RunFor(0.8);
    const engine::Vector3 p = fly->transform().position();
    EXPECT_GT(p.x, 500);  // on the straight line to the bomb button
    EXPECT_LT(p.y, 900);
    // The start (500, 900) and the target (900, 300) give a slope of -600 / 400 = -1.5, which a
    // point on the straight line must share.
    EXPECT_NEAR((p.y - 900) / (p.x - 500), (300.0f - 900) / (900.0f - 500), 0.05f);
    h.RunFor(0.6);
    EXPECT_FALSE(d);
    // Reads the counts back from what was saved, so a value that was only set in memory would not
    // pass.
    engine::PlayerPrefs::ReloadForTests();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("bombRestCount"), 3);
    // The badge is refreshed once, from 1 to 1 + 2 = 3.
    EXPECT_EQ(badges, (std::vector<std::array<int, 3>>{{1, 1, 3}}));
}

TEST_F(RewardDialogs, OnePrizeShowsLargerAndAllowsLeavingAfterOneAndAHalfSeconds) {
    Start();
    const char* item = "Tests/PrizeItem";
    if (!engine::Resources::HasTemplate(item))
        engine::Resources::RegisterTemplate(item, [](engine::Transform* parent) {
            engine::GameObject* go = engine::CreateUiObject("Prize", parent);
            auto* display = go->AddComponent<PropDisplay>();
            display->propIcon = engine::CreateUiObject("Icon", &go->transform())->AddComponent<engine::UiImage>();
            display->propNumText = engine::CreateUiObject("Num", &go->transform())->AddComponent<engine::Text>();
            return go;
        });
    engine::GameObject* root = engine::CreateUiObject("Prizes");
    auto* panel = root->AddComponent<PrizeDisplayPanel>();
    panel->prizeItemTemplate = engine::Template(item);
    engine::GameObject* slot = engine::CreateUiObject("Slot", &root->transform());
    // One slot is enough for a single prize and too few for two, which gives both cases below.
    panel->prizeItemAreaList = {slot};
    int left = 0;
    panel->onLeave = [&] { ++left; };
    h.Step();

    panel->SetContent({{1, 2}, {3, 1}});  // two prizes, one slot
    EXPECT_TRUE(h.LogContains("Prize Item Area Number Not Enough"));
    h.RunFor(2.0);
    // With too few slots nothing is shown at all; the first prize is not placed in the free slot
    // either.
    EXPECT_EQ(slot->transform().childCount(), 0);

    panel->SetContent({{2, 3}});
    // By now the prize has been created and has reached its final size.
    h.RunFor(0.55);
    ASSERT_EQ(slot->transform().childCount(), 1);
    engine::Transform* prize = slot->transform().GetChild(0);
    // A prize on its own is shown at 1.4 times the normal scale.
    EXPECT_EQ(prize->localScale(), (engine::Vector3{1.4f, 1.4f, 1.4f}));
    auto* display = prize->gameObject().GetComponent<PropDisplay>();
    EXPECT_EQ(display->propNumText->text, "3");
    EXPECT_EQ(display->propIcon->sprite, CrossSceneDataManager::allPropSpriteArray()[2]);
    // Clicks are ignored until the display is complete, so the panel stays open and the leave
    // callback does not run.
    panel->OnPrizeDisplayPanelClick();  // too early: nothing
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(left, 0);
    // Reaches 1.55 s since SetContent, just past the 1.5 s after which leaving is allowed.
    h.RunFor(1.0);
    EXPECT_TRUE(panel->isPrizeDisplayCompleted);
    panel->OnPrizeDisplayPanelClick();
    EXPECT_FALSE(root->activeSelf());
    EXPECT_EQ(left, 1);
}

TEST_F(RewardDialogs, TheSmallWidgetsShowTheirToolsAndStates) {
    Start();
    engine::GameObject* go = engine::CreateUiObject("Intro");
    auto* intro = go->AddComponent<PropIntroPanel>();
    intro->propNameText = TextObject("Name", &go->transform());
    intro->propDescriptionText = TextObject("Description", &go->transform());
    intro->propIconImage = engine::CreateUiObject("Icon", &go->transform())->AddComponent<engine::UiImage>();
    // One tool index selects the name, the description and the sprite, so the three must agree.
    intro->SetProperty(1);
    EXPECT_EQ(intro->propNameText->text, "炸弹");
    EXPECT_EQ(intro->propDescriptionText->text, "将范围内的色块全部涂色！");
    EXPECT_EQ(intro->propIconImage->sprite, CrossSceneDataManager::allPropSpriteArray()[1]);

    engine::GameObject* b = engine::CreateUiObject("Receive");
    auto* receive = b->AddComponent<ReceiveRewardButton>();
    receive->selfButton = ButtonObject("Button", &b->transform());
    receive->stateMask = engine::CreateUiObject("Mask", &b->transform());
    receive->moveLight = engine::CreateUiObject("Light", &b->transform());
    // Runs the locked state first and then the open one, so both changes are seen. The mask is the
    // opposite of the other two: it covers the button while it can't be pressed.
    for (bool on : {false, true}) {
        receive->SetInteractableState(on);
        EXPECT_EQ(receive->selfButton->interactable(), on);
        EXPECT_EQ(receive->moveLight->activeSelf(), on);
        EXPECT_EQ(receive->stateMask->activeSelf(), !on);
    }

    engine::GameObject* t = engine::CreateUiObject("PaintMore");
    auto* toggle = t->AddComponent<engine::Toggle>();
    auto* more = t->AddComponent<PaintMoreToggle>();
    more->targetToggle = t;
    int selected = 0;
    more->onSelected = [&] { ++selected; };
    // Called after the target and the callback are set, and before the toggle changes, so the
    // switch below is noticed.
    more->Init();
    // Switching on reports one selection and locks the toggle, so the user can't switch it back
    // off.
    toggle->SetIsOn(true);
    EXPECT_EQ(selected, 1);
    EXPECT_FALSE(toggle->interactable());
}

}  // namespace
}  // namespace kiln::testing
