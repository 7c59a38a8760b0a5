// The painting scene's labels in the device language: each localised label is filled from the
// tables by its key when the scene starts (MirLocalizedText), as a player with a Chinese phone
// sees them.
#include "scene_test_support.h"

#include "shell/mir_localized_text.h"

namespace kiln::testing {
namespace {

class ChineseScene : public PaintingScene {
public:
    ChineseScene() : PaintingScene(engine::HarnessOptions{.language = "ChineseSimplified"}) {}

protected:
    // The label's text and the key it is filled by ("" when it has none).
    std::pair<std::string, std::string> LabelAt(const std::string& path) {
        engine::GameObject* go = engine::UiTesting::Find(path);
        auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
        auto* localized = go ? go->GetComponent<MirLocalizedText>() : nullptr;
        return {text ? text->text : "<none>", localized ? localized->key : ""};
    }
};

TEST_F(ChineseScene, AModelThatCannotBeOpenedSaysSoInThePlayersLanguage) {
    engine::CreateDirectory(h.root() + "/models");
    const std::string junk = h.root() + "/models/junk.vox";
    ASSERT_TRUE(engine::WriteAllText(junk, "this is not a voxel model"));
    ASSERT_FALSE(OpenModel(junk));
    h.RunFor(0.2);
    ASSERT_TRUE(Shown("Canvas/LoadFailed"));
    EXPECT_EQ(LabelAt("Canvas/LoadFailed/Text"),
              (std::pair<std::string, std::string>{"这个模型无法打开。", "ID_MODEL_OPEN_FAILED"}));
    EXPECT_FALSE(Screenshot("load_failed_chinese", {"Canvas/LoadFailed"}).empty());
}

}  // namespace
}  // namespace kiln::testing
