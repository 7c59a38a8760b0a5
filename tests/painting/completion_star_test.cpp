// The star beside the coin counter: still while the model is painted, it swells when the
// first-completion dialog hands out its stars (five seconds after it opens).
#include "completion_test_support.h"

#include "engine/core/time.h"

namespace kiln::testing {
namespace {

inline constexpr const char* kStar = "Canvas/InGame/TopBar/Coins/Star";

class TopBarStar : public CompletionScene {
protected:
    // The largest scale the star shows over `seconds` of play.
    float LargestStarScale(double seconds) {
        float largest = 0;
        engine::GameObject* star = Find(kStar);
        const int frames = int(seconds * h.options().framesPerSecond + 0.5);
        for (int i = 0; i < frames; ++i) {
            h.Step();
            if (star) largest = std::max(largest, star->transform().localScale().x);
        }
        return largest;
    }
};

TEST_F(TopBarStar, SwellsWhenTheFirstCompletionGivesItsStars) {
    Open(flag);
    ASSERT_TRUE(Shown(kStar));
    PaintToTheEnd();
    ASSERT_TRUE(h.RunUntil([this] { return Find(kFirstlyDialog) != nullptr; }, 2.0));
    const float opened = engine::Time::time();
    EXPECT_LE(LargestStarScale(4.6), 1.001f) << "still until the stars are given";
    EXPECT_GT(LargestStarScale(1.0), 1.15f) << "it swells about " << engine::Time::time() - opened << " s after the dialog opened";
    EXPECT_LE(LargestStarScale(1.0), 1.001f) << "and settles";
    EXPECT_FALSE(Screenshot("top_bar_star", {kStar}).empty());
}

}  // namespace
}  // namespace kiln::testing
