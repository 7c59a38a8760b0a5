// Island files: the layout JSON as the engine's writer prints it, round trips, damaged files
// kept aside, the scene save and the files it removes, restoring saved places, the name list
// and the preference keys.
#include "island_fixture.h"

#include "engine/io/image_codec.h"
#include "engine/io/player_prefs.h"
#include "engine/render/texture.h"
#include "islands/island_files.h"
#include "islands/placing_data.h"

namespace kiln::testing {
namespace {

// An island file as the engine's JSON writer prints it, with a member the game does not know.
constexpr const char* kWrittenLayout = R"({
    "currentGameState": 2,
    "placingModelList": [
        {
            "modelName": "cat",
            "selectedState": false,
            "positionState": 1,
            "rotationState": 1,
            "scaleState": 2,
            "baseShrinkScale": 0.15,
            "baseSizeX": 1,
            "baseSizeZ": 1,
            "baseHeight": 0.6,
            "startIndex": {
                "x": 4,
                "y": 3
            },
            "addedLater": [1, 2]
        }
    ]
})";

// Loading goes through BuildIsland and saving through SavePlacingData, and the saved text is
// compared character for character. Indentation, member order and the way 0.15 is printed are
// therefore part of the file format. The unknown member must not stop the load, and it is not
// carried over into the save.
TEST_F(IslandWorld, TheLayoutFileIsReadAsTheWriterPrintsItAndWrittenTheSameWay) {
    AddCube("cat");
    WritePlacing("Island0.json", kWrittenLayout);
    // The model file and the layout must both exist before this call, because it loads the layout
    // and makes the models as part of building.
    BuildIsland();
    PlacingVoxelModel* cat = Model("cat");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->scaleState, 2);
    EXPECT_FLOAT_EQ(cat->baseShrinkScale, 0.15f);
    EXPECT_EQ(cat->currentStartIndex, (engine::Vector2Int{4, 3}));
    EXPECT_EQ(cat->positionState, 1);
    // The footprint is the base size times scaleState: 1 x 2 cells each way. From start (4, 3) it
    // takes rows 4 and 5 and columns 3 and 4, which all lie in the open centre area.
    for (int r = 4; r < 6; ++r)
        for (int c = 3; c < 5; ++c) EXPECT_EQ(Cell(r, c).belongedModel, cat);
    // Reloaded facing the way it was saved: a quarter turn about up.
    EXPECT_TRUE(Near(cat->transform().localRotation() * engine::Vector3{1, 0, 0},
                     engine::Quaternion::Euler(0, 90, 0) * engine::Vector3{1, 0, 0}));
    EXPECT_TRUE(controller->islandGestureEnabled);
    EXPECT_EQ(h.host().Calls("setThinkUser").back().args, (engine::HostArgs{R"({"place_model_num_0":1})"}));

    island->SavePlacingData();
    std::string expected = kWrittenLayout;
    // The comma before the member goes with it, so startIndex becomes the last member of the
    // record and the expected text stays valid JSON.
    expected.replace(expected.find(",\n            \"addedLater\": [1, 2]"), std::string(",\n            \"addedLater\": [1, 2]").size(), "");
    EXPECT_EQ(ReadPlacing("Island0.json"), expected);
    // And what was written reads back to the same records.
    auto again = PlacingVoxelModelListForJson::FromJson(ReadPlacing("Island0.json"));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->placingModelList.size(), 1u);
    EXPECT_EQ(again->placingModelList[0].startIndex, (engine::Vector2Int{4, 3}));
    EXPECT_FLOAT_EQ(again->placingModelList[0].baseHeight, 0.6f);
}

TEST_F(IslandWorld, ADamagedLayoutIsKeptAsideAndTheIslandStartsEmpty) {
    AddCube("cat");
    // A std::string copy gives the cases size, substr and find. Its offsets also fit the fresh
    // copies made from kWrittenLayout, since both hold the same text.
    const std::string good = kWrittenLayout;
    struct Case {
        const char* name;
        std::string text;
    };
    // Two cases stay valid JSON and change a single value's type. The replaced lengths are those
    // of the found text: 15 characters for the scaleState member and 6 for the x member.
    const Case cases[] = {
        {"not JSON", "Island of cats"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"a list that is not a list", R"({"currentGameState": 2, "placingModelList": {"modelName": "cat"}})"},
        {"a number as text", std::string(kWrittenLayout).replace(good.find("\"scaleState\": 2"), 15, "\"scaleState\": \"2\"")},
        {"a cell that is not a cell", std::string(kWrittenLayout).replace(good.find("\"x\": 4"), 6, "\"x\": 4.5")},
        {"a root that is not an object", "[1, 2, 3]"},
    };
    for (const Case& c : cases) {
        // The copy kept by the previous case has to go first. With it still there, this case's
        // file would be kept under a numbered name and the check on the plain .damaged name would
        // read the old text.
        engine::DeleteFile(PlacingPath("Island0.json.damaged"));
        WritePlacing("Island0.json", c.text);
        BuildIsland();
        EXPECT_TRUE(island->allPlacingVoxelModelList.empty()) << c.name;
        EXPECT_TRUE(h.LogContains("Island layout " + PlacingPath("Island0.json") + " is damaged")) << c.name;
        // The copy holds the damaged text unchanged, so whatever can still be read in it is not
        // lost.
        EXPECT_EQ(ReadPlacing("Island0.json.damaged"), c.text) << c.name;
        // The next save cannot touch what the player had.
        island->SavePlacingData();
        // The damaged file was moved away on loading, and an island without models writes no
        // layout, so nothing exists under the normal name after the save.
        EXPECT_FALSE(engine::Exists(PlacingPath("Island0.json"))) << c.name;
        EXPECT_EQ(ReadPlacing("Island0.json.damaged"), c.text) << c.name;
    }
    // A second damaged file does not replace the first one kept.
    WritePlacing("Island0.json", "again not JSON");
    // The copy from the last case is still in place here, because the loop deletes it at the start
    // of a round and not at the end. The new file therefore gets the suffix .1.
    BuildIsland();
    EXPECT_EQ(ReadPlacing("Island0.json.damaged.1"), "again not JSON");
}

// Records are restored in list order, so of two that want the same cell the earlier one gets it. A
// record that cannot have its place still yields a model, with positionState 0 and no cell
// claimed.
TEST_F(IslandWorld, SavedPlacesThatCannotBeTakenComeBackFloating) {
    for (const char* n : {"a", "b", "c", "d", "e"}) AddCube(n);
    // Both base sizes are 1, so the scale alone sets the footprint: scale 1 covers one cell, and
    // scale 40 would need 40 x 40 cells on a 9 x 9 grid.
    auto record = [](const char* name, int row, int column, int position, int scale = 1) {
        PlacingVoxelModelForJson r;
        r.modelName = name;
        r.positionState = position;
        r.scaleState = scale;
        r.baseSizeX = r.baseSizeZ = 1;
        r.baseShrinkScale = 0.15f;
        r.baseHeight = 0.6f;
        r.startIndex = {row, column};
        return r;
    };
    PlacingVoxelModelListForJson data;
    data.placingModelList = {
        record("a", 4, 4, 1),      // fine
        record("b", 4, 4, 1),      // the cell a took
        record("c", 0, 0, 1),      // a locked cell
        record("d", 12, -3, 1),    // outside the grid
        record("e", 5, 5, 1, 40),  // a footprint larger than the grid
    };
    WritePlacing("Island0.json", data.ToJson());
    BuildIsland();
    struct Expect {
        const char* name;
        int position;
        engine::Vector2Int start;
        int scale;
    };
    // A floating model keeps its saved start when that lies in the grid, as b and c do. For d, row
    // 12 is pulled back to 8 and column -3 up to 0. For e the scale falls back to 1, and the
    // single cell (5, 5) is open and free, so it is placed after all.
    for (const Expect& e : {Expect{"a", 1, {4, 4}, 1}, Expect{"b", 0, {4, 4}, 1}, Expect{"c", 0, {0, 0}, 1},
                            Expect{"d", 0, {8, 0}, 1}, Expect{"e", 1, {5, 5}, 1}}) {
        PlacingVoxelModel* m = Model(e.name);
        ASSERT_NE(m, nullptr) << e.name;
        EXPECT_EQ(m->positionState, e.position) << e.name;
        EXPECT_EQ(m->currentStartIndex, e.start) << e.name;
        EXPECT_EQ(m->scaleState, e.scale) << e.name;
    }
    EXPECT_EQ(Cell(4, 4).belongedModel, Model("a"));
    // A floating model must not occupy the cell it hovers over, or that cell would count as taken
    // with nothing standing on it.
    EXPECT_FALSE(Cell(0, 0).isOccupied);
    EXPECT_TRUE(h.LogContains("the saved place of b"));
    // Nothing is lost: the next save keeps all five.
    island->SavePlacingData();
    auto saved = PlacingVoxelModelListForJson::FromJson(ReadPlacing("Island0.json"));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->placingModelList.size(), 5u);
}

// A scaleState of 0 with the base sizes left unset makes the load work the sizes out from the
// model itself. Rotation and start cell are still taken from the record.
TEST_F(IslandWorld, ARecordWithoutSizeDataTakesFreshSizesAndKeepsItsPlace) {
    AddModel("tall", VoxShapes::SolidBox(2, 6, 3, 1));
    PlacingVoxelModelListForJson data;
    PlacingVoxelModelForJson r;
    r.modelName = "tall";
    r.positionState = 1;
    r.rotationState = 3;
    r.scaleState = 0;
    r.startIndex = {5, 4};
    data.placingModelList = {r};
    WritePlacing("Island0.json", data.ToJson());
    BuildIsland();
    PlacingVoxelModel* m = Model("tall");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->scaleState, 1);
    // The box's longest side is 6, so the shrink scale is 0.9 / 6 = 0.15. Its sides of 2 and 3
    // then measure 0.3 and 0.45, both within one cell of width 1.
    EXPECT_EQ(m->sizeX, 1);
    EXPECT_EQ(m->sizeZ, 1);
    EXPECT_FLOAT_EQ(m->baseShrinkScale, 0.15f);  // 0.9 / 6
    EXPECT_EQ(m->rotationState, 3);
    EXPECT_EQ(m->currentStartIndex, (engine::Vector2Int{5, 4}));
    EXPECT_EQ(Cell(5, 4).belongedModel, m);
}

// Two sources are kept apart here: the layout holds the models to build, and Placed.pac holds the
// names that may not be offered again. A record that fails to build must not free its name.
TEST_F(IslandWorld, ARecordWhoseModelFileIsGoneIsSkippedButItsNameStaysPlaced) {
    // The fixture's host answer reads this member when it is called, so it has to be set before
    // RefreshTemplateNameLists asks for the names.
    completedNames = "cat,gone,dog";
    AddCube("cat");
    WritePlacing("Placed.pac", "gone\ncat\n");
    PlacingVoxelModelListForJson data;
    PlacingVoxelModelForJson r;
    r.modelName = "gone";
    data.placingModelList = {r};
    WritePlacing("Island0.json", data.ToJson());
    // The placed names must be loaded before RefreshTemplateNameLists, which leaves them out of
    // the valid list.
    controller->LoadPlacedModelListData();
    BuildIsland();
    EXPECT_TRUE(h.LogContains("Analysis Voxel Main Chunk Information Failed!"));
    EXPECT_TRUE(island->allPlacingVoxelModelList.empty());
    controller->RefreshTemplateNameLists();
    EXPECT_EQ(controller->paintCompletedTemplateNameList, (std::vector<std::string>{"cat", "gone", "dog"}));
    // The completed names cat, gone and dog, less the placed names gone and cat, leave dog. The
    // cat is left out although the layout has no record of it.
    EXPECT_EQ(controller->validTemplateNameList, (std::vector<std::string>{"dog"}));
    // An empty string gives an empty list rather than a list with one empty name, while an empty
    // part between two commas is kept as a name.
    EXPECT_TRUE(IslandController::AnalysisCompletedTemplateNameList("").empty());
    EXPECT_EQ(IslandController::AnalysisCompletedTemplateNameList("a,,b"), (std::vector<std::string>{"a", "", "b"}));
}

TEST_F(IslandWorld, TheSceneSaveWritesEverythingAndRemovesTheFilesOfAnEmptyIsland) {
    completedNames = "cat";
    BuildIsland();
    AddCube("cat");
    controller->RefreshTemplateNameLists();
    PlacingVoxelModel* cat = CreateAndPlace("cat");
    ASSERT_NE(cat, nullptr);
    controller->SaveDataOnExitIsland();
    EXPECT_TRUE(h.LogContains("Save Succeed!"));
    EXPECT_EQ(ReadPlacing("Placed.pac"), "cat\n");
    EXPECT_TRUE(engine::Exists(PlacingPath("Island0.json")));
    // Each line is area row, area column and state, where 1 means open. On a fresh island that is
    // the centre area (1, 1) alone.
    EXPECT_EQ(ReadPlacing("Island0_Lock.ock"), "0,0,0\n0,1,0\n0,2,0\n1,0,0\n1,1,1\n1,2,0\n2,0,0\n2,1,0\n2,2,0\n");
    // The fallback of -1 tells a key that was written with 0 from one that was never written.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("SelectedIslandIndex", -1), 0);

    // The last model deleted: the next save removes the layout and the name list.
    controller->OnPlacingVoxelModelSelected(*cat);
    // The button deletes the model that is selected, so the selection on the line before has to
    // come first.
    controller->OnDeleteButtonClick();
    controller->SaveDataOnExitIsland();
    EXPECT_FALSE(engine::Exists(PlacingPath("Island0.json")));
    EXPECT_FALSE(engine::Exists(PlacingPath("Placed.pac")));
    // The lock table does not depend on the placed models. Removing it along with the layout would
    // lose the areas the player has opened.
    EXPECT_TRUE(engine::Exists(PlacingPath("Island0_Lock.ock")));
}

TEST_F(IslandWorld, LeavingWhileAModelIsNewOrLiftedSavesItsLastPlacedState) {
    completedNames = "cat,dog";
    BuildIsland();
    AddCube("cat");
    AddCube("dog");
    controller->RefreshTemplateNameLists();
    PlacingVoxelModel* cat = CreateAndPlace("cat");  // (3, 3)
    // From here to the save the cat is lifted, let go and moved by a tap to (5, 5), but the place
    // button is never pressed. The save must therefore go by the last confirmed cell, (3, 3), and
    // not by the preview.
    controller->OnModelLongPressStart(cat, cat->transform().position());
    controller->OnPlacingVoxelModelEndDrag();
    controller->OnGroundCellTapped(5, 5);
    controller->SaveDataOnExitIsland();
    auto saved = PlacingVoxelModelListForJson::FromJson(ReadPlacing("Island0.json"));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->placingModelList.size(), 1u);
    EXPECT_EQ(saved->placingModelList[0].positionState, 1);
    EXPECT_EQ(saved->placingModelList[0].startIndex, (engine::Vector2Int{3, 3}));
    EXPECT_FALSE(saved->placingModelList[0].selectedState);
    // The controller was still editing when the player left. Free is stored, which matches the
    // unselected, placed record saved beside it.
    EXPECT_EQ(saved->currentGameState, int(GameState::Free));
    // A model still being made when the player leaves is not kept.
    ASSERT_TRUE(controller->ChooseCandidate("dog"));
    // The dog was chosen but never placed, so neither the name list nor the layout may mention it.
    // Its name stays available for the next visit.
    controller->SaveDataOnExitIsland();
    EXPECT_EQ(ReadPlacing("Placed.pac"), "cat\n");
    EXPECT_EQ(PlacingVoxelModelListForJson::FromJson(ReadPlacing("Island0.json"))->placingModelList.size(), 1u);
}

TEST_F(IslandWorld, AWriteCutShortLeavesThePreviousFileWhole) {
    // The island is built before the file is written, so it does not read this line. The text is
    // merely a marker that shows whether a save replaced the file.
    BuildIsland();
    WritePlacing("Island0_Lock.ock", "1,1,1\n");
    // Opening area (0, 0) in memory makes the new table start with 0,0,1, which cannot be mistaken
    // for the old text.
    island->allChessboardAreaLockStateArray[0] = 1;
    // Returning false at BeforeRename stops the write after the new contents were prepared but
    // before they take the file's name. The old file must then still be there in full.
    engine::SetAtomicWriteHookForTests([](engine::AtomicWriteStage stage, const std::string&) {
        return stage != engine::AtomicWriteStage::BeforeRename;
    });
    island->SaveChessboardAreaLockData();
    // The hook stays set until it is replaced, so without this line the second save would be cut
    // short as well.
    engine::SetAtomicWriteHookForTests({});
    EXPECT_EQ(ReadPlacing("Island0_Lock.ock"), "1,1,1\n");
    island->SaveChessboardAreaLockData();
    EXPECT_EQ(ReadPlacing("Island0_Lock.ock").substr(0, 6), "0,0,1\n");
}

// With nothing stored, the first island already counts as clicked (1) and the second does not (0),
// so a badge depends on the island's index and not just on a missing key.
TEST_F(IslandWorld, OnlyTheSecondIslandCarriesTheNewBadgeAtFirst) {
    EXPECT_EQ(IslandController::GetIslandNewLogoClickedState(0), 1);
    EXPECT_EQ(IslandController::GetIslandNewLogoClickedState(1), 0);
    IslandController::SetIslandNewLogoClicked(1);
    EXPECT_EQ(IslandController::GetIslandNewLogoClickedState(1), 1);
    // The fallback -1 shows that the key does not exist yet. SetVideoNumNeeded then writes 0 for
    // both islands.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("VideoNumNeeded1", -1), -1);
    IslandController::SetVideoNumNeeded();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("VideoNumNeeded0", -1), 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("VideoNumNeeded1", -1), 0);
}

// The index goes into both file names, so the islands cannot overwrite each other's data. The
// reported key also ends in _1 here, whereas the first island reports its open areas without a
// suffix.
TEST_F(IslandWorld, TheSecondIslandKeepsFilesOfItsOwn) {
    BuildIsland(1);
    EXPECT_EQ(island->placingDataPath, PlacingPath("Island1.json"));
    EXPECT_EQ(island->chessboardAreaLockDataPath, PlacingPath("Island1_Lock.ock"));
    EXPECT_EQ(h.host().Calls("setThinkUser").back().args, (engine::HostArgs{R"({"unlock_area_num_1":1})"}));
}

TEST(PlacingData, TheDiagnosticLogListsEveryRecord) {
    // This is a plain TEST without the fixture, so it needs its own harness, made before
    // ShowContent runs so that the log lines are captured.
    engine::Harness h;
    PlacingVoxelModelListForJson data;
    data.currentGameState = 2;
    PlacingVoxelModelForJson r;
    r.modelName = "cat";
    r.positionState = 1;
    r.scaleState = 2;
    r.baseShrinkScale = 0.25f;
    r.baseSizeX = r.baseSizeZ = 1;
    r.baseHeight = 0.5f;
    r.startIndex = {3, 4};
    data.placingModelList = {r};
    data.ShowContent();
    EXPECT_TRUE(h.LogContains("currentGameState: 2"));
    // The whole line is matched as text, including the capital F in False and the missing space
    // after baseHeight. The values 0.25 and 0.5 are exact in binary, so they print without
    // rounding digits.
    EXPECT_TRUE(h.LogContains("modelName: cat, selectedState: False, positionState: 1, rotationState: 0, startIndex: (3, 4), "
                              "scaleState: 2, baseShrinkScale: 0.25, baseSizeX: 1, baseSizeZ: 1, baseHeight:0.5"));
}

}  // namespace
}  // namespace kiln::testing

namespace kiln::testing {
namespace {

TEST_F(IslandWorld, ACandidatesThumbnailIsReadFromTheThumbnailFolderByItsName) {
    engine::Image picture(64, 32, {200, 40, 40, 255});
    // The PNG is stored under the bare model name with no extension, and a lookup for cat.vox has
    // to drop its extension to find it.
    ASSERT_TRUE(engine::WriteAllBytes(controller->thumbnailFolderPath + "/cat", engine::EncodePNG(picture)));
    auto cat = controller->GetTextureFromFile("cat.vox");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(cat->width(), 64);
    EXPECT_EQ(cat->height(), 32);
    EXPECT_EQ(cat->GetPixel32(3, 3), (engine::Color32{200, 40, 40, 255}));
    // No thumbnail yet: the blank texture it was made as.
    auto none = controller->GetTextureFromFile("dog");
    // A missing file gives a usable 512 x 512 texture and not a null pointer, so these calls need
    // no null check first.
    EXPECT_EQ(none->width(), 512);
    EXPECT_EQ(none->height(), 512);
    EXPECT_EQ(controller->thumbnailFolderPath, h.PersistentPath("Thumbnail"));
}

}  // namespace
}  // namespace kiln::testing

namespace kiln::testing {
namespace {

TEST_F(IslandWorld, AModelRestoredFloatingCanBeTakenUpAndPlacedAndACancelLeavesItFloating) {
    AddCube("cat");
    PlacingVoxelModelListForJson data;
    PlacingVoxelModelForJson r;
    r.modelName = "cat";
    r.positionState = 1;
    r.scaleState = 1;
    r.baseSizeX = r.baseSizeZ = 1;
    r.baseShrinkScale = 0.15f;
    r.baseHeight = 0.6f;
    r.startIndex = {0, 0};  // a locked cell
    data.placingModelList = {r};
    WritePlacing("Island0.json", data.ToJson());
    BuildIsland();
    PlacingVoxelModel* cat = Model("cat");
    ASSERT_NE(cat, nullptr);
    // Cell (0, 0) lies in a locked area, so the saved positionState of 1 is not honoured and the
    // model starts out floating.
    ASSERT_EQ(cat->positionState, 0);
    // Taken up and let go: still floating at its cell, nothing claimed anywhere.
    controller->OnModelLongPressStart(cat, cat->transform().position());
    controller->OnPlacingVoxelModelEndDrag();
    EXPECT_EQ(controller->gameState, GameState::ModelEditting);
    // Cancel puts a model back to the state it had before it was lifted. Here that state is
    // floating, so the cancel must not place the model or occupy its cell.
    controller->OnCancelButtonClick();
    EXPECT_EQ(cat->positionState, 0);
    EXPECT_EQ(cat->currentStartIndex, (engine::Vector2Int{0, 0}));
    EXPECT_FALSE(Cell(0, 0).isOccupied);
    // Placing needs a cell it may stand on: refused on the locked cell, done on an open one.
    controller->OnModelLongPressStart(cat, cat->transform().position());
    controller->OnPlacingVoxelModelEndDrag();
    // The refusal leaves the model selected and in editing, which is why the tap and the second
    // press below can still finish the job.
    controller->OnPlaceButtonClick();
    EXPECT_EQ(cat->positionState, 0);
    controller->OnGroundCellTapped(4, 4);
    controller->OnPlaceButtonClick();
    EXPECT_EQ(cat->positionState, 1);
    EXPECT_EQ(Cell(4, 4).belongedModel, cat);
    EXPECT_EQ(controller->gameState, GameState::Free);
}

}  // namespace
}  // namespace kiln::testing
