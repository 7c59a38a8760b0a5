// The prize wheel as a player meets it: the host opens it, the player spins, the wheel comes
// to rest, the dialog shows what the segment under the pointer gives, collect grants it and
// the host hears whether the wheel was spun.
#include <random>

#include "engine/io/image.h"
#include "engine/physics/physics_2d.h"
#include "shell/loading_controller.h"
#include "shell/spin_scene.h"
#include "shell/spin_wheel.h"
#include "shell_scene_fixture.h"
#include "tools/tool_counts.h"

namespace kiln::testing {
namespace {

// Plays the wheel scene frame by frame with a random source that the tests seed, so the same seed
// repeats the same turn. A test seeds the generator, opens the scene, presses controls by their
// path and runs frames until the prize dialog or the "Home" scene appears. It then compares the
// segment found under the pointer with the dialog, the tool counts and the values sent to the
// host. Recorded host calls outlive a scene load, so a test that opens the scene repeatedly either
// clears them or expects the running list.
class SpinScene : public ShellScene {
protected:
    std::mt19937 rng;
    void SetUp() override {
        ShellScene::SetUp();
        RegisterShellScenes();
        RegisterSpinScene();
        // The hook is static and its lambda reads this fixture's generator, so TearDown has to
        // clear it before the fixture is destroyed.
        SpinWheel::randomSpinRange = [this] { return std::uniform_real_distribution<float>(360.0f, 720.0f)(rng); };
    }
    void TearDown() override {
        SpinWheel::randomSpinRange = nullptr;
        ShellScene::TearDown();
    }
    void Open() {
        h.LoadScene("Spin");
        h.RunFor(0.1);
    }
    bool DialogShown() { return Shown("SpinBonusDialog/Panel"); }
    // The name of the segment whose shape holds the pointer's tip now.
    std::string SegmentUnderPointer() {
        // The pointer is looked up by path and used directly, so the wheel scene must be open when
        // this is called.
        engine::GameObject* pointer = engine::UiTesting::Find("Canvas/Pointer");
        auto* tip = pointer->GetComponent<engine::CircleCollider2D>();
        const engine::Vector3 c = tip->bounds().center;
        std::string name;
        // The tip's own collider lies at the same point and is skipped. A segment's name sits on
        // the parent of the object carrying the shape. With several shapes at the point the last
        // one wins, and with none the result is empty.
        for (engine::Collider2D* col : engine::Physics2D::OverlapPointAll({c.x, c.y}))
            if (col != tip) name = std::string(col->transform().parent()->gameObject().name());
        return name;
    }
    std::vector<int> Reports() {
        // Collects the first argument of the recorded calls in order: 1 after a spin, 0 when the
        // player left without one. The list keeps growing until ClearCalls.
        std::vector<int> out;
        for (const auto& c : h.host().Calls("backHomeFromSpin")) out.push_back(c.args[0].AsInt());
        return out;
    }
    std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }
};

TEST_F(SpinScene, EachSeededSpinStopsOnTheSegmentUnderThePointerAndGrantsIt) {
    for (unsigned seed : {1u, 7u, 42u, 2024u, 99999u}) {
        SCOPED_TRACE(seed);
        rng.seed(seed);
        // Stored tool counts and host calls from the previous seed are dropped here, because the
        // checks below compare totals, not differences.
        engine::PlayerPrefs::DeleteAll();
        h.host().ClearCalls();
        Open();
        EXPECT_EQ(h.host().Count("spinSceneOnLoaded"), 1u);
        ASSERT_TRUE(h.Click("Canvas/SpinButton"));
        h.RunFor(0.5);
        EXPECT_FALSE(Shown("Canvas/SpinButton"));
        EXPECT_FALSE(engine::UiTesting::IsReachable("Canvas/Close")) << "no closing while the wheel turns";
        // Five seconds is a limit, not a wait: the run ends on the first frame that shows the
        // dialog.
        ASSERT_TRUE(h.RunUntil([&] { return DialogShown(); }, 5.0));
        h.RunFor(0.4);
        // Taken from the collider geometry and not from the wheel's own result, so a prize that
        // disagrees with the picture fails the test.
        const std::string segment = SegmentUnderPointer();
        ASSERT_FALSE(segment.empty());
        const SpinPrize prize = SpinPrize::FromSegmentName(segment);
        EXPECT_EQ(Shown("SpinBonusDialog/Panel/Bonus"), prize.type != 0) << segment;
        EXPECT_EQ(Shown("SpinBonusDialog/Panel/ThankTitle"), prize.type == 0) << segment;
        if (prize.type != 0) EXPECT_EQ(TextAt("SpinBonusDialog/Panel/Bonus/Count"), "X" + prize.count);
        ASSERT_TRUE(h.Click("SpinBonusDialog/Panel/Receive"));
        // Both counts are checked for each prize, so a grant to the wrong tool shows up: with
        // "Hint_10" hints must be 10 and bombs 0. The count is converted only when the type
        // matches, which keeps the empty count of a type 0 prize away from stoi.
        EXPECT_EQ(ToolCounts::HintRestCount(), prize.type == 1 ? std::stoi(prize.count) : 0) << segment;
        EXPECT_EQ(ToolCounts::BombRestCount(), prize.type == 2 ? std::stoi(prize.count) : 0) << segment;
        EXPECT_TRUE(Reports().empty()) << "the dialog leaves after its out animation";
        ASSERT_TRUE(h.RunUntil([&] { return ActiveScene() == "Home"; }, 2.0));
        EXPECT_EQ(Reports(), std::vector<int>{1});
    }
}

TEST_F(SpinScene, TheSeedDecidesTheTurnSoTwoSeedsStopOnDifferentAngles) {
    std::vector<std::string> stops;
    for (unsigned seed : {3u, 4u, 5u, 6u}) {
        rng.seed(seed);
        Open();
        ASSERT_TRUE(h.Click("Canvas/SpinButton"));
        ASSERT_TRUE(h.RunUntil([&] { return DialogShown(); }, 5.0));
        stops.push_back(SegmentUnderPointer());
    }
    // unique removes neighbouring duplicates only, hence the sort. Four stops on A, B, A, B become
    // A, A, B, B and leave 2 names, which passes; four stops on one segment leave 1, which fails.
    // Some seeds may therefore share a segment.
    std::sort(stops.begin(), stops.end());
    EXPECT_GT(std::unique(stops.begin(), stops.end()) - stops.begin(), 1);
}

TEST_F(SpinScene, ClosingReportsWhetherTheWheelWasSpun) {
    Open();
    ASSERT_TRUE(h.Click("Canvas/Close"));
    ASSERT_TRUE(h.RunUntil([&] { return ActiveScene() == "Home"; }, 2.0));
    EXPECT_EQ(Reports(), std::vector<int>{0});

    rng.seed(11);
    Open();
    ASSERT_TRUE(h.Click("Canvas/SpinButton"));
    h.RunFor(0.3);
    EXPECT_FALSE(h.Click("Canvas/Close"));
    // Still the single report of the first visit: the refused press sent nothing.
    EXPECT_EQ(Reports().size(), 1u);
    h.RunFor(2.0);
    ASSERT_TRUE(h.Click("Canvas/Close"));
    ASSERT_TRUE(h.RunUntil([&] { return ActiveScene() == "Home"; }, 2.0));
    // The calls were not cleared between the two visits, so the list holds both, unspun first.
    EXPECT_EQ(Reports(), (std::vector<int>{0, 1}));
    EXPECT_EQ(ToolCounts::HintRestCount() + ToolCounts::BombRestCount(), 0) << "closing grants nothing";
}

TEST_F(SpinScene, SegmentNamesDecideThePrize) {
    struct Case {
        const char* name;
        int type;
        const char* count;
        int hints, bombs;
        bool leaves;
    };
    // The text before the first underscore picks the type, with case respected, so "hint_10" gives
    // -1 and no count. What follows stays text, as in "2_3", and is converted only on collecting.
    // A count that is no integer then grants nothing and keeps the player in the scene.
    const Case cases[] = {
        {"Hint_10", 1, "10", 10, 0, true}, {"Bomb_3", 2, "3", 0, 3, true},   {"Thks", 0, "", 0, 0, true},
        {"hint_10", -1, "", 0, 0, true},   {"Bomb_x", 2, "x", 0, 0, false}, {"Hint_2_3", 1, "2_3", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SpinPrize parsed = SpinPrize::FromSegmentName(c.name);
        EXPECT_EQ(parsed.type, c.type);
        EXPECT_EQ(parsed.count, c.count);
        // The same through the wheel: every segment carries the name.
        engine::PlayerPrefs::DeleteAll();
        h.host().ClearCalls();
        rng.seed(5);
        Open();
        // Renaming all segments makes the result independent of where the wheel stops. It has to
        // follow Open, which loads the scene again, and precede the press.
        for (engine::Transform* seg : engine::UiTesting::Find("Canvas/Wheel/Segments")->transform().children())
            seg->gameObject().SetName(c.name);
        ASSERT_TRUE(h.Click("Canvas/SpinButton"));
        ASSERT_TRUE(h.RunUntil([&] { return DialogShown(); }, 5.0));
        ASSERT_TRUE(h.Click("SpinBonusDialog/Panel/Receive"));
        // A fixed run instead of RunUntil, because two of the cases are expected never to reach
        // "Home".
        h.RunFor(1.0);
        EXPECT_EQ(ToolCounts::HintRestCount(), c.hints);
        EXPECT_EQ(ToolCounts::BombRestCount(), c.bombs);
        EXPECT_EQ(ActiveScene() == "Home", c.leaves);
        if (!c.leaves) EXPECT_TRUE(h.LogContains("is not a decimal integer"));
    }
}

// Compares channel by channel and ignores alpha. With the default tolerance {245, 150, 70} matches
// {252, 140, 61}, as the differences are 7, 10 and 9.
bool Near(engine::Color32 a, engine::Color32 b, int tolerance = 14) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
engine::Color32 At(const engine::Image& shot, const std::string& path, engine::Vector2 offset = {}) {
    auto c = engine::UiTesting::ScreenCenter(path);
    if (!c) return {};
    // Screen y counts upwards and image rows count downwards, so the row is flipped: at height
    // 1000, y = 0 reads row 999. The offset is added before the flip, so a positive y moves up.
    return shot.At(int(c->x + offset.x), shot.height - 1 - int(c->y + offset.y));
}

TEST_F(SpinScene, ScreenshotsBeforeDuringAndAfterTheSpin) {
    rng.seed(42);
    Open();
    const engine::Image before = h.Screenshot();
    ASSERT_GT(before.width, 0) << "no frame could be drawn (the GPU context is part of the setup)";
    // Writes the picture to disk for a person to look at; the checks use the image in memory.
    Screenshot("spin_before");
    const engine::Color32 orange{252, 140, 61, 255};
    EXPECT_TRUE(Near(At(before, "Canvas/SpinButton", {-150, 0}), orange)) << "the spin button";
    ASSERT_TRUE(h.Click("Canvas/SpinButton"));
    h.RunFor(0.6);
    const engine::Image during = h.Screenshot();
    Screenshot("spin_during");
    EXPECT_FALSE(Near(At(during, "Canvas/SpinButton", {-150, 0}), orange)) << "the spin button is gone";
    // The wheel has turned: its picture differs along a circle inside the rim.
    int changed = 0;
    // 36 steps of 0.1745 radians, about 10 degrees each, go once round a circle of radius 300.
    for (int k = 0; k < 36; ++k) {
        const float a = float(k) * 0.1745f;
        const engine::Vector2 o{std::cos(a) * 300.0f, std::sin(a) * 300.0f};
        if (!Near(At(before, "Canvas/Wheel", o), At(during, "Canvas/Wheel", o), 6)) ++changed;
    }
    // A turned wheel can bring an equal colour to the same point, so more than 6 differing samples
    // of the 36 are enough.
    EXPECT_GT(changed, 6);
    ASSERT_TRUE(h.RunUntil([&] { return DialogShown(); }, 5.0));
    h.RunFor(0.5);
    const engine::Image after = h.Screenshot();
    Screenshot("spin_after");
    EXPECT_TRUE(Near(At(after, "SpinBonusDialog/Panel", {-330, 330}), {255, 255, 255, 255})) << "the dialog's white panel";
    EXPECT_TRUE(Near(At(after, "SpinBonusDialog/Panel/Receive", {-150, 0}), {41, 179, 199, 255})) << "the collect button";
}

}  // namespace
}  // namespace kiln::testing
