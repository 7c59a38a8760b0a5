// What a player sees of the island scene on a tall phone and on a short landscape window: the
// island in the free area, the bars and the list on the screen and apart, the model panel
// clear of the thumbnail bar.
#include "island_scene_support.h"

#include "engine/core/application.h"
#include "host/scene_flow_state.h"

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
    for (const char* label : {"Canvas/ModelPanel/Creating/ZoomOut/Label", "Canvas/ModelPanel/Creating/Cancel/Label"}) {
        const auto* text = Find(label)->GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr) << label;
        EXPECT_LE(text->preferredWidth(), Find(label)->transform().parent()->gameObject().GetComponent<engine::RectTransform>()->rect().width)
            << label << " runs over its button";
    }
    // Each closed area shows a white padlock over its centre (the first island's areas are 3 x 3
    // cells, the open one in the middle); the open area's centre is the grass.
    const engine::Image placing = h.Screenshot();
    auto pixelAt = [&](engine::Vector2 p) { return placing.At(int(p.x), placing.height - 1 - int(p.y)); };
    auto onFrame = [&](engine::Vector2 p) {
        return p.x >= 0 && p.y >= 0 && p.x < float(placing.width) && p.y < float(placing.height);
    };
    int locksSeen = 0;
    for (const auto& [row, column] : std::vector<std::pair<int, int>>{{1, 1}, {1, 7}, {7, 1}, {7, 7}, {1, 4}, {4, 1}, {4, 7}, {7, 4}}) {
        // A third of a cell beside the centre: inside the lock's body, outside a mere mark.
        const engine::Vector2 centreOfArea = CellPoint(row, column), next = CellPoint(row, column + 1);
        const engine::Vector2 p{centreOfArea.x + (next.x - centreOfArea.x) * 0.3f, centreOfArea.y + (next.y - centreOfArea.y) * 0.3f};
        if (!onFrame(p) || !Apart({p.x, p.y, 1, 1}, RectOf("Canvas/Thumbnails/Island1")) ||
            !Apart({p.x, p.y, 1, 1}, RectOf("Canvas/Thumbnails/Island0")))
            continue;
        const engine::Color32 c = pixelAt(p);
        EXPECT_GT(int(std::min({c.r, c.g, c.b})), 235) << "no lock at the centre of the area of cell " << row << "," << column << ": " << c;
        ++locksSeen;
    }
    EXPECT_GT(locksSeen, 0) << "no closed area's centre is on the screen";
    const engine::Color32 open = pixelAt(CellPoint(4, 4));
    EXPECT_LT(int(std::min({open.r, open.g, open.b})), 235) << open;
    // The model being placed is on the screen, above the panel.
    const engine::Vector2 model = ModelPoint(*Model("cube"));
    EXPECT_GT(model.y, RectOf("Canvas/ModelPanel/Creating/Place").yMax());
    EXPECT_LT(model.y, RectOf("Canvas/TopBar/Back").yMin());
}

// The first-visit hint: the copy of the first candidate's entry lies exactly on that entry, the
// hand's centre on the entry's right edge at half its height, on this screen and after the
// window changed its size; choosing the copy chooses the model and the hint goes.
TEST_P(IslandLookScene, TheFirstVisitHandPointsAtTheFirstCandidatesEntry) {
    HostKeeps("cube", Box(4, 3));
    HostKeeps("tall", Box(3, 5));
    ASSERT_TRUE(EnterIsland("3"));
    const std::string hint = "Canvas/CandidatePanel/OperationArea/TutorialCanvas";
    const std::string hand = hint + "/TutorialHand", copy = hint + "/TutorialCandidateModelToggle";
    const std::string target = std::string(kCandidates) + "/cube";
    auto expectOver = [&](const std::string& when) {
        ASSERT_TRUE(Shown(hand)) << when;
        ASSERT_TRUE(Shown(copy)) << when;
        const engine::Rect t = RectOf(target), c = RectOf(copy), hr = RectOf(hand);
        EXPECT_TRUE(OnScreen(t)) << when;
        EXPECT_NEAR(c.xMin(), t.xMin(), 1) << when;
        EXPECT_NEAR(c.yMin(), t.yMin(), 1) << when;
        EXPECT_NEAR(c.width, t.width, 1) << when;
        EXPECT_NEAR(c.height, t.height, 1) << when;
        EXPECT_NEAR(hr.center().x, t.xMax(), 1) << when;
        EXPECT_NEAR(hr.center().y, t.center().y, 1) << when;
        EXPECT_FALSE(Apart(hr, t)) << when;
    };
    expectOver("on entering");
    const std::string shot = Screenshot(Name("island_tutorial_hand"), {hand, copy});
    ASSERT_FALSE(shot.empty());
    // The fingertip's orange shows at the entry's right edge.
    const engine::Image frame = h.Screenshot();
    const engine::Rect t = RectOf(target);
    const engine::Color32 tip = frame.At(int(t.xMax()), frame.height - 1 - int(t.center().y));
    EXPECT_GT(int(tip.r), int(tip.b) + 80) << tip;

    // The window turned the other way round: the list lays itself out again, the hint follows.
    const int w = h.options().screenWidth, hgt = h.options().screenHeight;
    engine::Screen::SetSize(hgt, w);
    h.RunFor(0.1);
    expectOver("after the screen changed its size");
    engine::Screen::SetSize(w, hgt);
    h.RunFor(0.1);
    expectOver("back at the first size");

    // Choosing the copy chooses its model; the hint and the tutorial end.
    ASSERT_TRUE(h.SetToggle(copy, true));
    h.RunFor(0.8);
    ASSERT_NE(ic().currentSelectedModel, nullptr);
    EXPECT_EQ(ic().currentSelectedModel->modelName, "cube");
    EXPECT_FALSE(Shown(hand));
    EXPECT_FALSE(SceneFlowState::islandTutorialEnableState);
    std::vector<std::string> steps;
    for (const auto& c : h.host().Calls("setThinkTrackEvent"))
        if (c.args[0].AsString() == "island_tutorial") steps.push_back(engine::Json::parse(c.args[1].AsString())["tutorial_step"]);
    EXPECT_EQ(steps, (std::vector<std::string>{"S04", "S05"}));
}

INSTANTIATE_TEST_SUITE_P(Screens, IslandLookScene,
                         ::testing::Values(std::make_pair(1080, 1920), std::make_pair(1280, 720)),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace kiln::testing
