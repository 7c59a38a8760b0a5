// The ground grid and its areas: the fresh island, footprints, the lock file, buying areas at
// their prices, the refusals and their messages, the grid's geometry.
#include "island_fixture.h"

#include "islands/chessboard_area_mask.h"
#include "islands/ground_base_batch.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include "islands/island_dialogs.h"
#include "islands/island_files.h"
#include "economy/coin_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace kiln::testing {
namespace {

// The 9 x 9 cells are divided into 3 x 3 areas of 3 x 3 cells each. With no lock file, the centre
// area is opened by default.
TEST_F(IslandWorld, AFreshIslandOpensOnlyTheCentreArea) {
    BuildIsland();
    EXPECT_EQ(island->unlockedChessboardAreaNum, 1);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            // Area (1, 1) starts at cell 1 x 3 = 3 and ends at 5, in rows and columns alike.
            const bool centre = r >= 3 && r <= 5 && c >= 3 && c <= 5;
            EXPECT_EQ(Cell(r, c).isUnlocked, centre) << r << "," << c;
            // The checkerboard of the cells' own looks.
            EXPECT_EQ(Cell(r, c).baseRenderer->material(), controller->groundNodeMaterialArray[size_t((r + c) % 2)]);
        }
    // A mask is active while its area is locked, so 9 areas less the open centre leave 8.
    int shownMasks = 0;
    for (auto* m : island->allChessboardAreaArray) shownMasks += m->gameObject().activeSelf();
    EXPECT_EQ(shownMasks, 8);
    EXPECT_EQ(h.host().Calls("setThinkUser").back().args, (engine::HostArgs{R"({"unlock_area_num":1})"}));
}

TEST_F(IslandWorld, TheCellsSquaresAreDrawnTogetherOneMeshPerLook) {
    BuildIsland();
    const std::vector<engine::GameObject*> batches = GroundBaseBatch::Objects(island->chessboard->transform());
    ASSERT_EQ(batches.size(), 2u);
    // The cells' own renderers have to be off, or each square would be drawn twice, once by its
    // cell and once by the batch.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) EXPECT_FALSE(Cell(r, c).baseRenderer->enabled()) << r << "," << c;
    for (engine::GameObject* b : batches) {
        const auto& material = b->GetComponent<engine::MeshRenderer>()->material();
        ASSERT_TRUE(b->GetComponent<engine::MeshRenderer>()->isActiveAndEnabled());
        const engine::Mesh& mesh = *b->GetComponent<engine::MeshFilter>()->mesh;
        // Every cell of this look once: the centre of each four corners is that cell's centre.
        std::vector<std::pair<int, int>> expected, found;
        for (int r = 0; r < 9; ++r)
            for (int c = 0; c < 9; ++c)
                if (controller->groundNodeMaterialArray[size_t((r + c) % 2)] == material) expected.push_back({r, c});
        // Each cell brings four corners of its own, shared with no neighbour. The 41 cells with an
        // even row plus column need 164 vertices, and the other 40 need 160.
        ASSERT_EQ(mesh.vertexCount(), int(expected.size()) * 4);
        for (int q = 0; q < mesh.vertexCount(); q += 4) {
            engine::Vector3 centre{};
            for (int k = 0; k < 4; ++k) centre = centre + mesh.vertices()[size_t(q + k)] * 0.25f;
            const float s = island->chessboardNodeSize;
            EXPECT_NEAR(centre.y, 0, 1e-4f);
            // The centre alone would not show a square of the wrong size, so each corner must also
            // lie half a cell from it along both x and z.
            for (int k = 0; k < 4; ++k) {
                EXPECT_NEAR(std::abs(mesh.vertices()[size_t(q + k)].x - centre.x), s / 2, 1e-4f);
                EXPECT_NEAR(std::abs(mesh.vertices()[size_t(q + k)].z - centre.z), s / 2, 1e-4f);
            }
            // Rows run along z and columns along x, counted from the centre of cell 0. With a
            // minimum of -4 and a cell size of 1, a centre at z = 1 gives (1 + 4) / 1 = row 5.
            // Rounding absorbs small float errors.
            found.push_back({int(std::lround((centre.z - island->chessboardLocalZMin) / s)),
                             int(std::lround((centre.x - island->chessboardLocalXMin) / s))});
        }
        // The expected list was built row by row and is already in order. Comparing the sorted
        // lists catches a missing cell as well as one drawn twice.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
    }
}

// The cells whose overlay the batch draws, found from the centres of its quads.
std::vector<std::pair<int, int>> BatchedCells(const Island& island) {
    // The result is sorted by row and then column, so a test can compare it with a plain list. It
    // is empty when the chessboard has no overlay object.
    std::vector<std::pair<int, int>> out;
    engine::Transform* t = island.chessboard->transform().Find(GroundOverlayBatch::kObjectName);
    if (!t) return out;
    const engine::Mesh& mesh = *t->gameObject().GetComponent<engine::MeshFilter>()->mesh;
    const float s = island.chessboardNodeSize;
    for (int q = 0; q + 3 < mesh.vertexCount(); q += 4) {
        engine::Vector3 centre{};
        // A quarter of each corner adds up to the middle of the quad, and the middle gives the
        // cell in the same way as for the base squares.
        for (int k = 0; k < 4; ++k) centre = centre + mesh.vertices()[size_t(q + k)] * 0.25f;
        out.push_back({int(std::lround((centre.z - island.chessboardLocalZMin) / s)),
                       int(std::lround((centre.x - island.chessboardLocalXMin) / s))});
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(IslandWorld, PlacedModelsOverlaysAreDrawnTogetherAndAMovedOnesPreviewDrawsItself) {
    BuildIsland();
    AddCube("cat");
    AddCube("dog");
    CreateAndPlace("cat");  // (3, 3)
    PlacingVoxelModel* dog = CreateAndPlace("dog");  // (3, 4)
    // The overlay batch is brought up to date during a frame step, so this test steps before each
    // look at BatchedCells.
    h.Step();
    using Cells = std::vector<std::pair<int, int>>;
    EXPECT_EQ(BatchedCells(*island), (Cells{{3, 3}, {3, 4}}));
    EXPECT_FALSE(Cell(3, 3).upperRenderer->enabled());
    EXPECT_FALSE(Cell(3, 4).upperRenderer->enabled());
    // OverlayLook goes by the cell's shown state and material, not by whether its renderer is
    // enabled, so it still reports the look of a cell that the batch draws.
    EXPECT_EQ(OverlayLook(3, 3), 4);
    // The dog lifted and held over a free cell: its preview draws itself, the cat's stays batched.
    controller->OnModelLongPressStart(dog, dog->transform().position());
    ASSERT_TRUE(controller->modelDraggingFlag);
    // The ray meets the ground at x = 0.9 and z = 0.1. The nearest cell centres are 1 and 0, which
    // are column 5 and row 4.
    controller->OnPlacingVoxelModelDragging(DownAt(0.9f, 0.1f), 1000);
    EXPECT_EQ(OverlayLook(4, 5), 2);
    EXPECT_TRUE(Cell(4, 5).upperRenderer->isActiveAndEnabled());
    h.Step();
    // The dog's old cell (3, 4) has left the batch as well, so no overlay is drawn there while the
    // model is held elsewhere.
    EXPECT_EQ(BatchedCells(*island), (Cells{{3, 3}}));
    EXPECT_TRUE(Cell(4, 5).upperRenderer->isActiveAndEnabled());
    // Set down there: its overlay joins the batch again, at its new cell.
    controller->OnPlacingVoxelModelEndDrag();
    controller->OnPlaceButtonClick();
    h.Step();
    EXPECT_EQ(BatchedCells(*island), (Cells{{3, 3}, {4, 5}}));
    EXPECT_FALSE(Cell(4, 5).upperRenderer->enabled());
    EXPECT_FALSE(Cell(3, 4).OverlayShown());
}

TEST_F(IslandWorld, FootprintsFitOnlyOnFreeUnlockedCellsInsideTheGrid) {
    // Three areas are open, (0, 0), (1, 1) and (2, 2). They touch only at their corners, so no
    // footprint can stretch from one into another.
    WritePlacing("Island0_Lock.ock", "0,0,1\n0,1,0\n0,2,0\n1,0,0\n1,1,1\n1,2,0\n2,0,0\n2,1,0\n2,2,1\n");
    BuildIsland();
    AddCube("rock");
    // A model appears on the first free cell (0, 0); a tap moves it to (3, 3), where it is placed.
    ASSERT_TRUE(controller->ChooseCandidate("rock"));
    EXPECT_EQ(controller->currentSelectedModel->currentStartIndex, (engine::Vector2Int{0, 0}));
    controller->OnGroundCellTapped(3, 3);
    controller->OnPlaceButtonClick();
    // The model appeared at (0, 0) before the tap moved it. That cell must be free again, or the
    // first case below would fail for the wrong reason.
    ASSERT_TRUE(!Cell(0, 0).isOccupied && Cell(3, 3).isOccupied);
    struct Case {
        // The two vectors use opposite orders. Start {2, 3} with size {1, 2} is one column wide
        // and two rows deep: it covers (2, 3), which is locked, and (3, 3).
        engine::Vector2Int start, size;  // (row, column), (columns, rows)
        bool fits;
        const char* why;
    };
    const Case cases[] = {
        {{0, 0}, {3, 3}, true, "the open corner area exactly"},
        {{0, 0}, {4, 3}, false, "one column into a locked area"},
        {{4, 4}, {2, 2}, true, "inside the centre, beside the model"},
        {{3, 3}, {1, 1}, false, "the model's own cell"},
        {{2, 3}, {1, 2}, false, "a locked cell below the centre"},
        {{6, 6}, {3, 3}, true, "the open far corner area"},
        {{7, 8}, {2, 2}, false, "column 8 + 2 passes the 9 columns"},
        {{8, 6}, {3, 2}, false, "row 8 + 2 passes the 9 rows"},
        {{7, 7}, {2, 2}, true, "the far corner cell itself"},
    };
    for (const Case& c : cases) EXPECT_EQ(island->ChessboardAreaValidJudgement(c.start, c.size), c.fits) << c.why;
    // A 3 x 3 footprint fills an open corner area exactly. One of 4 x 4 is larger than any open
    // area, and the areas do not join into a wider one.
    EXPECT_TRUE(island->ValidGroundNodesExistCheck(3, 3));
    EXPECT_FALSE(island->ValidGroundNodesExistCheck(4, 4));
}

TEST_F(IslandWorld, BadLockFileLinesAreSkippedAndNamedInTheLog) {
    WritePlacing("Island0_Lock.ock", "0,0,1\nnot a line\n2,2,1\n5,5,1\n0,1,7\n0,2\n0,0,1\n");
    BuildIsland();
    const std::string path = PlacingPath("Island0_Lock.ock");
    EXPECT_TRUE(h.LogContains(path + " line 2"));
    EXPECT_TRUE(h.LogContains(path + " line 4"));
    EXPECT_TRUE(h.LogContains(path + " line 5"));
    EXPECT_TRUE(h.LogContains(path + " line 6"));
    // (0, 0) and (2, 2) from the file, the centre from the default; the repeated line counts once.
    EXPECT_EQ(island->unlockedChessboardAreaNum, 3);
    EXPECT_TRUE(Cell(0, 0).isUnlocked);
    EXPECT_TRUE(Cell(8, 8).isUnlocked);
    // The cell (0, 3) belongs to area (0, 1), whose line carried the state 7. A rejected line
    // leaves its area locked.
    EXPECT_FALSE(Cell(0, 3).isUnlocked);
    // The next save writes the whole table again, one line per area.
    island->SaveChessboardAreaLockData();
    EXPECT_EQ(ReadPlacing("Island0_Lock.ock"), "0,0,1\n0,1,0\n0,2,0\n1,0,0\n1,1,1\n1,2,0\n2,0,0\n2,1,0\n2,2,1\n");
}

TEST_F(IslandWorld, EachAreaCostsThePriceForTheAreasAlreadyOpenAndAnExactBalanceIsEnough) {
    BuildIsland();
    std::vector<int> prices;
    // Eight areas are still locked after the default centre, so eight rounds open the whole grid.
    for (int i = 0; i < 8; ++i) {
        island->currentSelectedArea = island->GetNextLockedChessboardArea();
        ASSERT_NE(island->currentSelectedArea, nullptr);
        // The price depends on how many areas are open and not on which one is bought. The count
        // runs from 1 to 8 here, giving 50 for the first purchase and 750 for the last.
        const int price = CoinManager::GetChessboardAreaCoinCost(island->unlockedChessboardAreaNum);
        balance = price;  // exactly enough
        island->TryToUnlockCurrentSelectedChessboardArea(0);
        auto* dialog = engine::GameObject::Find("IslandBuyChessboardAreaDialog");
        ASSERT_NE(dialog, nullptr);
        auto* buy = dialog->GetComponent<IslandBuyChessboardAreaDialog>();
        prices.push_back(buy->currencyNum);
        EXPECT_EQ(buy->currencyNumText->text, std::to_string(price));
        EXPECT_FALSE(buy->spaceNotEnoughText->gameObject().activeSelf());
        // Buying takes the coins through the host, which updates the fixture's balance, and then
        // closes the dialog. The next round depends on that, as a second dialog does not open
        // while one shows.
        buy->OnBuyButtonClick();
        EXPECT_EQ(balance, 0);
        EXPECT_FALSE(controller->isShowDialog);
    }
    EXPECT_EQ(prices, (std::vector<int>{50, 75, 100, 150, 250, 350, 500, 750}));
    EXPECT_TRUE(island->AllChessboardAreasUnlockedJudge());
    // With no locked area left the result is null, so a caller has to check it before use.
    EXPECT_EQ(island->GetNextLockedChessboardArea(), nullptr);
    EXPECT_EQ(h.host().Calls("setThinkTrackEvent").back().args,
              (engine::HostArgs{"consum_coins", R"({"coins_point":"box","coins_num":750})"}));
    island->SaveChessboardAreaLockData();
    EXPECT_EQ(ReadPlacing("Island0_Lock.ock"), "0,0,1\n0,1,1\n0,2,1\n1,0,1\n1,1,1\n1,2,1\n2,0,1\n2,1,1\n2,2,1\n");
}

TEST_F(IslandWorld, BuyingWithoutEnoughCoinsSaysSoAndUnlocksNothingLater) {
    BuildIsland();
    // The first area costs 50, so this is one coin short.
    balance = 49;
    island->currentSelectedArea = island->GetNextLockedChessboardArea();
    island->TryToUnlockCurrentSelectedChessboardArea(0);
    // The selection is dropped as soon as the dialog opens without enough coins. That is what
    // makes the direct unlock call at the end do nothing.
    EXPECT_EQ(island->currentSelectedArea, nullptr);
    auto* buy = engine::GameObject::Find("IslandBuyChessboardAreaDialog")->GetComponent<IslandBuyChessboardAreaDialog>();
    EXPECT_FALSE(buy->currencyEnoughState);
    // A second dialog of the family does not open while one shows.
    EXPECT_EQ(controller->OpenResourceNotEnoughDialog(1), nullptr);
    // The click charges nothing and leads to the message for missing coins. Since one dialog
    // blocks another, the buy dialog has to give way before the message can open.
    buy->OnBuyButtonClick();
    EXPECT_EQ(balance, 49);
    EXPECT_EQ(island->unlockedChessboardAreaNum, 1);
    auto* message = engine::GameObject::Find("IslandResouceNotEnoughDialog")->GetComponent<IslandResouceNotEnoughDialog>();
    EXPECT_EQ(message->resourceType, 0);
    EXPECT_STREQ(IslandResouceNotEnoughDialog::MessageKey(message->resourceType), "ID300_COINS_NOT_ENOUGH");
    message->OnConfirmButtonClick();
    EXPECT_FALSE(controller->isShowDialog);
    // This calls the unlock directly, as a late callback might. With no selected area it must
    // leave the count at 1.
    island->UnlockCurrentSelectedChessboardArea();
    EXPECT_EQ(island->unlockedChessboardAreaNum, 1);
}

TEST_F(IslandWorld, AFullGridOffersTheNextAreaAndWhenAllAreOpenSaysSpaceIsShort) {
    WritePlacing("Island0_Lock.ock", "1,1,1\n");
    BuildIsland();
    // Each model is a single voxel and takes one cell, so nine of them fill the open centre area.
    for (int i = 0; i < 9; ++i) {
        AddModel("m" + std::to_string(i), VoxShapes::SolidBox(1, 1, 1, 2));
        ASSERT_NE(CreateAndPlace("m" + std::to_string(i)), nullptr) << i;
    }
    AddModel("extra", VoxShapes::SolidBox(1, 1, 1, 2));
    // The balance has to cover the price of 50. With too few coins the selected area would be
    // cleared, and the check on it below would fail.
    balance = 1000;
    // Choosing fails because there is no free cell, and the same call opens the offer to buy the
    // next area, with the text about missing space shown.
    EXPECT_FALSE(controller->ChooseCandidate("extra"));
    auto* buy = engine::GameObject::Find("IslandBuyChessboardAreaDialog")->GetComponent<IslandBuyChessboardAreaDialog>();
    EXPECT_EQ(buy->SourceType, 1);
    EXPECT_TRUE(buy->spaceNotEnoughText->gameObject().activeSelf());
    EXPECT_EQ(buy->buyButton->gameObject().GetComponent<engine::RectTransform>()->anchoredPosition(),
              (engine::Vector2{0, -200}));
    EXPECT_EQ(island->currentSelectedArea, island->allChessboardAreaArray[0]);
    // The dialog must be closed here, or the message expected further down could not open.
    buy->OnCickClose();

    // With every area open and every cell taken, the space message shows instead.
    WritePlacing("Island0_Lock.ock", "0,0,1\n0,1,1\n0,2,1\n1,0,1\n1,1,1\n1,2,1\n2,0,1\n2,1,1\n2,2,1\n");
    // The island is rebuilt to read the new lock file. No layout was saved, so it starts empty and
    // all 81 cells can be filled.
    BuildIsland();
    for (int i = 0; i < 81; ++i) {
        const std::string name = "cell" + std::to_string(i);
        AddModel(name, VoxShapes::SolidBox(1, 1, 1, 2));
        ASSERT_NE(CreateAndPlace(name), nullptr) << i;
    }
    EXPECT_EQ(island->unlockedChessboardAreaNum, 9);
    EXPECT_FALSE(controller->ChooseCandidate("extra"));
    auto* message = engine::GameObject::Find("IslandResouceNotEnoughDialog")->GetComponent<IslandResouceNotEnoughDialog>();
    EXPECT_STREQ(IslandResouceNotEnoughDialog::MessageKey(message->resourceType), "ID300_SPACE_NOT_ENOUGH");
    // The refused choice must not leave a half-made model in the island's list.
    EXPECT_EQ(Model("extra"), nullptr);
}

TEST_F(IslandWorld, AnUnreasonableDivisionLeavesNoAreasAndNoUsableCell) {
    // BuildIsland is not used here because the row count has to be changed after the component is
    // added and before Build runs.
    island = engine::GameObject::Create("Island0")->AddComponent<Island>();
    island->controller = controller;
    controller->currentIsland = island;
    island->chessboardRow = 10;
    island->Build();
    EXPECT_TRUE(h.LogContains("The Dividing of Chessboard is Unreasonable!"));
    EXPECT_TRUE(island->allChessboardAreaArray.empty());
    // Even a footprint of one cell finds no place, so no model can be put on a grid that was not
    // divided.
    EXPECT_FALSE(island->ValidGroundNodesExistCheck(1, 1));
}

TEST_F(IslandWorld, CellsAndModelsSitWhereTheGridSays) {
    BuildIsland();
    // Moving the island separates local from world results. The local ones below do not change,
    // while the world positions shift by (10, 0, -4).
    island->transform().SetPosition({10, 0, -4});
    EXPECT_EQ(island->CellLocalCentre(0, 0), (engine::Vector3{-4, 0, -4}));
    // A cell reaches half a unit each way from its centre. At x = 0.49 the column is 0 + 4 = 4,
    // and at 0.51 it is 1 + 4 = 5. In z, -3.2 gives row 1 and -3.6 gives row 0.
    EXPECT_EQ(island->GetChessboardSquareIndex({0.49f, 0, -3.2f}), (engine::Vector2Int{1, 4}));
    EXPECT_EQ(island->GetChessboardSquareIndex({0.51f, 0, -3.6f}), (engine::Vector2Int{0, 5}));
    // This is the lowest centre that keeps the footprint on the grid: three columns need x = -4 +
    // (3 - 1) / 2 = -3, and one row can sit at -4.
    EXPECT_EQ(island->GetAreaLimitCoordinate(3, 1), (engine::Vector2{-3, -4}));
    EXPECT_EQ(island->GetModelBaseSquareLocalPosition({0, 0, 0}, 3, 1), (engine::Vector3{-1, 0, 0}));
    // A placed model rests at half its height over the middle of its footprint; one being
    // positioned floats half a cell higher.
    EXPECT_TRUE(Near(island->GetPlacingVoxelModelPosition({3, 3}, 2, 2, 0.8f, 1), {9.5f, 0.4f, -4.5f}));
    // The footprint covers local -1 and 0 on both axes, so its middle is -0.5, or 9.5 and -4.5 in
    // the world. The height is 0.8 / 2 = 0.4 when placed, plus 0.5 while positioning.
    EXPECT_TRUE(Near(island->GetPlacingVoxelModelPosition({3, 3}, 2, 2, 0.8f, 0), {9.5f, 0.9f, -4.5f}));
    // The distance from the middle to the centre of a corner cell is the root of 4 x 4 + 4 x 4 =
    // 32, and the diagonal is twice that.
    EXPECT_FLOAT_EQ(island->GetChessboardDiagonalDistance(), 2 * std::sqrt(32.0f));
    // The area masks hide together, and never while the capture panel is open.
    island->SetAllChessboardAreaRendererState(false);
    EXPECT_FALSE(island->allChessboardAreaArray[0]->quadRenderer->enabled());
    island->captureShareState = true;
    // The request to show is ignored while captureShareState is set and is not remembered, so it
    // has to be made again once the flag is cleared.
    island->SetAllChessboardAreaRendererState(true);
    EXPECT_FALSE(island->allChessboardAreaArray[0]->lockRenderer->enabled());
    island->captureShareState = false;
    island->SetAllChessboardAreaRendererState(true);
    EXPECT_TRUE(island->allChessboardAreaArray[0]->lockRenderer->enabled());
}

}  // namespace
}  // namespace kiln::testing
