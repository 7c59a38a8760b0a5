// The island scene played as a player: reached from the completion and from the host, models
// placed from the candidate list, lifted, dragged, turned and sized with the panel, an area
// bought, islands switched, the scene left and entered again.
#include "island_scene_support.h"

#include "engine/ui/canvas_group.h"
#include "host/scene_flow_state.h"
#include "islands/island_dialogs.h"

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

namespace kiln::testing {
namespace {

TEST_F(IslandScene, TwoModelsFinishedInPlayReachTheIslandFromTheCompletionAndBackHome) {
    FinishAndGoToIsland(flag);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Island");
    ASSERT_EQ(h.host().Count("ShareToIsland"), 1u);
    ASSERT_EQ(finished, (std::vector<std::string>{"flag"})) << h.host().Calls("ShareToIsland")[0].args.size();
    EXPECT_EQ(ic().validTemplateNameList, (std::vector<std::string>{"flag"}));
    EXPECT_EQ(CandidateEntries(), (std::vector<std::string>{"flag", "PaintMoreToggle"}));

    // Back: the host hears it and the scene goes home.
    ASSERT_TRUE(h.Click("Canvas/TopBar/Back"));
    h.RunFor(0.3);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Home");
    EXPECT_EQ(h.host().Count("IslandToHome"), 1u);

    const std::string second = WriteModel("stripes", FlatModel({"12", "12"}));
    FinishAndGoToIsland(second);
    EXPECT_EQ(CandidateEntries(), (std::vector<std::string>{"flag", "stripes", "PaintMoreToggle"}));
    ASSERT_TRUE(ChooseCandidate("stripes"));
    ASSERT_TRUE(Press("Creating/Place"));

    // "+" brings the list back without the placed model; its paint-more entry goes home
    // through the host's 3D home page.
    ASSERT_TRUE(h.Click("Canvas/BottomBar/Add"));
    h.RunFor(0.6);
    EXPECT_EQ(CandidateEntries(), (std::vector<std::string>{"flag", "PaintMoreToggle"}));
    ASSERT_TRUE(h.Click(std::string(kCandidates) + "/PaintMoreToggle"));
    h.RunFor(0.6);
    EXPECT_EQ(h.host().Count("IslandToHome3D"), 1u);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Home");
    EXPECT_EQ(engine::ReadAllText(h.PersistentPath("Placing/Placed.pac")).value_or(""), "stripes\n");
}

TEST_F(IslandScene, TheUnlockDialogsPopInIgnoringTapsUntilTheyAreUpAndCloseAtOnce) {
    HostKeeps("cube", Box(4, 3));
    ASSERT_TRUE(EnterIsland());
    ASSERT_TRUE(h.Click("Canvas/CandidatePanel/OperationArea/Close"));
    h.RunFor(0.6);
    balance = 0;  // the area cannot be paid
    const std::string buy = "Canvas/Dialogs/IslandBuyChessboardAreaDialog";
    const std::string message = "Canvas/Dialogs/IslandResouceNotEnoughDialog";
    auto scaleOf = [&](const std::string& dialog) { return Find(dialog + "/Content")->transform().localScale().x; };
    auto alphaOf = [&](const std::string& dialog) { return Find(dialog)->GetComponent<engine::CanvasGroup>()->alpha; };
    h.gestures().Tap(CellPoint(0, 0));
    ASSERT_TRUE(h.RunUntil([&] { return Find(buy) != nullptr; }, 1.0));
    h.RunFor(0.05);
    // Partway: faded and small, and a tap on its button does nothing.
    EXPECT_LT(scaleOf(buy), 0.95f);
    EXPECT_GT(scaleOf(buy), 0.59f);
    EXPECT_LT(alphaOf(buy), 1.0f);
    EXPECT_GT(alphaOf(buy), 0.0f);
    Shot("island_buy_area_popping_in");
    EXPECT_FALSE(h.Click(buy + "/Content/BuyButton"));
    EXPECT_NE(Find(buy), nullptr);
    EXPECT_EQ(Find(message), nullptr);
    // Up after the pop-in: full size, opaque, and the button answers.
    h.RunFor(IslandDialogPopIn::ShowSeconds());
    EXPECT_NEAR(scaleOf(buy), 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(alphaOf(buy), 1.0f);
    ASSERT_TRUE(h.Click(buy + "/Content/BuyButton"));
    // Not enough coins: the buy dialog is gone at once and the message pops in the same way.
    EXPECT_EQ(Find(buy), nullptr);
    ASSERT_TRUE(h.RunUntil([&] { return Find(message) != nullptr; }, 1.0));
    h.RunFor(0.05);
    EXPECT_LT(scaleOf(message), 0.95f);
    EXPECT_FALSE(h.Click(message + "/Content/ConfirmButton"));
    EXPECT_NE(Find(message), nullptr);
    h.RunFor(IslandDialogPopIn::ShowSeconds());
    EXPECT_NEAR(scaleOf(message), 1.0f, 1e-4f);
    ASSERT_TRUE(h.Click(message + "/Content/ConfirmButton"));
    EXPECT_EQ(Find(message), nullptr);
    EXPECT_FALSE(ic().isShowDialog);
    EXPECT_EQ(island().AreaLockState(0, 0), 0);
}

TEST_F(IslandScene, TappingALockedAreaOffersItAndBuyingItPaysTheHost) {
    HostKeeps("cube", Box(4, 3));
    ASSERT_TRUE(EnterIsland());
    ASSERT_TRUE(h.Click("Canvas/CandidatePanel/OperationArea/Close"));
    h.RunFor(0.6);
    EXPECT_TRUE(Shown("Canvas/BottomBar"));
    // The corner cell (0, 0) lies in a locked area.
    ASSERT_EQ(island().AreaLockState(0, 0), 0);
    h.gestures().Tap(CellPoint(0, 0));
    h.RunFor(0.8);
    ASSERT_TRUE(Shown("Canvas/Dialogs/IslandBuyChessboardAreaDialog"));
    const int price = CoinManager::GetChessboardAreaCoinCost(1);
    EXPECT_EQ(Text("Canvas/Dialogs/IslandBuyChessboardAreaDialog/Content/CurrencyNumText"), std::to_string(price));
    Shot("island_buy_area");
    const int before = balance;
    ASSERT_TRUE(h.Click("Canvas/Dialogs/IslandBuyChessboardAreaDialog/Content/BuyButton"));
    h.RunFor(0.5);
    EXPECT_EQ(balance, before - price);
    EXPECT_EQ(island().AreaLockState(0, 0), 1);
    EXPECT_EQ(Find("Canvas/Dialogs/IslandBuyChessboardAreaDialog"), nullptr);
    EXPECT_EQ(engine::ReadAllText(h.PersistentPath("Placing/Island0_Lock.ock")).value_or("").find("0,0,1"), 0u);
    // The analytics hear of the coins spent on the area, with the price.
    bool spent = false;
    for (const auto& c : h.host().Calls("setThinkTrackEvent"))
        if (c.args.size() >= 2 && c.args[0].AsString() == "consum_coins")
            spent = c.args[1].AsString().find("\"coins_point\":\"box\",\"coins_num\":" + std::to_string(price)) != std::string::npos;
    EXPECT_TRUE(spent) << "consum_coins with the area's price";

    // The bottom bar's "+" brings the candidate list back, and the analytics hear of it.
    const size_t before_plus = h.host().Count("setThinkTrackEvent");
    ASSERT_TRUE(h.Click("Canvas/BottomBar/Add"));
    h.RunFor(0.6);
    EXPECT_TRUE(Shown("Canvas/CandidatePanel"));
    const auto calls = h.host().Calls("setThinkTrackEvent");
    bool plus = false;
    for (size_t i = before_plus; i < calls.size(); ++i) plus = plus || calls[i].args[0].AsString() == "click_plus_button";
    EXPECT_TRUE(plus) << "click_plus_button";
}

TEST_F(IslandScene, SwitchingIslandsSavesTheOneLeftAndEverythingIsWhereItWasOnTheNextVisit) {
    HostKeeps("cube", Box(4, 3));
    HostKeeps("tall", Box(3, 5));
    ASSERT_TRUE(EnterIsland());
    ASSERT_TRUE(ChooseCandidate("cube"));
    ASSERT_TRUE(Press("Creating/Place"));
    const engine::Vector2Int cubeCell = Model("cube")->lastOccupyStartIndex;

    // While a model is selected the other island's thumbnail cannot be pressed.
    h.gestures().Tap(ModelPoint(*Model("cube")));
    h.RunFor(0.7);
    EXPECT_FALSE(h.Click("Canvas/Thumbnails/Island1"));
    ASSERT_TRUE(Press("Selected/Close"));
    h.RunFor(0.2);

    EXPECT_TRUE(Shown("Canvas/Thumbnails/Island1/New"));
    ASSERT_TRUE(h.Click("Canvas/Thumbnails/Island1"));
    h.RunFor(0.1);
    EXPECT_TRUE(Shown("Canvas/SwitchMask"));
    ASSERT_TRUE(h.RunUntil([this] { return island().islandIndex == 1 && !IslandSceneController::Instance->switchingState; }, 3.0));
    EXPECT_FALSE(Shown("Canvas/SwitchMask"));
    EXPECT_FALSE(Shown("Canvas/Thumbnails/Island1/New"));
    EXPECT_EQ(island().chessboardRow, 12);
    EXPECT_TRUE(engine::Exists(h.PersistentPath("Placing/Island0.json")));
    ASSERT_TRUE(h.Click("Canvas/BottomBar/Add"));
    h.RunFor(0.6);
    ASSERT_TRUE(ChooseCandidate("tall"));
    ASSERT_TRUE(Press("Creating/Place"));
    const engine::Vector2Int tallCell = Model("tall")->lastOccupyStartIndex;

    // Back to the first island: the cube stands where it was.
    ASSERT_TRUE(h.Click("Canvas/Thumbnails/Island0"));
    ASSERT_TRUE(h.RunUntil([this] { return island().islandIndex == 0 && !IslandSceneController::Instance->switchingState; }, 3.0));
    h.RunFor(0.3);
    ASSERT_NE(Model("cube"), nullptr);
    EXPECT_EQ(Model("cube")->lastOccupyStartIndex, cubeCell);

    // Leave and come back: the host opens the scene on the island last shown, all in place.
    ASSERT_TRUE(h.Click("Canvas/TopBar/Back"));
    h.RunFor(0.3);
    ASSERT_TRUE(EnterIsland());
    EXPECT_EQ(island().islandIndex, 0);
    ASSERT_NE(Model("cube"), nullptr);
    EXPECT_EQ(Model("cube")->lastOccupyStartIndex, cubeCell);
    EXPECT_EQ(CandidateEntries(), (std::vector<std::string>{"PaintMoreToggle"}));
    ASSERT_TRUE(h.Click("Canvas/CandidatePanel/OperationArea/Close"));
    h.RunFor(0.6);
    ASSERT_TRUE(h.Click("Canvas/Thumbnails/Island1"));
    ASSERT_TRUE(h.RunUntil([this] { return island().islandIndex == 1 && !IslandSceneController::Instance->switchingState; }, 3.0));
    h.RunFor(0.3);
    ASSERT_NE(Model("tall"), nullptr);
    EXPECT_EQ(Model("tall")->lastOccupyStartIndex, tallCell);
}

TEST_F(IslandScene, PausingWhileAModelIsLiftedPutsItBackAndSavesIt) {
    HostKeeps("cube", Box(4, 3));
    ASSERT_TRUE(EnterIsland());
    ASSERT_TRUE(ChooseCandidate("cube"));
    ASSERT_TRUE(Press("Creating/Place"));
    PlacingVoxelModel* cube = Model("cube");
    const engine::Vector2Int placed = cube->lastOccupyStartIndex;
    // Lifted and dragged one cell, not placed: the host pauses the game.
    h.gestures().LongPressThenDrag({ModelPoint(*cube), CellPoint(placed.x, placed.y + 1)}, 0.8f, 0.5f);
    h.RunFor(0.5);
    ASSERT_EQ(ic().gameState, GameState::ModelEditting);
    h.platform().QueuePause(true);
    h.Step();
    h.platform().QueuePause(false);
    h.Step();
    EXPECT_EQ(ic().gameState, GameState::Free);
    EXPECT_EQ(cube->positionState, 1);
    EXPECT_EQ(cube->currentStartIndex, placed);
    EXPECT_TRUE(Shown("Canvas/BottomBar"));
    const std::string saved = engine::ReadAllText(h.PersistentPath("Placing/Island0.json")).value_or("");
    EXPECT_NE(saved.find("\"cube\""), std::string::npos) << saved;
    EXPECT_EQ(engine::ReadAllText(h.PersistentPath("Placing/Placed.pac")).value_or(""), "cube\n");
}

}  // namespace
}  // namespace kiln::testing

namespace kiln::testing {
namespace {

TEST_F(IslandScene, TheHelpOverlayOpensAndClosesAndItsButtonsWaitForItsAnimation) {
    HostKeeps("cube", Box(4, 3));
    ASSERT_TRUE(EnterIsland());
    ASSERT_TRUE(h.Click("Canvas/CandidatePanel/OperationArea/Close"));
    h.RunFor(0.6);
    ASSERT_TRUE(h.Click("Canvas/TopBar/Help"));
    h.Step();
    EXPECT_TRUE(Shown("Canvas/OperationInstruction"));
    EXPECT_FALSE(h.Click("Canvas/OperationInstruction/Panel/Close")) << "not before the overlay is up";
    EXPECT_FALSE(h.Click("Canvas/TopBar/Help"));
    h.RunFor(0.5);
    Shot("island_help");
    ASSERT_TRUE(h.Click("Canvas/OperationInstruction/Panel/Close"));
    h.RunFor(0.1);
    EXPECT_TRUE(Shown("Canvas/OperationInstruction"));
    h.RunFor(0.3);
    EXPECT_FALSE(Shown("Canvas/OperationInstruction"));
    EXPECT_TRUE(h.Click("Canvas/TopBar/Help"));
}

}  // namespace
}  // namespace kiln::testing

namespace kiln::testing {
namespace {

TEST_F(IslandScene, TheFirstVisitFromTheTutorialPointsAtTheFirstCandidateUntilOneIsChosen) {
    HostKeeps("cube", Box(4, 3));
    ASSERT_TRUE(EnterIsland("3"));
    EXPECT_TRUE(SceneFlowState::islandTutorialEnableState);
    EXPECT_TRUE(Shown("Canvas/CandidatePanel/OperationArea/TutorialCanvas/TutorialHand"));
    // The hint's copy lies over the entry: the finger chooses the model through it.
    ASSERT_TRUE(h.SetToggle("Canvas/CandidatePanel/OperationArea/TutorialCanvas/TutorialCandidateModelToggle", true));
    h.RunFor(0.8);
    ASSERT_NE(ic().currentSelectedModel, nullptr);
    EXPECT_EQ(ic().currentSelectedModel->modelName, "cube");
    EXPECT_FALSE(SceneFlowState::islandTutorialEnableState);
    EXPECT_FALSE(Shown("Canvas/CandidatePanel/OperationArea/TutorialCanvas/TutorialHand"));
    ASSERT_TRUE(Press("Creating/Place"));
    // With a model placed the tutorial does not come back.
    ASSERT_TRUE(h.Click("Canvas/TopBar/Back"));
    h.RunFor(0.3);
    HostKeeps("tall", Box(3, 5));
    ASSERT_TRUE(EnterIsland("3"));
    EXPECT_FALSE(SceneFlowState::islandTutorialEnableState);
    EXPECT_FALSE(Shown("Canvas/CandidatePanel/OperationArea/TutorialCanvas/TutorialHand"));
}

}  // namespace
}  // namespace kiln::testing
