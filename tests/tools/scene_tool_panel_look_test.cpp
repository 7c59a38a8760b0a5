// The tool panel as a player sees it, in portrait and in a short landscape window: the three
// tool buttons beside the palette, a word bubble, the combo panel, the selected bomb; nothing
// overlaps and nothing is cut off.
#include "scene_tools_support.h"

#include "engine/ui/rect_transform.h"

namespace kiln::testing {
namespace {

ModelSpec Heart() {
    return FlatModel({
        ".11...11.",
        "1221.1221",
        "122111221",
        "122222221",
        ".1223221.",
        "..12221..",
        "...121...",
        "....1....",
    });
}

engine::Rect ScreenRect(const std::string& path) {
    engine::GameObject* go = engine::UiTesting::Find(path);
    EXPECT_NE(go, nullptr) << path;
    return go ? go->GetComponent<engine::RectTransform>()->screenRect() : engine::Rect{};
}

bool Apart(const engine::Rect& a, const engine::Rect& b) {
    return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
}

// Every widget on screen, the tools' widgets apart from each other and from the scene's own,
// and the tool buttons large enough to hit.
void ExpectTidyToolLayout(const engine::HarnessOptions& screen, const std::vector<std::string>& shownExtras) {
    const std::vector<std::string> scene = {
        "Canvas/InGame/TopBar/Back",        "Canvas/InGame/TopBar/Coins",        "Canvas/InGame/TopBar/OK",
        "Canvas/InGame/CameraButtons/ResetCamera", "Canvas/InGame/CameraButtons/Flip", "Canvas/InGame/RestColorPanel",
        "Canvas/InGame/SwitchColorButton",  "Canvas/InGame/PaletteBar",
    };
    std::vector<std::string> ours = {std::string(kHintButton), std::string(kBucketButton), std::string(kBombButton)};
    ours.insert(ours.end(), shownExtras.begin(), shownExtras.end());
    for (const std::string& path : ours) {
        const engine::Rect r = ScreenRect(path);
        EXPECT_GE(r.xMin(), -0.5f) << path;
        EXPECT_GE(r.yMin(), -0.5f) << path;
        EXPECT_LE(r.xMax(), float(screen.screenWidth) + 0.5f) << path;
        EXPECT_LE(r.yMax(), float(screen.screenHeight) + 0.5f) << path;
        for (const std::string& other : scene) EXPECT_TRUE(Apart(r, ScreenRect(other))) << path << " overlaps " << other;
    }
    for (size_t i = 0; i < ours.size(); ++i)
        for (size_t j = i + 1; j < ours.size(); ++j)
            EXPECT_TRUE(Apart(ScreenRect(ours[i]), ScreenRect(ours[j]))) << ours[i] << " overlaps " << ours[j];
    const float unit = std::min(float(screen.screenHeight) / 1920.0f, float(screen.screenWidth) / 1080.0f);
    for (const char* path : {kHintButton, kBucketButton, kBombButton}) {
        const engine::Rect r = ScreenRect(path);
        EXPECT_GE(std::min(r.width, r.height), 120.0f * unit - 0.5f) << path;
    }
}

TEST_F(ToolScene, ThePortraitToolPanelWithABubbleAndTheComboIsTidy) {
    OpenAndZoom(WriteModel("heart", Heart()));
    EXPECT_TRUE(Shown(kToolPanel));
    EXPECT_FALSE(Shown(kComboPanel));
    EXPECT_FALSE(Screenshot("tools_panel", {kHintButton, kBucketButton, kBombButton}).empty());

    // No touch for a while: the general bubble beside the tools.
    h.RunFor(21.0);
    ASSERT_EQ(PropertyManager::Instance->currentPropertyTutorialType, PropertyManager::kOverAll);
    EXPECT_TRUE(Shown(std::string(kToolPanel) + "/OverAllWordBubble"));
    // Two quick taps: the combo panel shows its count (the bubble stays another 5 s).
    const auto first = VoxelsOfColor(0);
    ASSERT_TRUE(TapVoxel(first[0]));
    ASSERT_TRUE(TapVoxel(first[1]));
    ASSERT_TRUE(TapVoxel(first[2]));
    h.RunFor(0.3);
    EXPECT_TRUE(Shown(kComboPanel));
    EXPECT_EQ(ComboController::Instance->comboNumText->text, "x3");
    ExpectTidyToolLayout(h.options(), {std::string(kToolPanel) + "/OverAllWordBubble", std::string(kComboPanel)});
    EXPECT_FALSE(Screenshot("tools_bubble_and_combo").empty());

    // The bomb selected: its face in the selected colour, the other tools greyed.
    ASSERT_TRUE(h.SetToggle(kBombButton, true));
    h.RunFor(0.2);
    EXPECT_FALSE(Screenshot("tools_bomb_mode").empty());
}

class LandscapeToolScene : public ToolScene {
public:
    static engine::HarnessOptions Landscape() {
        engine::HarnessOptions o;
        o.screenWidth = 1280;
        o.screenHeight = 720;
        o.dpi = 96;
        return o;
    }
    LandscapeToolScene() : ToolScene(Landscape()) {}
};

TEST_F(LandscapeToolScene, AShortLandscapeWindowKeepsTheToolsOnScreenAndApartFromTheSwitchBar) {
    OpenAndZoom(WriteModel("heart", Heart()));
    const auto first = VoxelsOfColor(0);
    ASSERT_TRUE(TapVoxel(first[0]));
    ASSERT_TRUE(TapVoxel(first[1]));
    h.RunFor(0.2);
    ASSERT_TRUE(Shown(kComboPanel));
    ASSERT_TRUE(h.Click("Canvas/InGame/SwitchColorButton"));
    h.RunFor(0.4);
    PropertyManager::Instance->ToolPanelAnimStateSwitch(PropertyManager::kBomb);
    h.RunFor(0.3);
    ExpectTidyToolLayout(h.options(), {std::string(kToolPanel) + "/BombWordBubble", std::string(kComboPanel),
                                       "Canvas/InGame/SwitchColorPanel"});
    EXPECT_FALSE(Screenshot("tools_landscape").empty());
}

}  // namespace
}  // namespace kiln::testing
