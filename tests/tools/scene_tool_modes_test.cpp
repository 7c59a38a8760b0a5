// The bomb and bucket modes as a player switches them: what is selected, what can be pressed,
// and the colour that comes back when a mode ends.
#include "scene_tools_support.h"

namespace kiln::testing {
namespace {

// Colour bytes 1, 2 and 5: colour indices 0, 1 and 4.
ModelSpec Flag() {
    return FlatModel({
        "1122",
        "1552",
        "1122",
    });
}

class ToolModes : public ToolScene {
protected:
    void ExpectModeLooks(bool bomb, bool bucket) {
        const bool none = !bomb && !bucket;
        EXPECT_EQ(gc().IsToolActive(ToolKind::Bomb), bomb);
        EXPECT_EQ(gc().IsToolActive(ToolKind::Bucket), bucket);
        EXPECT_EQ(Interactable(kHintButton), none);
        EXPECT_EQ(Interactable(kBombButton), !bucket);
        EXPECT_EQ(Interactable(kBucketButton), !bomb);
        EXPECT_EQ(Interactable("Canvas/InGame/SwitchColorButton"), none);
        EXPECT_EQ(Look(kBombButton)->selected(), bomb);
        EXPECT_EQ(Look(kBucketButton)->selected(), bucket);
        EXPECT_EQ(Look(kHintButton)->interactable(), none);
        EXPECT_EQ(Look(kBombButton)->interactable(), !bucket);
        EXPECT_EQ(Look(kBucketButton)->interactable(), !bomb);
        // The greyed look is on every graphic of a button.
        EXPECT_EQ(Look(kHintButton)->propIcon->color, none ? PropButton::kInteractableColor : PropButton::kNonInteractableColor);
        EXPECT_EQ(Shown("Canvas/InGame/RestColorPanel"), none);
        if (!none) {
            EXPECT_EQ(gc().currentColorIndex, GameController::kToolModeColorIndex);
            for (int c : {0, 1, 4}) EXPECT_FALSE(Toggle(c)->toggle->isOn()) << c;
        }
    }
    void ExpectSelected(int c) {
        EXPECT_EQ(gc().currentColorIndex, c);
        ASSERT_NE(Toggle(c), nullptr);
        EXPECT_TRUE(Toggle(c)->toggle->isOn());
        EXPECT_FALSE(gc().bombButton->isOn());
    }
};

TEST_F(ToolModes, ModesSwitchOnAndOffAndTheColourSelectedBeforeComesBack) {
    OpenAndZoom(WriteModel("flag", Flag()));
    ExpectModeLooks(false, false);
    // The bomb is a toggle of the palette's group, and the group does not start with it on.
    EXPECT_EQ(gc().bombButton->group(), engine::UiTesting::Find(kPaletteContent)->GetComponent<engine::ToggleGroup>());
    EXPECT_FALSE(gc().bombButton->isOn());
    ASSERT_TRUE(SelectColor(1));
    ExpectSelected(1);

    // Bomb on: no colour, the other tools and the colour switch locked; pressed again: back.
    ASSERT_TRUE(h.SetToggle(kBombButton, true));
    ExpectModeLooks(true, false);
    EXPECT_EQ(gc().lastSelectIndex, 1);
    ASSERT_TRUE(h.Click(kBombButton));
    ExpectModeLooks(false, false);
    ExpectSelected(1);

    // Bomb on, then another colour on the palette: the mode ends with that colour.
    ASSERT_TRUE(h.SetToggle(kBombButton, true));
    ExpectModeLooks(true, false);
    ASSERT_TRUE(SelectColor(4));
    ExpectModeLooks(false, false);
    ExpectSelected(4);

    // Bucket on: every palette toggle off; pressed again: the colour comes back.
    ASSERT_TRUE(h.Click(kBucketButton));
    ExpectModeLooks(false, true);
    EXPECT_EQ(gc().lastSelectIndex, 4);
    // The bomb is locked while the bucket is on.
    EXPECT_FALSE(h.Click(kBombButton));
    ASSERT_TRUE(h.Click(kBucketButton));
    ExpectModeLooks(false, false);
    ExpectSelected(4);

    // Bucket on, then a colour on the palette.
    ASSERT_TRUE(h.Click(kBucketButton));
    ASSERT_TRUE(SelectColor(0));
    ExpectModeLooks(false, false);
    ExpectSelected(0);
}

TEST_F(ToolModes, InAModeATapOnAPaintedVoxelAndALongPressPaintNothing) {
    OpenAndZoom(WriteModel("flag", Flag()));
    const MVVoxel first = VoxelsOfColor(0)[0];
    ASSERT_TRUE(TapVoxel(first));
    ASSERT_EQ(Remaining(0), 4);
    const size_t painted = gc().voxelDataModel->currentPaintedVoxelList.size();

    for (const char* mode : {kBucketButton, kBombButton}) {
        if (std::string(mode) == kBombButton) ASSERT_TRUE(h.SetToggle(kBombButton, true));
        else ASSERT_TRUE(h.Click(kBucketButton));
        ASSERT_TRUE(gc().IsToolModeOn()) << mode;
        // The painted voxel: the tool does not take it and the plain tap paints nothing.
        ASSERT_TRUE(TapVoxel(first));
        h.RunFor(0.5);
        EXPECT_TRUE(gc().IsToolModeOn()) << mode;
        EXPECT_FALSE(tools().isPaintingWaves());
        // A long press on an unpainted voxel is ignored in a mode.
        std::optional<engine::Vector2> p = ScreenPointOf(VoxelsOfColor(1)[0]);
        ASSERT_TRUE(p);
        h.gestures().LongPress(*p, 0.8f);
        h.RunFor(0.2);
        EXPECT_FALSE(gc().isDragPainting);
        EXPECT_EQ(gc().voxelDataModel->currentPaintedVoxelList.size(), painted) << mode;
        ASSERT_TRUE(SelectColor(0));
        EXPECT_FALSE(gc().IsToolModeOn());
    }
}

TEST_F(ToolModes, TheHostHearsOfAToolPressOnlyWhileItsStoredCountIsAboveZero) {
    OpenAndZoom(WriteModel("flag", Flag()));
    auto clicks = [&](const std::string& id) {
        size_t n = 0;
        for (const engine::HostCall& c : h.host().Calls("onKilnBtnClick"))
            if (c.args[0].AsString() == id) ++n;
        return n;
    };
    ASSERT_TRUE(h.SetToggle(kBombButton, true));
    EXPECT_FALSE(h.Click(kBucketButton));  // locked in bomb mode
    ASSERT_TRUE(SelectColor(0));
    ASSERT_TRUE(h.Click(kBucketButton));
    ASSERT_TRUE(SelectColor(0));
    EXPECT_EQ(clicks("player_btn_bomb"), 0u);
    EXPECT_EQ(clicks("player_btn_bucket"), 0u);

    ToolCounts::SetBombRestCount(2);
    ToolCounts::SetBucketRestCount(1);
    ASSERT_TRUE(h.SetToggle(kBombButton, true));
    ASSERT_TRUE(SelectColor(0));
    ASSERT_TRUE(h.Click(kBucketButton));
    EXPECT_EQ(clicks("player_btn_bomb"), 1u);
    EXPECT_EQ(clicks("player_btn_bucket"), 1u);
    // Leaving a mode reports nothing.
    ASSERT_TRUE(h.Click(kBucketButton));
    EXPECT_EQ(clicks("player_btn_bucket"), 1u);
}

}  // namespace
}  // namespace kiln::testing
