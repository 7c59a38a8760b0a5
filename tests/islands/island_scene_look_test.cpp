// What a player sees of the island scene on a tall phone and on a short landscape window: the
// island in the free area, the bars and the list on the screen and apart, the model panel
// clear of the thumbnail bar.
#include "island_scene_support.h"

namespace kiln::testing {
namespace {

class IslandLookScene : public IslandScene, public ::testing::WithParamInterface<std::pair<int, int>> {
public:
    static engine::HarnessOptions Screen(std::pair<int, int> size) {
        engine::HarnessOptions o;
        o.screenWidth = size.first;
        o.screenHeight = size.second;
        if (size.first > size.second) o.dpi = 96;
        return o;
    }
    IslandLookScene() : IslandScene(Screen(GetParam())) {}

protected:
    engine::Rect RectOf(const std::string& path) {
        return Find(path)->GetComponent<engine::RectTransform>()->screenRect();
    }
    bool OnScreen(const engine::Rect& r) {
        return r.xMin() >= -1 && r.yMin() >= -1 && r.xMax() <= float(h.options().screenWidth) + 1 &&
               r.yMax() <= float(h.options().screenHeight) + 1;
    }
    static bool Apart(const engine::Rect& a, const engine::Rect& b) {
        return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
    }
    std::string Name(const std::string& what) {
        return what + "_" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
    }
};

TEST_P(IslandLookScene, TheOverviewTheListAndTheModelPanelFitTheScreen) {
    HostKeeps("cube", Box(4, 3));
    HostKeeps("tall", Box(3, 5));
    ASSERT_TRUE(EnterIsland());
    const std::vector<std::string> shown{"Canvas/TopBar/Back", "Canvas/TopBar/Share", "Canvas/Thumbnails/Island0",
                                         "Canvas/Thumbnails/Island1", "Canvas/CandidatePanel/OperationArea"};
    const std::string shot = Screenshot(Name("island_overview"), shown);
    ASSERT_FALSE(shot.empty());
    for (const auto& p : shown) EXPECT_TRUE(OnScreen(RectOf(p))) << p;
    EXPECT_TRUE(Apart(RectOf("Canvas/TopBar/Back"), RectOf("Canvas/Thumbnails/Island0")));
    EXPECT_TRUE(Apart(RectOf("Canvas/Thumbnails/Island1"), RectOf("Canvas/CandidatePanel/OperationArea")));
    // The island's cells show above the list: the centre cell's pixel is the grass of the grid.
    const engine::Image frame = h.Screenshot();
    const engine::Vector2 centre = CellPoint(4, 4);
    ASSERT_LT(centre.y, float(frame.height));
    EXPECT_GT(centre.y, RectOf("Canvas/CandidatePanel/OperationArea").yMax()) << "the island's centre is under the list";
    const engine::Color32 grass = frame.At(int(centre.x), frame.height - 1 - int(centre.y));
    EXPECT_GT(int(grass.g), int(grass.r) + 15) << grass;
    EXPECT_GT(int(grass.g), int(grass.b) + 15) << grass;

    // The model panel while placing: on the screen, clear of the thumbnails.
    ASSERT_TRUE(ChooseCandidate("cube"));
    const std::vector<std::string> panel{"Canvas/ModelPanel/Creating/Rotate", "Canvas/ModelPanel/Creating/Place",
                                         "Canvas/ModelPanel/Creating/Cancel"};
    ASSERT_FALSE(Screenshot(Name("island_placing"), panel).empty());
    for (const auto& p : panel) {
        EXPECT_TRUE(OnScreen(RectOf(p))) << p;
        EXPECT_TRUE(Apart(RectOf(p), RectOf("Canvas/Thumbnails/Island1"))) << p;
    }
    EXPECT_TRUE(Apart(RectOf("Canvas/ModelPanel/Creating/Rotate"), RectOf("Canvas/ModelPanel/Creating/ZoomIn")));
    // The model being placed is on the screen, above the panel.
    const engine::Vector2 model = ModelPoint(*Model("cube"));
    EXPECT_GT(model.y, RectOf("Canvas/ModelPanel/Creating/Place").yMax());
    EXPECT_LT(model.y, RectOf("Canvas/TopBar/Back").yMin());
}

INSTANTIATE_TEST_SUITE_P(Screens, IslandLookScene,
                         ::testing::Values(std::make_pair(1080, 1920), std::make_pair(1280, 720)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace kiln::testing
