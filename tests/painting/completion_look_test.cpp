// The completion screens in a short landscape desktop window: the first-completion dialog and
// the share panel stay inside the window, nothing cut off (screenshots for a person to look at).
#include "completion_test_support.h"

#include "engine/io/player_prefs.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui.h"

namespace kiln::testing {
namespace {

// The screen rectangle of an object, inside the window?
bool InsideWindow(engine::Harness& h, const std::string& path) {
    engine::GameObject* go = engine::UiTesting::Find(path);
    if (!go) return false;
    const engine::Rect r = go->GetComponent<engine::RectTransform>()->screenRect();
    return r.x >= -1 && r.y >= -1 && r.x + r.width <= float(h.options().screenWidth) + 1 &&
           r.y + r.height <= float(h.options().screenHeight) + 1;
}

class CompletionLook : public PaintingScene {
public:
    CompletionLook() : PaintingScene({.screenWidth = 1280, .screenHeight = 720}) {}
    // Without the capture, as in the completion scenes (the share panel comes in game time).
    GameFeatures Features() const override {
        GameFeatures f = PaintingScene::Features();
        f.capture = false;
        return f;
    }
};

TEST_F(CompletionLook, TheDialogAndTheSharePanelFitAShortLandscapeWindow) {
    h.host().Answer("checkPermission", engine::HostValue(true));
    const std::string flag = WriteModel("flag", FlatModel({"1122", "1552", "1122"}));
    ASSERT_TRUE(OpenAndWait(flag));
    Settle(1.5);
    // Painted colour by colour straight through the controller (the window's shape is the point).
    for (int c : {0, 1, 4})
        for (MVVoxel v : VoxelsOfColor(c)) {
            gc().currentColorIndex = c;
            engine::RaycastHit hit;
            hit.collider = Voxel(v.x, v.y, v.z)->GetComponent<engine::Collider>();
            gc().PaintCube(hit, {});
        }
    ASSERT_TRUE(gc().voxelDataModel->IsAllColorFinished());
    h.RunFor(7.0);
    for (const char* path : {"PaintCompleteFirstlyDialog/Content", "PaintCompleteFirstlyDialog/Content/GetButton",
                             "PaintCompleteFirstlyDialog/Content/Close", "PaintCompleteFirstlyDialog/Content/StarArea"})
        EXPECT_TRUE(InsideWindow(h, path)) << path;
    EXPECT_FALSE(Screenshot("completion_landscape_dialog", {"PaintCompleteFirstlyDialog/Content/GetButton"}).empty());
    ASSERT_TRUE(h.Click("PaintCompleteFirstlyDialog/Content/GetButton"));
    h.RunFor(3.0);
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    ASSERT_TRUE(h.RunUntil([this] { return gc().gameState == 2; }, 14.0));
    h.RunFor(0.5);
    for (const char* path : {"Canvas/Share/Back", "Canvas/Share/Title", "Canvas/Share/Bar/Home", "Canvas/Share/Promotion"})
        EXPECT_TRUE(InsideWindow(h, path)) << path;
    EXPECT_FALSE(Screenshot("completion_landscape_share", {"Canvas/Share/Bar/Home", "Canvas/Share/Back"}).empty());
}

}  // namespace
}  // namespace kiln::testing

namespace kiln::testing {
namespace {

TEST_F(CompletionScene, TheToolTutorialRewardTheIslandPromptAndTheRatingPromptAsAPlayerSeesThem) {
    engine::SceneManager::RegisterScene("Island", [](engine::Scene&) {});
    Open(flag);
    UIController* ui = UIController::Instance;
    // The bomb tutorial: the 3D picture for a voxel model; OK hands over to two bombs.
    ASSERT_TRUE(ui->ShowBombTutorialDialog());
    h.RunFor(0.3);
    ASSERT_TRUE(Shown("BombTutorialDialog/Content/Illustration3D"));
    EXPECT_FALSE(Shown("BombTutorialDialog/Content/Illustration2D"));
    EXPECT_EQ(gc().rewardType, 1);
    Shot("dialog_bomb_tutorial");
    ASSERT_TRUE(h.Click("BombTutorialDialog/Content/OK"));
    h.RunFor(0.3);
    EXPECT_EQ(Find("BombTutorialDialog"), nullptr);
    EXPECT_FALSE(ui->isShowDialog);
    ASSERT_NE(Find("RewardCompleteDialog"), nullptr);
    Shot("dialog_tool_reward");
    h.RunFor(3.0);
    EXPECT_EQ(Find("RewardCompleteDialog"), nullptr);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("bombRestCount"), 2);

    // The island prompt, once.
    h.host().Answer("getIsShowIslandNewGuide", engine::HostValue(true));
    ui->SetIslandButtonActiveState(0);
    h.RunFor(0.2);
    ASSERT_TRUE(Shown("Canvas/IslandTutorial/Bulletin"));
    EXPECT_FALSE(Shown("Canvas/InGame/IslandButton"));
    Shot("dialog_island_prompt");
    ASSERT_TRUE(h.Click("Canvas/IslandTutorial/Bulletin/Panel/Confirm"));
    h.RunFor(0.2);
    EXPECT_FALSE(Shown("Canvas/IslandTutorial/Bulletin"));
    EXPECT_TRUE(Shown("Canvas/IslandTutorial/TutorialButton"));

    // The rating prompt.
    h.host().Answer("checkPlatformMarket", engine::HostValue(true));
    ASSERT_TRUE(ui->ShowCommentDialog());
    h.RunFor(0.3);
    Shot("dialog_rating");
    ASSERT_TRUE(h.Click("CommentDialog/Content/Refuse"));
    h.RunFor(0.2);
    EXPECT_EQ(Find("CommentDialog"), nullptr);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("commetKey"), 1);
}

}  // namespace
}  // namespace kiln::testing
