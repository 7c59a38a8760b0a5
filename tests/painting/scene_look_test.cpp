// Screenshots of the painting scene as a player sees it: numbered, half painted, with the
// colour-switch bar open.
#include "scene_test_support.h"

namespace kiln::testing {
namespace {

TEST_F(PaintingScene, ScreenshotsNumberedHalfPaintedAndSwitchBar) {
    const std::string path = WriteModel("heart", FlatModel({
                                                     ".11...11.",
                                                     "1221.1221",
                                                     "122111221",
                                                     "122222221",
                                                     ".1223221.",
                                                     "..12221..",
                                                     "...121...",
                                                     "....1....",
                                                 }));
    ASSERT_TRUE(OpenAndWait(path));
    Settle(1.5);  // the model's reveal spin ends
    // Zoomed in a little, so the numbers show and the whole model stays in view.
    PinchZoom(0.5f);
    const std::string numbered = Screenshot("scene_numbered");
    ASSERT_FALSE(numbered.empty());
    // Paint colour 1 (index 0) entirely, half of colour 2.
    for (MVVoxel v : VoxelsOfColor(0)) EXPECT_TRUE(TapVoxel(v)) << v;
    Settle(1.5);
    auto second = VoxelsOfColor(1);
    for (size_t i = 0; i < second.size() / 2; ++i) EXPECT_TRUE(TapVoxel(second[i])) << second[i];
    Settle(1.5);
    EXPECT_FALSE(Screenshot("scene_half_painted").empty());
    ASSERT_TRUE(h.Click("Canvas/InGame/SwitchColorButton"));
    Settle(0.5);
    EXPECT_FALSE(Screenshot("scene_switch_bar").empty());
}

}  // namespace
}  // namespace kiln::testing
