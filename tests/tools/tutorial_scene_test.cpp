// A fresh install's first run as a player plays it: the title dialog, the five guided gestures
// at screen points (each step refusing the others), the free painting, the victory box and its
// starter pack, then the daily calendar; and the skip button's shorter road.
#include "tests/painting/scene_test_support.h"

#include <algorithm>

#include "engine/ui/ui.h"
#include "input/orbit_rig.h"
#include "painting/completion_scene.h"
#include "shell/local_clock.h"
#include "game/install_game.h"
#include "shell/tutorial_dialogs.h"
#include "shell/tutorial_manager.h"
#include "tools/tool_counts.h"
#include "tools/tool_panel.h"
#include "tools/tutorial_link.h"

namespace kiln::testing {
namespace {

// Plays the installed game through the harness: gestures and clicks go in at screen points, and
// results are read from the scene, from the recorded host calls and from `balance`, which stands
// for the host's coin purse. SetUp prepares the host's answers and the tutorial model;
// StartFreshInstall then loads the first scene, so anything that scene asks the host for must be
// answered before that call.
class FirstRun : public PaintingScene {
protected:
    int balance = 100;

    void SetUp() override {
        // Both containers are static and outlive a test, so entries left by an earlier one in the
        // same process would still be here.
        LikeListUtils::likeList.clear();
        AchievementManager::blocksDic.clear();
        // The whole game, as kiln play puts it together (the tutorial and the flow included).
        InstallGame({});
        // The clock is pinned so that nothing reading the local time depends on the day the test
        // runs. The source is static too, which is why TearDown resets it.
        LocalClock::SetSource([] { return LocalDateTime{2026, 5, 1, 10, 0, 0}; });
        // Reads and writes of the coins both end in `balance`, so a grant the game makes through
        // setCoinCount shows up there, and the next getCoinCount returns the new sum.
        h.host().AnswerWith("getCoinCount", [this](const engine::HostCall&) { return engine::HostValue(balance); });
        h.host().AnswerWith("setCoinCount", [this](const engine::HostCall& c) {
            balance = c.args[0].AsInt();
            return engine::HostValue();
        });
        // The tutorial model: a board one voxel deep, colour 1 on its left, colour 2 on its
        // right, a roof row of colour 3.
        ModelSpec m;
        // The board has 30 voxels: 12 of colour 1 (x 0 to 2, y 0 to 3), 12 of colour 2 and 6 of
        // colour 3 in the row y = 4. Colours count from 1 here but from 0 in Remaining,
        // VoxelsOfColor and TapAll, so Remaining(0) is about colour 1.
        m.sx = 6, m.sy = 5, m.sz = 1;
        for (int x = 0; x < 6; ++x) {
            for (int y = 0; y < 4; ++y) m.voxels.push_back({x, y, 0, x < 3 ? 1 : 2});
            m.voxels.push_back({x, 4, 0, 3});
        }
        m.palette[0] = {240, 214, 170, 255};
        m.palette[1] = {214, 86, 70, 255};
        m.palette[2] = {110, 170, 230, 255};
        h.host().Answer("GetTutorialPath", engine::HostValue(WriteModel("tutorial", m)));
    }
    void TearDown() override {
        LocalClock::ResetSource();
        PaintingScene::TearDown();
    }

    void StartFreshInstall() {
        h.LoadScene("Loading");
        ASSERT_TRUE(h.RunUntil([] { return GameController::instance && GameController::instance->voxfileLoaded; }, 3.0));
        ASSERT_TRUE(h.RunUntil([] { return GameController::instance->enableTapping; }, 10.0));
        ASSERT_TRUE(Shown("TutorialTitleDialog/Panel"));
        ASSERT_TRUE(h.Click("TutorialTitleDialog/Panel/Close"));
        h.RunFor(2.3);
    }
    TutorialManager& tutorial() { return *TutorialManager::instace; }
    // Takes the JSON text of each tutorial report in the order the host received them. The guided
    // road gives A0 to A6; skipping adds A7 before the closing A6.
    std::vector<std::string> Steps() {
        std::vector<std::string> out;
        for (const auto& c : h.host().Calls("setThinkTrackEvent"))
            if (c.args[0].AsString() == "paint_tutorial_3d") out.push_back(c.args[1].AsString());
        return out;
    }
    std::string LastStep() {
        auto s = Steps();
        return s.empty() ? "" : s.back();
    }
    int Remaining(int c) { return (*gc().voxelDataModel->colorCountArray)[size_t(c)]; }
    engine::Quaternion ModelRotation() { return gc().modelRoot->transform().rotation(); }
    engine::Vector3 CameraPosition() { return gc().mainCamera->transform().position(); }
    // Compares components, not orientations: q and -q turn a model the same way but count as
    // different here. That suits a refused gesture, which should leave the quaternion untouched.
    bool Same(engine::Quaternion a, engine::Quaternion b) {
        return std::abs(a.x - b.x) + std::abs(a.y - b.y) + std::abs(a.z - b.z) + std::abs(a.w - b.w) < 1e-4f;
    }
    engine::Vector2 Centre() { return {540, 960}; }
    // Every gesture but the one the step opens changes nothing a player would see.
    void ExpectRefused(bool tap, bool rotate, bool sweep, bool pan, int tapColour) {
        // The count is taken before the first gesture, so a step ended by any of the gestures
        // below shows up in the last check.
        const std::string steps = std::to_string(Steps().size());
        if (tap) {
            const int before = Remaining(tapColour);
            // One tap is enough, so the loop stops at the first voxel for which TapVoxel returns
            // true.
            for (MVVoxel v : VoxelsOfColor(tapColour))
                if (TapVoxel(v)) break;
            h.RunFor(0.3);
            EXPECT_EQ(Remaining(tapColour), before) << "a tap painted";
        }
        if (rotate) {
            const engine::Quaternion q = ModelRotation();
            h.gestures().Drag({{300, 900}, {700, 900}}, 0.4f);
            h.RunFor(0.5);
            EXPECT_TRUE(Same(q, ModelRotation())) << "a one-finger drag turned the model";
        }
        if (sweep) {
            const int before = Remaining(tapColour);
            std::vector<engine::Vector2> path;
            // Voxels without a screen point are left out of the path, and with no points at all no
            // gesture is made.
            for (MVVoxel v : VoxelsOfColor(tapColour))
                if (auto p = ScreenPointOf(v)) path.push_back(*p);
            if (!path.empty()) h.gestures().LongPressThenDrag(path, 0.8f, 0.6f);
            h.RunFor(0.3);
            EXPECT_EQ(Remaining(tapColour), before) << "drag painting painted";
        }
        if (pan) {
            const engine::Vector3 cam = CameraPosition();
            const engine::Quaternion q = ModelRotation();
            h.gestures().TwoFingerPan({540, 900}, {740, 1100}, 0.4f);
            h.RunFor(0.5);
            EXPECT_EQ(std::to_string(Steps().size()), steps) << "a pan ended a step: " << LastStep();
            // Folds two checks into one number: the distance the camera moved, plus 1 if the model
            // turned. A turn alone gives at least 1 and fails the 0.001 limit, as does a camera
            // shift of that size.
            EXPECT_LT((CameraPosition() - cam).magnitude() + (Same(q, ModelRotation()) ? 0.0f : 1.0f), 1e-3f) << "a pan moved";
        }
        EXPECT_EQ(std::to_string(Steps().size()), steps) << "a refused gesture ended a step";
    }
    void TapAll(int colour) {
        // Up to three rounds give a voxel whose tap failed another chance. Painted voxels are
        // skipped, and the rounds end once the colour has none left.
        for (int round = 0; round < 3 && Remaining(colour) > 0; ++round)
            for (MVVoxel v : VoxelsOfColor(colour))
                if (!gc().voxelDataModel->IsVoxelPainted(v) && TapVoxel(v)) h.RunFor(0.05);
    }
    std::string Shot(const std::string& name) { return Screenshot(name); }
    // A tap on the victory dialog away from its box and items.
    void TapDialog() { h.gestures().Tap({540, 300}); }
    // Returns -1 when the dialog is not found, so a missing dialog cannot pass for one with 0
    // taps.
    int DialogTaps() {
        engine::GameObject* go = engine::UiTesting::Find("TutorialVictoryDlg");
        return go ? go->GetComponent<TutorialVictoryDlg>()->taps : -1;
    }
};

TEST_F(FirstRun, AFreshInstallLearnsTheFiveGesturesThenGetsTheStarterPackAndTheCalendar) {
    StartFreshInstall();
    EXPECT_TRUE(gc().isInTutorial);
    EXPECT_FALSE(Shown("Canvas/InGame/ToolPanel"));
    EXPECT_EQ(Steps(), std::vector<std::string>{R"({"tutorial_step_3d":"A0"})"});

    // 1 zoom.
    EXPECT_TRUE(Shown("TutorialCanvas/Guides/2"));
    EXPECT_TRUE(Shown("TutorialCanvas/Skip"));
    EXPECT_EQ(tutorial().TipText(), "请将模型放大");
    Shot("tutorial_1_zoom");
    // Zooming is none of the four gestures, so all of them are tried here; from the next step on,
    // the flag of the gesture being taught is false.
    ExpectRefused(true, true, true, true, 0);
    PinchZoom(2.0f);
    EXPECT_EQ(LastStep(), R"({"tutorial_step_3d":"A1"})");
    EXPECT_FALSE(Shown("TutorialCanvas/Guides/2"));
    h.RunFor(1.5);

    // 2 tap colour 1.
    EXPECT_TRUE(Shown("TutorialCanvas/Guides/3"));
    Shot("tutorial_2_tap");
    ExpectRefused(false, true, false, true, 0);
    const engine::Vector3 zoomed = CameraPosition();
    TapAll(0);
    ASSERT_EQ(Remaining(0), 0);
    EXPECT_EQ(LastStep(), R"({"tutorial_step_3d":"A2"})");
    h.RunFor(1.0);

    // 3 rotate the model a little (less than 30 degrees from where it faces the player).
    EXPECT_EQ(tutorial().TipText(), "请旋转模型，使2号色正对您");
    Shot("tutorial_3_rotate");
    // (a long press there is followed by a drag, and two moving fingers drag the first one: both
    // turn the model, which is what this step opens)
    ExpectRefused(true, false, false, false, 2);
    // The test does not assume how far one drag turns the model: it repeats short drags of 120
    // pixels until A3 is reported, and gives up after 60.
    for (int i = 0; i < 60 && LastStep() != R"({"tutorial_step_3d":"A3"})"; ++i) {
        h.gestures().Drag({{400, 700}, {520, 700}}, 0.25f);
        h.RunFor(0.3);
    }
    ASSERT_EQ(LastStep(), R"({"tutorial_step_3d":"A3"})");
    h.RunFor(1.0);

    // 4 drag-paint colour 2.
    Shot("tutorial_4_sweep");
    ExpectRefused(true, true, false, true, 2);
    for (int round = 0; round < 4 && Remaining(1) > 0; ++round) {
        std::vector<engine::Vector2> path;
        std::vector<MVVoxel> left;
        for (MVVoxel v : VoxelsOfColor(1))
            if (!gc().voxelDataModel->IsVoxelPainted(v)) left.push_back(v);
        // Orders the points as a snake, so that neighbours in the path are neighbours on the
        // board: row y = 0 runs x = 3, 4, 5, row 1 runs 5, 4, 3, and so on. Plain x order would
        // make the finger jump back across the row each time.
        std::sort(left.begin(), left.end(), [](MVVoxel a, MVVoxel b) { return a.y != b.y ? a.y < b.y : (a.y % 2 ? a.x > b.x : a.x < b.x); });
        for (MVVoxel v : left)
            if (auto p = ScreenPointOf(v)) path.push_back(*p);
        ASSERT_FALSE(path.empty());
        // The drag gets longer with the path: 12 points give 0.1 * 12 + 0.3 = 1.5. Voxels still
        // unpainted afterwards form the next round's path.
        h.gestures().LongPressThenDrag(path, 0.8f, 0.1f * float(path.size()) + 0.3f);
        h.RunFor(0.5);
    }
    ASSERT_EQ(Remaining(1), 0);
    EXPECT_EQ(LastStep(), R"({"tutorial_step_3d":"A4"})");
    h.RunFor(1.0);

    // 5 pan.
    EXPECT_EQ(tutorial().TipText(), "现在四处移动试试看吧");
    Shot("tutorial_5_pan");
    ExpectRefused(true, true, true, false, 2);
    h.gestures().TwoFingerPan({540, 900}, {700, 1000}, 0.5f);
    h.RunFor(1.5);
    EXPECT_EQ(LastStep(), R"({"tutorial_step_3d":"A5"})");
    // The five gestures count as complete here although colour 3 is still unpainted;
    // isTutorialLevelFinished is checked separately, once the whole board is done.
    EXPECT_TRUE(TutorialManager::isComplete());
    ASSERT_TRUE(Shown("TutorialCanvas/Guides/4"));
    Shot("tutorial_6_final");
    ASSERT_TRUE(h.Click("TutorialCanvas/Guides/4/Go"));
    h.RunFor(1.5);
    EXPECT_TRUE(Shown("Canvas/InGame/PaletteBar"));
    (void)zoomed;

    // Free painting: the rest by taps ends the level.
    TapAll(2);
    ASSERT_EQ(Remaining(2), 0);
    h.RunFor(0.5);
    EXPECT_EQ(LastStep(), R"({"tutorial_step_3d":"A6"})");
    EXPECT_TRUE(TutorialManager::isTutorialLevelFinished());
    ASSERT_TRUE(h.RunUntil([&] { return Shown("TutorialVictoryDlg/Box"); }, 4.0));
    // Coins and tools are noted before the dialog takes any tap, so the checks below measure
    // exactly what the pack adds.
    const int coins = balance;
    const int bombs = ToolCounts::BombRestCount(), buckets = ToolCounts::BucketRestCount(), hints = ToolCounts::HintRestCount();
    // Taps during the box's appearance are ignored.
    h.RunFor(0.5);
    TapDialog();
    EXPECT_EQ(DialogTaps(), 0);
    h.RunFor(4.0);
    Shot("tutorial_7_victory_box");
    TapDialog();
    EXPECT_EQ(DialogTaps(), 1);
    EXPECT_TRUE(Shown("Canvas/InGame/ToolPanel")) << "the tool panel appears";
    h.RunFor(3.5);
    Shot("tutorial_8_victory_items");
    EXPECT_EQ(balance, coins) << "nothing granted before the items fly";
    TapDialog();
    h.RunFor(1.5);
    EXPECT_EQ(balance, coins + 60);
    EXPECT_EQ(ToolCounts::BombRestCount(), bombs + 1);
    EXPECT_EQ(ToolCounts::BucketRestCount(), buckets + 1);
    EXPECT_EQ(ToolCounts::HintRestCount(), hints + 1);
    EXPECT_FALSE(gc().isInTutorial);
    EXPECT_FALSE(KilnNativeMethod::Instance->isTutorialEnabled);
    // The coin check after the scene change proves that this tap granted nothing a second time.
    TapDialog();  // a third tap does nothing
    ASSERT_TRUE(h.RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Attendance"; }, 2.0));
    EXPECT_EQ(balance, coins + 60);

    // The calendar's first gift.
    ASSERT_TRUE(h.Click("Canvas/Receive"));
    // 85 is the pack's 60 plus 25 from the calendar's gift.
    EXPECT_EQ(balance, coins + 85);
    // Seven reports are A0 to A6, so neither the dialogs nor the calendar added one.
    EXPECT_EQ(Steps().size(), 7u);
    EXPECT_EQ(Steps().back(), R"({"tutorial_step_3d":"A6"})");

    // Afterwards a model the host opens paints with every gesture and shows the tools.
    const std::string other = WriteModel("other", FlatModel({"11", "22"}));
    ASSERT_TRUE(OpenAndWait(other));
    EXPECT_FALSE(gc().isInTutorial);
    EXPECT_TRUE(Shown("Canvas/InGame/ToolPanel"));
    // The tool introduction opens once, after the tutorial level.
    ASSERT_TRUE(h.RunUntil([&] { return Shown("TutorialPropDlg/Panel"); }, 3.0));
    // The introduction already counts as finished while its panel is open, before Close is
    // clicked.
    EXPECT_TRUE(TutorialManager::isPropertyTutorFinished());
    ASSERT_TRUE(h.Click("TutorialPropDlg/Panel/Close"));
    h.RunFor(0.3);
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(0)[0]));
    h.RunFor(0.3);
    EXPECT_EQ(Remaining(0), 1);
}

TEST_F(FirstRun, SkippingPaintsTheModelAndStillGivesTheStarterPack) {
    StartFreshInstall();
    PinchZoom(2.0f);  // one step done, then skip
    h.RunFor(1.0);
    ASSERT_TRUE(h.Click("TutorialCanvas/Skip"));
    EXPECT_FALSE(Shown("TutorialCanvas/Skip"));
    EXPECT_FALSE(Shown("TutorialCanvas/Message"));
    // The test paints nothing itself after the skip; it only waits for the game to finish every
    // colour.
    ASSERT_TRUE(h.RunUntil([&] { return gc().voxelDataModel->IsAllColorFinished(); }, 10.0));
    ASSERT_TRUE(h.RunUntil([&] { return Shown("TutorialVictoryDlg/Box"); }, 5.0));
    const std::vector<std::string> steps = Steps();
    // The four reports are A0 from the start, A1 from the zoom, A7 from the skip and A6 from the
    // finished level.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[2], R"({"tutorial_step_3d":"A7"})");
    EXPECT_EQ(steps[3], R"({"tutorial_step_3d":"A6"})");
    const int coins = balance;
    // The dialog ignores taps while its box appears, so the first tap has to wait.
    h.RunFor(4.0);
    TapDialog();
    h.RunFor(3.5);
    TapDialog();
    h.RunFor(1.5);
    EXPECT_EQ(balance, coins + 60);
    // Exact counts rather than differences: the starter pack must be the only source of tools in
    // this run.
    EXPECT_EQ(ToolCounts::BombRestCount(), 1);
    EXPECT_EQ(ToolCounts::BucketRestCount(), 1);
    EXPECT_EQ(ToolCounts::HintRestCount(), 1);
    ASSERT_TRUE(h.RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Attendance"; }, 2.0));
}

}  // namespace
}  // namespace kiln::testing
