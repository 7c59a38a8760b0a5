// The island scene played as a player: reached from the completion and from the host, models
// placed from the candidate list, lifted, dragged, turned and sized with the panel, an area
// bought, islands switched, the scene left and entered again.
#include "island_scene_support.h"

namespace kiln::testing {
namespace {

TEST_F(IslandScene, TheHostOpensTheIslandWithTheFinishedModelsInTheCandidateList) {
    HostKeeps("cube", Box(4, 3));
    HostKeeps("tall", Box(3, 5));
    ASSERT_TRUE(EnterIsland());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Island");
    EXPECT_EQ(h.host().Count("MainSceneLoaded"), 1u);
    EXPECT_EQ(CandidateEntries(), (std::vector<std::string>{"cube", "tall", "PaintMoreToggle"}));
    EXPECT_TRUE(Shown("Canvas/CandidatePanel/OperationArea"));
    EXPECT_FALSE(Shown("Canvas/BottomBar"));
    Shot("island_candidates");
}

}  // namespace
}  // namespace kiln::testing

namespace kiln::testing {
namespace {

TEST_F(IslandScene, FinishedModelsArePlacedLiftedDraggedTurnedAndSizedAndAnOccupiedCellSendsThemBack) {
    HostKeeps("cube", Box(4, 3));
    HostKeeps("tall", Box(3, 5));
    ASSERT_TRUE(EnterIsland());
    // The first candidate: it appears on the first free cell of the open centre area.
    ASSERT_TRUE(ChooseCandidate("cube"));
    EXPECT_EQ(ic().gameState, GameState::ModelCreating);
    EXPECT_TRUE(Shown("Canvas/ModelPanel/Creating"));
    EXPECT_FALSE(Shown("Canvas/CandidatePanel"));
    PlacingVoxelModel* cube = Model("cube");
    ASSERT_NE(cube, nullptr);
    const engine::Vector2Int first = cube->currentStartIndex;
    Shot("island_placing_valid");
    ASSERT_TRUE(Press("Creating/Place"));
    EXPECT_EQ(ic().gameState, GameState::Free);
    EXPECT_EQ(cube->positionState, 1);
    EXPECT_TRUE(Shown("Canvas/BottomBar"));
    EXPECT_EQ(h.host().Count("ShareToIsland"), 0u);

    // A long press lifts it; the finger drags it one cell along the row; Place puts it there.
    const engine::Vector2Int target{first.x, first.y + 1};
    h.gestures().LongPressThenDrag({ModelPoint(*cube), CellPoint(target.x, target.y)}, 0.8f, 0.6f);
    h.RunFor(0.7);
    EXPECT_EQ(ic().gameState, GameState::ModelEditting);
    EXPECT_EQ(cube->currentStartIndex, target);
    ASSERT_TRUE(Press("Editing/Place"));
    EXPECT_EQ(cube->positionState, 1);
    EXPECT_EQ(cube->lastOccupyStartIndex, target);

    // Tap selects it, Move takes it into editing, Turn and Bigger change it, Place keeps it.
    h.gestures().Tap(ModelPoint(*cube));
    h.RunFor(0.7);
    ASSERT_TRUE(Shown("Canvas/ModelPanel/Selected"));
    ASSERT_TRUE(Press("Selected/Move"));
    ASSERT_TRUE(Shown("Canvas/ModelPanel/Editing"));
    ASSERT_TRUE(Press("Editing/Rotate"));
    EXPECT_EQ(cube->rotationState, 1);
    ASSERT_TRUE(Press("Editing/ZoomIn"));
    EXPECT_EQ(cube->scaleState, 2);
    Shot("island_editing_panel");
    ASSERT_TRUE(Press("Editing/Place"));
    EXPECT_EQ(cube->lastOccupyScaleState, 2);
    EXPECT_EQ(cube->lastOccupyRotateState, 1);

    // The second model, dragged onto the first one's cell: it shows red there and snaps back.
    ASSERT_TRUE(h.Click("Canvas/BottomBar/Add"));
    h.RunFor(0.6);
    ASSERT_TRUE(ChooseCandidate("tall"));
    PlacingVoxelModel* tall = Model("tall");
    ASSERT_NE(tall, nullptr);
    const engine::Vector2Int free = tall->currentStartIndex;
    const engine::Vector2Int taken = cube->lastOccupyStartIndex;
    h.gestures().Down(0, ModelPoint(*tall));
    h.gestures().Frame();
    const std::vector<engine::Vector2> path{ModelPoint(*tall), CellPoint(taken.x, taken.y)};
    for (int i = 1; i <= 20; ++i) {
        const float f = float(i) / 20;
        h.gestures().Move(0, path[0] + (path[1] - path[0]) * f);
        h.gestures().Frame();
    }
    EXPECT_FALSE(tall->validLook);
    Shot("island_placing_invalid");
    h.gestures().Up(0, path[1]);
    h.gestures().Frame();
    h.RunFor(0.5);
    EXPECT_EQ(tall->currentStartIndex, free);
    EXPECT_TRUE(tall->validLook);
    ASSERT_TRUE(Press("Creating/Place"));
    EXPECT_EQ(ic().placedModelNameList, (std::vector<std::string>{"cube", "tall"}));
}

}  // namespace
}  // namespace kiln::testing
