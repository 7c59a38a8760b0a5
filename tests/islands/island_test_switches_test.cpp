// The island scene's development switches: in test mode an add-coins button that raises the
// balance at the host by 50 and a frame-rate text; in the shipped game neither is there.
#include "island_scene_support.h"

#include <regex>

namespace kiln::testing {
namespace {

constexpr const char* kAddCoin = "Canvas/AddCoin";
constexpr const char* kFps = "Canvas/FpsText";

class IslandTestSwitches : public IslandScene, public ::testing::WithParamInterface<bool> {
protected:
    GameFeatures Features() const override {
        GameFeatures f = IslandScene::Features();
        f.testMode = GetParam();
        return f;
    }
};

TEST_P(IslandTestSwitches, TestModeShowsTheAddCoinsButtonAndTheFrameRate) {
    const bool testMode = GetParam();
    HostKeeps("cube", Box(4, 3));
    ASSERT_TRUE(EnterIsland());
    EXPECT_EQ(Shown(kAddCoin), testMode);
    EXPECT_EQ(Shown(kFps), testMode);
    const int before = balance;
    if (!testMode) {
        EXPECT_FALSE(h.Click(kAddCoin)) << "a player of the shipped game cannot reach it";
        h.RunFor(0.3);
        EXPECT_EQ(balance, before);
        return;
    }
    ASSERT_TRUE(h.Click(kAddCoin));
    h.RunFor(0.3);
    EXPECT_EQ(balance, before + 50);
    ASSERT_TRUE(h.Click(kAddCoin));
    h.RunFor(0.3);
    EXPECT_EQ(balance, before + 100);
    h.RunFor(1.0);
    const std::string fps = Text(kFps);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(fps, m, std::regex("FPS ([0-9]+)"))) << fps;
    EXPECT_GT(std::stoi(m[1]), 0) << fps;
    ASSERT_FALSE(Screenshot("island_test_switches", {kAddCoin, kFps}).empty());
}

INSTANTIATE_TEST_SUITE_P(Mode, IslandTestSwitches, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "TestMode" : "Shipped"; });

}  // namespace
}  // namespace kiln::testing
