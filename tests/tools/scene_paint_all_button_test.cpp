// The paint-all button of the painting scene: there in the scene's test mode (with the voxel
// total), never in the shipped game; a click paints the whole model and the completion follows.
#include "scene_tools_support.h"

namespace kiln::testing {
namespace {

inline constexpr const char* kPaintAll = "Canvas/InGame/PaintAllButton";
inline constexpr const char* kVoxelTotal = "Canvas/InGame/TotalVoxelNum";

// The bool parameter is the test mode flag, so the one test body runs against both builds of the
// scene.
class PaintAllButtonScene : public ToolScene, public ::testing::WithParamInterface<bool> {
protected:
    GameFeatures Features() const override {
        // Starts from the base fixture's features, so the two runs differ in nothing but testMode.
        GameFeatures f = ToolScene::Features();
        f.testMode = GetParam();
        return f;
    }
};

TEST_P(PaintAllButtonScene, ShowsInTestModeAndPaintsTheWholeModel) {
    const bool testMode = GetParam();
    OpenAndZoom(WriteModel("flag", FlatModel({"1122", "1552", "1122"})));
    // One voxel is painted by hand first, so paint-all meets a partly painted model with 11 of its
    // 12 voxels left.
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(0)[0]));
    h.RunFor(0.3);
    EXPECT_EQ(Shown(kPaintAll), testMode);
    EXPECT_EQ(Shown(kVoxelTotal), testMode);
    if (!testMode) {
        EXPECT_FALSE(h.Click(kPaintAll)) << "a player of the shipped game cannot reach it";
        EXPECT_FALSE(gc().voxelDataModel->IsAllColorFinished());
        return;
    }
    engine::GameObject* total = engine::UiTesting::Find(std::string(kVoxelTotal) + "/Text");
    ASSERT_NE(total, nullptr);
    // Three rows of four cells give 12; the voxel already tapped still counts, so this is the
    // total and not the rest.
    EXPECT_EQ(total->GetComponent<engine::Text>()->text, "12");
    EXPECT_FALSE(Screenshot("paint_all_button", {kPaintAll}).empty());

    ASSERT_TRUE(h.Click(kPaintAll));
    // Checked before any time runs: the data is complete at once, while the mask stays up until
    // the waves end.
    EXPECT_TRUE(gc().voxelDataModel->IsAllColorFinished()) << "every voxel counts as painted from the first wave";
    EXPECT_TRUE(Shown(kPaintMask));
    h.RunFor(1.5);
    EXPECT_FALSE(Shown(kPaintMask));
    for (MVVoxel v : AllVoxels()) EXPECT_TRUE(Painted(v)) << v;
    // The palette tells the player every colour is done.
    for (int c : {0, 1, 4}) {
        // Digits 1, 2 and 5 in the model rows are colour indices 0, 1 and 4.
        ColorToggle* toggle = gc().ToggleOf(c);
        ASSERT_NE(toggle, nullptr) << c;
        EXPECT_TRUE(toggle->complete->gameObject().activeSelf()) << c;
        EXPECT_FALSE(toggle->label->gameObject().activeSelf()) << c;
    }
    EXPECT_EQ(gc().restLabel->text, "0");
    EXPECT_TRUE(h.RunUntil([] { return engine::UiTesting::Find("PaintCompleteFirstlyDialog") != nullptr; }, 2.0))
        << "the completion follows the last wave";
}

// Bool() yields false and true, which the lambda turns into the readable suffixes Shipped and
// TestMode.
INSTANTIATE_TEST_SUITE_P(TestModeOrNot, PaintAllButtonScene, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TestMode" : "Shipped"; });

}  // namespace
}  // namespace kiln::testing
