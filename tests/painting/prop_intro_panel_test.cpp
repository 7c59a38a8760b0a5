// The tool intro panel, the template "PropPanel/PropIntroPanel" the game registers for every
// scene: opened under a scene's canvas for a tool prize, it shows the tool's name, icon and
// description; its cross or a tap beside it closes it; coin prizes have none.
#include "scene_test_support.h"

#include "economy/cross_scene_data_manager.h"
#include "economy/prop_widgets.h"

namespace kiln::testing {
namespace {

inline constexpr const char* kPanel = "Canvas/PropIntroPanel";

class PropIntroPanelScene : public PaintingScene {
protected:
    engine::Transform* Canvas() { return &engine::UiTesting::Find("Canvas")->transform(); }
    std::string Text(const std::string& path) {
        engine::GameObject* go = engine::UiTesting::Find(path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
};

TEST_F(PropIntroPanelScene, ShowsTheToolAndClosesByItsCrossOrATapBeside) {
    ASSERT_TRUE(OpenAndWait(WriteModel("flag", FlatModel({"1122", "1552", "1122"}))));
    EXPECT_EQ(PropIntroPanel::Open(Canvas(), 0), nullptr) << "a coin prize has no intro panel";
    EXPECT_EQ(engine::UiTesting::Find(kPanel), nullptr);
    for (int tool : {1, 2, 3}) {
        SCOPED_TRACE(tool);
        PropIntroPanel* panel = PropIntroPanel::Open(Canvas(), tool);
        ASSERT_NE(panel, nullptr);
        h.RunFor(0.2);
        EXPECT_EQ(Text(std::string(kPanel) + "/Content/Name"), CrossSceneDataManager::allPropNameArray[size_t(tool)]);
        EXPECT_EQ(Text(std::string(kPanel) + "/Content/Description"),
                  CrossSceneDataManager::allPropDescriptionArray[size_t(tool)]);
        EXPECT_EQ(panel->propIconImage->sprite, CrossSceneDataManager::allPropSpriteArray()[size_t(tool)]);
        if (tool == 2) EXPECT_FALSE(Screenshot("prop_intro_panel_bucket", {std::string(kPanel) + "/Content/Icon"}).empty());
        // A tap on the panel itself keeps it; the cross (odd tools) or a tap beside it closes it.
        h.gestures().Tap({540, 960});
        h.RunFor(0.2);
        ASSERT_NE(engine::UiTesting::Find(kPanel), nullptr);
        if (tool % 2) ASSERT_TRUE(h.Click(std::string(kPanel) + "/Content/Close"));
        else h.gestures().Tap({540, 1800});
        h.RunFor(0.2);
        EXPECT_EQ(engine::UiTesting::Find(kPanel), nullptr);
    }
    // Under the panel the painting went untouched.
    EXPECT_TRUE(gc().voxelDataModel->currentPaintedVoxelList.empty());
}

}  // namespace
}  // namespace kiln::testing
