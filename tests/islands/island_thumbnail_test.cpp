// The island thumbnail bar as a player sees and presses it: the island shown has the larger
// accent card, the other island a white card with its "new" badge until it is visited, and
// while a model is being placed the other card turns grey with a lock and cannot be pressed.
#include "island_scene_support.h"

#include "islands/island_thumbnail.h"
#include "shell/ui_style.h"

namespace kiln::testing {
namespace {

constexpr const char* kCard0 = "Canvas/Thumbnails/Island0";
constexpr const char* kCard1 = "Canvas/Thumbnails/Island1";
constexpr const char* kBadge1 = "Canvas/Thumbnails/Island1/New";
constexpr int kFace = 30;  // from a card's edge to the inside of its face

// What a region of the frame shows: pixels near the accent colour, grass-green pixels, red
// pixels (the "new" badge) and the mean colourfulness (largest minus smallest channel). The
// cards' pictures have transparent margins over the island behind them: `inset` keeps to the
// inside of the card's face.
struct Look {
    int accent = 0, green = 0, red = 0;
    double colourful = 0;
};

class IslandThumbnailBar : public IslandScene {
protected:
    IslandThumbnail& Card(const char* path) { return *Find(path)->GetComponent<IslandThumbnail>(); }
    std::string SpriteOf(const std::string& path) {
        auto* image = Find(path)->GetComponent<engine::UiImage>();
        return image && image->sprite ? image->sprite->name : "<none>";
    }
    engine::Vector2 SizeOf(const std::string& path) { return Find(path)->GetComponent<engine::RectTransform>()->sizeDelta(); }
    bool BadgePictureShown(const char* card) {
        engine::GameObject* badge = Find(std::string(card) + "/New");
        return badge && badge->activeInHierarchy() && badge->GetComponent<engine::UiImage>()->enabled();
    }
    Look LookOf(const engine::Image& frame, const std::string& path, int inset = 0) {
        const engine::Rect whole = Find(path)->GetComponent<engine::RectTransform>()->screenRect();
        const engine::Rect r(whole.x + float(inset), whole.y + float(inset), whole.width - 2.0f * float(inset),
                             whole.height - 2.0f * float(inset));
        const engine::Color32 accent = engine::Color32::From(SceneColors::kAccent);
        Look look;
        int n = 0;
        for (int y = int(r.yMin()) + 1; y < int(r.yMax()); ++y)
            for (int x = int(r.xMin()) + 1; x < int(r.xMax()); ++x) {
                const engine::Color32 c = frame.At(x, frame.height - 1 - y);
                const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
                look.colourful += hi - lo;
                ++n;
                if (std::abs(c.r - accent.r) < 30 && std::abs(c.g - accent.g) < 30 && std::abs(c.b - accent.b) < 30) ++look.accent;
                if (c.g > c.r + 25 && c.g > c.b + 25) ++look.green;
                if (c.r > 200 && c.g < 120 && c.b < 120) ++look.red;
            }
        look.colourful /= std::max(n, 1);
        return look;
    }
};

TEST_F(IslandThumbnailBar, EachStateShowsItsCardAndTheBadgeAndOnlyPressableCardsSwitchIslands) {
    HostKeeps("cube", Box(4, 3));
    ASSERT_TRUE(EnterIsland());

    // Island 0 is shown: its selected card; island 1 waits with the "new" badge.
    EXPECT_EQ(SpriteOf(kCard0), "IslandThumbnail/0_1");
    EXPECT_EQ(SpriteOf(kCard1), "IslandThumbnail/1_0");
    EXPECT_EQ(SizeOf(kCard0), (engine::Vector2{200, 200})) << "the picture at its native size";
    EXPECT_EQ(SizeOf(kCard1), (engine::Vector2{176, 176}));
    EXPECT_TRUE(Card(kCard0).selfButton->interactable());
    EXPECT_TRUE(Card(kCard1).selfButton->interactable());
    EXPECT_FALSE(Shown(std::string(kCard0) + "/New")) << "island 0 counts as visited";
    EXPECT_TRUE(BadgePictureShown(kCard1));
    EXPECT_EQ(SpriteOf(kBadge1), "IslandThumbnail/0");
    const engine::Image start = h.Screenshot();
    ASSERT_FALSE(Screenshot("island_thumbnails_start", {kCard0, kCard1}).empty());
    const Look selected = LookOf(start, kCard0, kFace), open = LookOf(start, kCard1, kFace);
    EXPECT_GT(LookOf(start, kCard0).accent, 2000) << "the shown island's card has the accent ring";
    EXPECT_LT(LookOf(start, kCard1).accent, 200) << "another island's card is white";
    EXPECT_GT(selected.green, 1500) << "the island's ground is drawn on its card";
    EXPECT_GT(open.green, 1500);
    EXPECT_GT(LookOf(start, kBadge1).red, 1500) << "the red badge";

    // A model being placed: island 1's card turns grey with a lock, its badge grey, and it
    // cannot be pressed.
    ASSERT_TRUE(ChooseCandidate("cube"));
    h.Step();
    EXPECT_EQ(SpriteOf(kCard0), "IslandThumbnail/0_1");
    EXPECT_EQ(SpriteOf(kCard1), "IslandThumbnail/1_2");
    EXPECT_EQ(Card(kCard1).stateIndex, 2);
    EXPECT_FALSE(Card(kCard1).selfButton->interactable());
    EXPECT_TRUE(BadgePictureShown(kCard1));
    EXPECT_EQ(SpriteOf(kBadge1), "IslandThumbnail/2");
    const engine::Image busy = h.Screenshot();
    ASSERT_FALSE(Screenshot("island_thumbnails_locked", {kCard0, kCard1}).empty());
    const Look locked = LookOf(busy, kCard1, kFace);
    EXPECT_LT(locked.green, 50) << "the locked card is grey";
    EXPECT_LT(LookOf(busy, kBadge1).red, 20) << "and so is its badge";
    EXPECT_LT(locked.colourful, open.colourful * 0.4) << locked.colourful << " vs " << open.colourful;
    EXPECT_FALSE(h.Click(kCard1));
    h.RunFor(1.5);
    EXPECT_EQ(island().islandIndex, 0);

    // Placed: the next frame the card is white again and a press switches islands.
    ASSERT_TRUE(Press("Creating/Place"));
    EXPECT_EQ(SpriteOf(kCard1), "IslandThumbnail/1_0");
    EXPECT_TRUE(Card(kCard1).selfButton->interactable());
    ASSERT_TRUE(h.Click(kCard1));
    // While the islands slide, the chosen card is selected with its badge's picture hidden, and
    // the card left cannot be pressed.
    h.RunFor(0.2);
    EXPECT_EQ(SpriteOf(kCard1), "IslandThumbnail/1_1");
    EXPECT_TRUE(Shown(kBadge1));
    EXPECT_FALSE(BadgePictureShown(kCard1));
    EXPECT_EQ(SpriteOf(kCard0), "IslandThumbnail/0_2");
    EXPECT_FALSE(Card(kCard0).selfButton->interactable());
    ASSERT_TRUE(h.RunUntil([this] { return island().islandIndex == 1 && !IslandSceneController::Instance->switchingState; }, 3.0));
    h.RunFor(0.6);  // the marker has moved
    EXPECT_EQ(SpriteOf(kCard0), "IslandThumbnail/0_0");
    EXPECT_EQ(SpriteOf(kCard1), "IslandThumbnail/1_1");
    EXPECT_FALSE(Shown(kBadge1)) << "visited: no badge";
    const engine::Image after = h.Screenshot();
    ASSERT_FALSE(Screenshot("island_thumbnails_switched", {kCard0, kCard1}).empty());
    EXPECT_GT(LookOf(after, kCard1).accent, 2000);
    EXPECT_LT(LookOf(after, kCard0).accent, 200);

    // And back by a press on island 0's card.
    ASSERT_TRUE(h.Click(kCard0));
    ASSERT_TRUE(h.RunUntil([this] { return island().islandIndex == 0 && !IslandSceneController::Instance->switchingState; }, 3.0));
    EXPECT_EQ(SpriteOf(kCard0), "IslandThumbnail/0_1");
}

}  // namespace
}  // namespace kiln::testing
