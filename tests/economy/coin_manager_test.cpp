// Coins: the cap, spending refused, flying coins and their arcs, the counter's layout, area
// prices, tools and the shared helpers.
#include <gtest/gtest.h>

#include "economy/cross_scene_data_manager.h"
#include "economy_fixture.h"
#include "engine/io/player_prefs.h"

namespace kiln::testing {
namespace {

TEST_F(EconomyWorld, AddingStopsAtTheCapAndSpendingMoreThanTheBalanceIsRefused) {
    Start();
    struct Case {
        int balance, add, expected;
    };
    // 9990 + 50 would be 10040 and stops at 9999. A balance already above the cap, 12000, is
    // neither raised nor cut down to it, and zero or negative amounts leave the balance as it was.
    for (const Case& c : {Case{9990, 50, 9999}, Case{120, 30, 150}, Case{9999, 1, 9999}, Case{12000, 5, 12000},
                          Case{40, 0, 40}, Case{40, -10, 40}}) {
        // Writing the fixture's field sets what the host answers next, without passing through the
        // coin manager.
        balance = c.balance;
        coins->GetCoin(c.add);
        EXPECT_EQ(balance, c.expected) << c.balance << " + " << c.add;
        // The label must be rewritten even when nothing is added: in the {40, 0} case it still
        // shows 12000 from the case before.
        EXPECT_EQ(coins->totalCoinText->text, std::to_string(c.expected));
    }
    balance = 99;
    // Forgets the writes made by the cases above, so that the count of 0 below speaks for the
    // refused spending alone.
    h.host().ClearCalls();
    EXPECT_FALSE(coins->ConsumeCoin(100));
    EXPECT_TRUE(h.LogContains("Coin is not Enough!"));
    EXPECT_EQ(balance, 99);
    EXPECT_EQ(h.host().Count("setCoinCount"), 0u);
    // Spending the exact balance is allowed and leaves 0; the refusal starts one coin higher.
    EXPECT_TRUE(coins->ConsumeCoin(99));
    EXPECT_EQ(balance, 0);
    EXPECT_EQ(h.host().Calls("setThinkUserAdd").back().args, (engine::HostArgs{R"({"coins_consum":99})"}));
}

TEST(FlyingCoins, AnySumIsSplitOverAtMostTenIcons) {
    // 25 over ten icons is 2 each with 5 left over, and the first five icons take one more. Sums
    // below ten use one icon per coin, so no icon is worth 0.
    EXPECT_EQ(CoinManager::SplitFlyCoins(25), (std::vector<int>{3, 3, 3, 3, 3, 2, 2, 2, 2, 2}));
    EXPECT_EQ(CoinManager::SplitFlyCoins(7), (std::vector<int>(7, 1)));
    EXPECT_EQ(CoinManager::SplitFlyCoins(10), (std::vector<int>(10, 1)));
    EXPECT_EQ(CoinManager::SplitFlyCoins(60), (std::vector<int>(10, 6)));
    EXPECT_TRUE(CoinManager::SplitFlyCoins(0).empty());
    // The parts must add up to the sum, or coins would be lost or invented on the way to the
    // counter.
    for (int sum = 1; sum < 200; ++sum) {
        int total = 0;
        for (int c : CoinManager::SplitFlyCoins(sum)) total += c;
        EXPECT_EQ(total, sum);
    }
}

TEST_F(EconomyWorld, ACoinFlightLeavesLevelAndLandsOnTimeOnAParabola) {
    Start();
    UIFly* fly = coins->randomRewardCoinPooler->Take(nullptr);
    ASSERT_NE(fly, nullptr);
    fly->gameObject().SetActive(true);
    int landed = 0;
    fly->SetProperty(1.2f, {0, 0, 0}, {100, 200, 0}, RewardType::COIN, 3, [&](RewardType t, int n) {
        EXPECT_EQ(t, RewardType::COIN);
        EXPECT_EQ(n, 3);
        ++landed;
    });
    fly->StartFly();
    // Half way through the time x has covered half its way, 50 of 100, but y only a quarter, 50 of
    // 200: the height grows with the square of the time.
    const engine::Vector3 mid = UIFly::FlightPoint({0, 0, 0}, {100, 200, 0}, 1.2f, 0.6f);
    EXPECT_NEAR(mid.x, 50, 1e-4);
    EXPECT_NEAR(mid.y, 50, 1e-4);
    // At the physics steps: the same arc, first along the level.
    h.RunFor(0.2);
    const engine::Vector3 early = fly->transform().position();
    // The expected point is taken at the icon's own timer, not at 0.2 s, because the icon moves at
    // physics steps and may stand slightly behind the clock.
    EXPECT_NEAR(early.y, UIFly::FlightPoint({0, 0, 0}, {100, 200, 0}, 1.2f, fly->flyingTimer).y, 1e-3);
    // The straight line to the target would have y = 2x. Near 0.2 s the arc is at about x = 16.7
    // and y = 5.6, well under half of x.
    EXPECT_LT(early.y, early.x * 0.5f);
    // Brings the total to 1.25 s, just past the 1.2 s flight. The callback must have run once and
    // the icon must sit exactly on the target.
    h.RunFor(1.05);
    EXPECT_EQ(landed, 1);
    EXPECT_FALSE(fly->flyingState);
    EXPECT_EQ(fly->transform().position(), (engine::Vector3{100, 200, 0}));
}

TEST_F(EconomyWorld, MultipleCoinsLandOneByOneAndTheEndRunsOnceAfterTheLast) {
    Start();
    logo->transform().SetPosition({500, 1800, 0});
    balance = 100;
    int ended = 0;
    std::vector<int> seen;
    // Replaces the fixture's handler to record each write in order. It still stores the balance,
    // since the next landing reads it back through getCoinCount.
    h.host().AnswerWith("setCoinCount", [&](const engine::HostCall& c) {
        balance = c.args[0].AsInt();
        seen.push_back(balance);
        return engine::HostValue();
    });
    coins->CreatMultipleFlyCoins({500, 600, 0}, nullptr, RewardType::COIN, 25, 0.1f, 0.6f, [&] { ++ended; });
    // Icons start 0.1 s apart and fly for 0.6 s, so the first lands at 0.6 s and the second at 0.7
    // s; 0.65 s lies between them.
    h.RunFor(0.65);
    EXPECT_EQ(seen.size(), 1u);  // the first icon has landed, the others are on their way
    // The last icon starts at 0.9 s and lands at 1.5 s; the end runs 0.1 s later.
    h.RunFor(0.9);
    // From 100, five icons of 3 lead to 115 and five of 2 to 125. Each landing writes the balance
    // once.
    EXPECT_EQ(seen, (std::vector<int>{103, 106, 109, 112, 115, 117, 119, 121, 123, 125}));
    EXPECT_EQ(ended, 0);
    h.RunFor(0.1);
    EXPECT_EQ(ended, 1);
    // The pool must not grow beyond the ten icons a sum is split over.
    EXPECT_LE(coins->randomRewardCoinPooler->size(), 10);

    // No coins: no icons and no end.
    coins->CreatMultipleFlyCoins({500, 600, 0}, nullptr, RewardType::COIN, 0, 0.1f, 0.6f, [&] { ++ended; });
    h.RunFor(2.0);
    EXPECT_EQ(ended, 1);
    // Only COIN icons credit coins.
    coins->CreatSingleFlyCoin({0, 0, 0}, nullptr, RewardType::BOMB, 5, 0.3f);
    h.RunFor(0.5);
    EXPECT_EQ(balance, 125);
}

TEST_F(EconomyWorld, ARandomCoinDropsBelowTheChanceAndNeverInTheTutorial) {
    Start();
    balance = 10;
    struct Case {
        float roll;
        bool tutorial;
        int expected;
    };
    // The chance lies above 0.5 and no higher than 1, as a roll of 1.0 already misses. The last
    // case uses roll 0, which would win outside the tutorial, so only the flag can stop it.
    for (const Case& c : {Case{0.5f, false, 11}, Case{1.0f, false, 10}, Case{99.0f, false, 10}, Case{0.0f, true, 10}}) {
        balance = 10;
        h.host().ClearCalls();
        KilnNativeMethod::Instance->isTutorialEnabled = c.tutorial;
        // Replaces the random source, so the outcome depends on the case alone.
        coins->randomPercent = [&] { return c.roll; };
        coins->GetRandomCoin({0, 0, 0}, 1);
        h.RunFor(1.0);
        EXPECT_EQ(balance, c.expected) << c.roll;
        // The tracking event belongs to a coin that drops; a miss must not report one.
        EXPECT_EQ(h.host().Count("setThinkTrackEvent"), c.expected == 11 ? 1u : 0u) << c.roll;
    }
}

TEST_F(EconomyWorld, TheCounterMovesLeftAsTheBalanceGainsDigits) {
    Start();
    struct Case {
        int coins;
        float textX, logoX;
    };
    // The cases sit on both sides of each change in digit count. The logo moves twice as far as
    // the text: at three digits the text is at -45 and the logo at -100 - 90 = -190.
    for (const Case& c : {Case{0, 0, -100}, Case{9, 0, -100}, Case{10, -20, -140}, Case{99, -20, -140}, Case{100, -45, -190},
                          Case{999, -45, -190}, Case{1000, -70, -240}, Case{9999, -70, -240}}) {
        coins->DisplayTotalCoinNum(c.coins);
        EXPECT_EQ(coins->totalCoinText->text, std::to_string(c.coins));
        EXPECT_EQ(coins->totalCoinText->rectTransform()->anchoredPosition(), (engine::Vector2{c.textX, -4})) << c.coins;
        EXPECT_EQ(logo->anchoredPosition(), (engine::Vector2{c.logoX, 0})) << c.coins;
    }
}

TEST(AreaPrices, HalfTheTableByUnlockedAreas) {
    const int expected[8] = {50, 75, 100, 150, 250, 350, 500, 750};
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(CoinManager::GetChessboardAreaCoinCost(n), expected[n - 1]) << n;
    // The prices above need no engine, but the log and the host answers below do.
    engine::Harness h;
    EXPECT_EQ(CoinManager::GetChessboardAreaCoinCost(0), 50);  // outside the table: the nearest price, logged
    EXPECT_EQ(CoinManager::GetChessboardAreaCoinCost(12), 750);
    EXPECT_TRUE(h.LogContains("outside 1..8"));
    // Three areas cost 100, so 99 is refused and the exact price is enough.
    for (int balance : {99, 100}) {
        h.host().Answer("getCoinCount", engine::HostValue(balance));
        EXPECT_EQ(CoinManager::IsCoinEnoughForChessboardArea(3), balance >= 100) << balance;
    }
}

TEST(SharedData, ToolsByIndexTheirTextsAndTheAttendanceKeys) {
    // This test does not use the fixture, so it sets up its own host balance.
    engine::Harness h;
    int balance = 5;
    h.host().AnswerWith("getCoinCount", [&](const engine::HostCall&) { return engine::HostValue(balance); });
    h.host().AnswerWith("setCoinCount", [&](const engine::HostCall& c) {
        balance = c.args[0].AsInt();
        return engine::HostValue();
    });
    // Index 0 is coins and goes to the host balance, 5 + 20 = 25; 1 to 3 are tools counted in the
    // player prefs. The two calls for index 3 add up to 5.
    CrossSceneDataManager::GetProp(0, 20);
    CrossSceneDataManager::GetProp(1, 2);
    CrossSceneDataManager::GetProp(2, 3);
    CrossSceneDataManager::GetProp(3, 4);
    CrossSceneDataManager::GetProp(3, 1);
    CrossSceneDataManager::GetProp(7, 9);  // no such tool
    EXPECT_EQ(balance, 25);
    engine::PlayerPrefs::ReloadForTests();  // the counts were saved
    EXPECT_EQ(engine::PlayerPrefs::GetInt("bombRestCount"), 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("bucketRestCount"), 3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("hintRestCount"), 5);
    EXPECT_EQ(CrossSceneDataManager::allPropNameArray[2], "油漆桶");
    EXPECT_EQ(CrossSceneDataManager::allPropDescriptionArray[3], "找到藏在角落里的色块！");
    EXPECT_EQ(CrossSceneDataManager::allDayIndexContentArray[6], "第七天");
    ASSERT_EQ(CrossSceneDataManager::allPropSpriteArray().size(), 4u);
    for (const auto& s : CrossSceneDataManager::allPropGreySpriteArray()) EXPECT_NE(s, nullptr);

    for (int d = 0; d < 7; ++d) engine::PlayerPrefs::SetInt("GameAttendanceState" + std::to_string(d), 1);
    engine::PlayerPrefs::SetInt("GameAttendanceState7", 1);
    CrossSceneDataManager::ClearAllAttendanceState();
    // The default of -1 tells a key reset to 0 from a deleted one. Days run from 0 to 6, so the
    // key ending in 7 must survive.
    for (int d = 0; d < 7; ++d) EXPECT_EQ(engine::PlayerPrefs::GetInt("GameAttendanceState" + std::to_string(d), -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameAttendanceState7"), 1);

    // The scene-flow record is the host bridge's, seen under the same names.
    CrossSceneDataManager::lastSceneName = "Island";
    EXPECT_EQ(SceneFlowState::lastSceneName, "Island");
    SceneFlowState::islandTutorialEnableState = true;
    EXPECT_TRUE(CrossSceneDataManager::islandTutorialEnableState);
    // These statics outlive the test and would leak into later ones if left set.
    SceneFlowState::islandTutorialEnableState = false;
    SceneFlowState::lastSceneName.clear();
}

}  // namespace
}  // namespace kiln::testing
