// The tool reward after a tool tutorial, in the painting scene with its tool panel: the tutorial
// shows the picture of the open model's kind, the reward shows the tool it gives, the icon
// flies to that tool's button, and the tool's count grows by two.
#include "scene_tools_support.h"

#include "economy/reward_complete_dialog.h"
#include "engine/io/image_codec.h"
#include "engine/io/player_prefs.h"
#include "engine/ui/ui_image.h"
#include "painting/completion_scene.h"
#include "shell/ui_controller.h"

namespace kiln::testing {
namespace {

class ToolReward : public ToolScene {
protected:
    std::string WritePicture() {
        const engine::Color32 ink{40, 40, 40, 255}, mid{120, 120, 120, 255};
        engine::Image img(6, 4, ink);
        for (int x = 0; x < 3; ++x) img.Set(x, 0, mid);
        const std::string path = h.root() + "/models/pic.png";
        engine::CreateDirectory(h.root() + "/models");
        EXPECT_TRUE(engine::WriteAllBytes(path, engine::EncodePNG(img)));
        return path;
    }
};

TEST_F(ToolReward, EachTutorialGivesItsOwnToolThatFliesToItsButton) {
    struct Case {
        bool picture;
        bool hint;  // else the bomb
    };
    for (const Case& c : {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(::testing::Message() << (c.picture ? "picture, " : "voxel model, ") << (c.hint ? "hint" : "bomb"));
        const char* countKey = c.hint ? "hintRestCount" : "bombRestCount";
        const char* otherKey = c.hint ? "bombRestCount" : "hintRestCount";
        engine::PlayerPrefs::SetInt(countKey, 3);
        engine::PlayerPrefs::SetInt(otherKey, 5);
        OpenAndZoom(c.picture ? WritePicture() : WriteModel("flag", FlatModel({"1122", "1552", "1122"})));
        UIController* ui = UIController::Instance;
        ASSERT_TRUE(c.hint ? ui->ShowHintTutorialDialog() : ui->ShowBombTutorialDialog());
        h.RunFor(0.3);
        const std::string tutorial = c.hint ? "HintTutorial" : "BombTutorialDialog";
        // The tutorial's picture is the one of the open model's kind.
        EXPECT_EQ(Shown(tutorial + "/Content/Illustration2D"), c.picture);
        EXPECT_EQ(Shown(tutorial + "/Content/Illustration3D"), !c.picture);
        ASSERT_TRUE(h.Click(tutorial + "/Content/OK"));
        h.RunFor(0.1);

        engine::GameObject* dialog = engine::UiTesting::Find("RewardCompleteDialog");
        ASSERT_NE(dialog, nullptr);
        auto* reward = dialog->GetComponent<RewardCompleteDialog>();
        ASSERT_NE(reward, nullptr);
        // The picture of the tool it gives, flying to that tool's button.
        const auto sprite = c.hint ? reward->hintSprite : reward->bombSprite;
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(reward->rewardImage->sprite, sprite);
        EXPECT_EQ(reward->flyImage->sprite, sprite);
        EXPECT_EQ(reward->_count->text, "2");
        engine::Transform* flying = &reward->flyImage->transform();
        engine::Ref<engine::GameObject> alive(dialog);
        engine::Vector3 last = flying->position();
        for (int i = 0; i < 5 * 60 && alive; ++i) {
            last = flying->position();
            h.Step();
        }
        ASSERT_FALSE(alive) << "the dialog goes when the icon arrives";
        const engine::GameObject* target = (c.hint ? ui->hintBtn : ui->bombBtn).get();
        ASSERT_NE(target, nullptr);
        const engine::Vector3 aim = target->transform().position();
        EXPECT_LT((last - aim).magnitude(), 2.0f) << "landed at " << last << ", the button is at " << aim;
        // Two more of that tool (stored at once), the other untouched.
        engine::PlayerPrefs::ReloadForTests();
        EXPECT_EQ(engine::PlayerPrefs::GetInt(countKey), 5);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(otherKey), 5);
        gc().OnBackHome();
        ASSERT_TRUE(h.RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Home"; }, 3.0));
    }
}

}  // namespace
}  // namespace kiln::testing
