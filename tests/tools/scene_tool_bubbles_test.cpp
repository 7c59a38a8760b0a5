// The tool bubbles in play: which tool a hesitating player is offered, and that the bubbles
// come back after a visit to the share panel.
#include "scene_tools_support.h"

#include "painting/completion_scene.h"

namespace kiln::testing {
namespace {

class BubblesInPlay : public ToolScene {
protected:
    // The flow's steps are timed in game time here; the real recorder writes in wall time.
    GameFeatures Features() const override {
        GameFeatures f = ToolScene::Features();
        f.capture = false;
        return f;
    }
    // The player keeps touching the screen beside the model (the general bubble waits for a
    // player who does nothing) without painting, until a bubble shows; its type, 0 when none
    // came within `seconds`.
    int FirstBubbleWhileTouching(double seconds) {
        const engine::Vector2 aside{4.0f, float(h.options().screenHeight) * 0.5f};
        for (double t = 0; t < seconds; t += 2.0) {
            h.gestures().Tap(aside);
            h.RunFor(2.0);
            if (int type = PropertyManager::Instance->currentPropertyTutorialType) return type;
        }
        return PropertyManager::kNone;
    }
    std::string BubblePath(const char* name) { return std::string(kToolPanel) + "/" + name; }
};

TEST_F(BubblesInPlay, TheBubbleOffersTheToolThatFitsWhatIsLeft) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int type;
        const char* bubble;
    };
    const std::string ten(10, '1');
    const std::vector<std::string> hundred(10, ten);
    std::vector<std::string> bigFirst = hundred;
    bigFirst.push_back("2222222222");
    bigFirst.push_back("22........");
    const Case cases[] = {
        // The selected colour has 100 voxels or more left: the bucket.
        {"big", bigFirst, PropertyManager::kBucket, "BucketWordBubble"},
        // Every colour has more than 10 left (but under 100): the bomb.
        {"even", {"111111", "111111", "222222", "222222"}, PropertyManager::kBomb, "BombWordBubble"},
        // A colour nearly done: the hint.
        {"few", {"1122", "1552", "1122"}, PropertyManager::kHint, "HintWordBubble"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenAndZoom(WriteModel(c.name, FlatModel(c.rows)));
        EXPECT_EQ(FirstBubbleWhileTouching(40.0), c.type);
        for (const char* b : {"OverAllWordBubble", "BombWordBubble", "BucketWordBubble", "HintWordBubble"})
            EXPECT_EQ(Shown(BubblePath(b)), std::string(b) == c.bubble) << b;
        ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/Back"));
        ASSERT_TRUE(h.RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Home"; }, 3.0));
    }
}

TEST_F(BubblesInPlay, AfterOKAndBackOnAnUnfinishedModelTheBubblesComeAgain) {
    h.host().Answer("checkPermission", engine::HostValue(true));
    OpenAndZoom(WriteModel("flag", FlatModel({"1122", "1552", "1122"})));
    ASSERT_TRUE(TapVoxel(VoxelsOfColor(0)[0]));
    h.RunFor(0.5);
    ASSERT_TRUE(h.Click("Canvas/InGame/TopBar/OK"));
    ASSERT_TRUE(h.RunUntil([this] { return gc().gameState == 2; }, 14.0));
    ASSERT_TRUE(h.Click("Canvas/Share/Back"));
    h.RunFor(1.0);
    ASSERT_EQ(gc().gameState, 0);
    // A player who now hesitates is offered a tool again.
    ASSERT_TRUE(h.RunUntil([] { return PropertyManager::Instance->currentPropertyTutorialType != PropertyManager::kNone; },
                           40.0));
    EXPECT_TRUE(Shown(BubblePath("OverAllWordBubble")) || Shown(BubblePath("HintWordBubble")));
}

}  // namespace
}  // namespace kiln::testing
