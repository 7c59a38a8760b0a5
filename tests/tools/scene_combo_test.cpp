// The combo as a player builds it by tapping: the window between two taps, the combo panel and
// its shake, a level reached, and what is kept when the player leaves.
#include "scene_tools_support.h"

#include "engine/ui/animator.h"
#include "tools/combo_files.h"

namespace kiln::testing {
namespace {

class ComboScene : public ToolScene {
protected:
    ComboController& combo() { return *ComboController::Instance; }
};

TEST_F(ComboScene, TheWindowDecidesWhetherTheNextTapContinuesTheCombo) {
    OpenAndZoom(WriteModel("flag", FlatModel({"1111", "1111", "1111"})));
    const auto voxels = VoxelsOfColor(0);
    // The first tap starts a combo of 1; the panel shows from the second step.
    const float t0 = engine::Time::time();
    ASSERT_TRUE(TapVoxel(voxels[0]));
    const float painted0 = combo().lastPaintOperationTime;
    const float lead = painted0 - t0;  // from the finger's touch to the paint
    EXPECT_EQ(combo().currentComboNum, 1);
    EXPECT_FALSE(Shown(kComboPanel));

    // 1.9 s later: within the window of 1.99 s.
    ASSERT_TRUE(h.RunUntil([&] { return engine::Time::time() + lead >= painted0 + 1.9f - 1e-4f; }, 3.0));
    ASSERT_TRUE(TapVoxel(voxels[1]));
    EXPECT_NEAR(combo().lastPaintOperationTime - painted0, 1.9f, 1.0f / 60);
    EXPECT_EQ(combo().currentComboNum, 2);
    EXPECT_TRUE(Shown(kComboPanel));
    EXPECT_EQ(combo().comboNumText->text, "x2");
    h.Step();
    EXPECT_EQ(engine::UiTesting::Find(kComboPanel)->GetComponent<engine::Animator>()->currentStateName(), "Shake");

    // 2.1 s later the window (1.98 s now) ran out: the panel went, the next tap starts over.
    const float painted1 = combo().lastPaintOperationTime;
    ASSERT_TRUE(h.RunUntil([&] { return engine::Time::time() + lead >= painted1 + 2.1f - 1e-4f; }, 3.0));
    EXPECT_EQ(combo().currentComboNum, 0);
    EXPECT_FALSE(Shown(kComboPanel));
    ASSERT_TRUE(TapVoxel(voxels[2]));
    EXPECT_NEAR(combo().lastPaintOperationTime - painted1, 2.1f, 1.0f / 60);
    EXPECT_EQ(combo().currentComboNum, 1);
    EXPECT_EQ(combo().GetMaxComboNumber(), 2);
    EXPECT_EQ(combo().GetLocalMaxComboNumber(), 2);
}

TEST_F(ComboScene, AModelWithAVeryLongNameKeepsAllItsProgress) {
    // 250 bytes of name: with ".vox" it is a valid file name, with ".combo" it would not be.
    const std::string name = "a-model-with-a-very-long-name-" + std::string(220, 'x');
    const std::string model = WriteModel(name, FlatModel({"1111", "1111"}));
    OpenAndZoom(model);
    const auto voxels = VoxelsOfColor(0);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(TapVoxel(voxels[size_t(i)])) << i;
    h.host().ClearCalls();
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    EXPECT_EQ(h.host().Count("showToast"), 0u);
    EXPECT_FALSE(h.LogContains("could not be saved"));
    std::vector<std::string> extensions;
    for (const std::string& file : engine::ListFiles(h.PersistentPath(".pad"))) {
        const std::string fileName = engine::FileName(file);
        EXPECT_LE(fileName.size(), engine::kMaxFileNameBytes) << fileName;
        if (fileName.compare(0, 100, name, 0, 100) == 0) extensions.push_back(engine::Extension(fileName));
    }
    std::sort(extensions.begin(), extensions.end());
    EXPECT_EQ(extensions, (std::vector<std::string>{".cob", ".combo", ".dat", ".psc"}));
    // The next visit finds the painted voxels and the combo again.
    ASSERT_TRUE(OpenAndWait(model));
    Settle(1.5);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Painted(voxels[size_t(i)])) << i;
    ASSERT_TRUE(TapVoxel(voxels[3]));
    EXPECT_EQ(combo().GetMaxComboNumber(), 3);
}

TEST_F(ComboScene, TwentyQuickTapsReachGoodAndLeavingKeepsTheComboFile) {
    std::vector<std::string> rows(5, "11111");
    const std::string square = WriteModel("square", FlatModel(rows));
    OpenAndZoom(square);
    const auto voxels = VoxelsOfColor(0);
    ASSERT_GE(voxels.size(), 21u);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(TapVoxel(voxels[size_t(i)])) << i;
    EXPECT_EQ(combo().currentComboNum, 20);
    EXPECT_EQ(combo().allComboLevelList[0].comboAchieveCount, 1);
    ASSERT_EQ(Events("combo").size(), 1u);
    EXPECT_NE(Events("combo")[0].find("\"combo_title\":\"good\""), std::string::npos) << Events("combo")[0];
    ASSERT_EQ(h.host().Count("setThinkUserAdd"), 1u);
    EXPECT_EQ(h.host().Calls("setThinkUserAdd")[0].args[0].AsString(), "{\"good\":1}");
    // The 21st tap does not count "good" again.
    ASSERT_TRUE(TapVoxel(voxels[20]));
    EXPECT_EQ(combo().allComboLevelList[0].comboAchieveCount, 1);

    // Leaving saves the combo files with the painted progress, and the best combo ever.
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
    h.RunFor(0.2);
    EXPECT_EQ(Read(Pad("square.cob")), "-1,21\n0,1\n1,0\n2,0\n3,0\n4,0\n5,0\n");
    EXPECT_EQ(Read(Pad("square.combo")), "-1,0\n0,0\n1,0\n2,0\n3,0\n4,0\n5,0\n6,0\n7,0\n8,0\n");
    EXPECT_EQ(engine::PlayerPrefs::GetInt(ComboFiles::kBestCombo3DKey), 21);
    const auto props = UserProperties();
    EXPECT_NE(std::find(props.begin(), props.end(), "{\"best_combo_3D\":21}"), props.end());

    // Reopened and painted on: the file is read back at the first paint (best 21, one "good").
    ASSERT_TRUE(OpenAndWait(square));
    Settle(1.5);
    ASSERT_TRUE(TapVoxel(voxels[21]));
    EXPECT_EQ(combo().GetMaxComboNumber(), 21);
    EXPECT_EQ(combo().allComboLevelList[0].comboAchieveCount, 1);
    EXPECT_EQ(combo().currentComboNum, 1);
}

TEST_F(ComboScene, TheCompletionHidesTheComboPanelWhileItsWindowStillRuns) {
    OpenAndZoom(WriteModel("bar", FlatModel({"1111"})));
    for (MVVoxel v : VoxelsOfColor(0)) ASSERT_TRUE(TapVoxel(v));
    ASSERT_TRUE(gc().voxelDataModel->IsAllColorFinished());
    EXPECT_EQ(combo().currentComboNum, 4);
    h.RunFor(0.2);
    EXPECT_TRUE(combo().comboTimerEnable);
    EXPECT_FALSE(Shown(kComboPanel));
    // The tools are done too: their buttons are locked.
    EXPECT_FALSE(Interactable(kBombButton));
    EXPECT_FALSE(Interactable(kHintButton));
}

}  // namespace
}  // namespace kiln::testing
