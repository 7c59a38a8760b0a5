// Placing and editing models: creating at the first free cell, dragging with the valid and
// invalid looks, lifting by long press, quarter turns, size steps, cancelling a move,
// deleting, and what a model placed on the island is made of.
#include "island_fixture.h"

#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh.h"
#include "host/tga_event.h"
#include "islands/island_mesh_builder.h"

namespace kiln::testing {
namespace {

// "island_model_behaviour" events sent so far, as "kind:action".
std::vector<std::string> Behaviours(engine::Harness& h) {
    // Goes through the host calls in the order they were sent, so back() is the latest action and
    // a size check counts them.
    std::vector<std::string> out;
    for (const auto& c : h.host().Calls("setThinkTrackEvent")) {
        // Other events go through the same host call. This drops them, so tests that count every
        // call see more than this list holds.
        if (c.args[0].AsString() != "island_model_behaviour") continue;
        auto j = engine::Json::parse(c.args[1].AsString());
        // The action sits under a key that names its kind, so the key itself becomes the first
        // half of the entry. The island index is skipped because it is no action.
        for (auto& [k, v] : j.items())
            if (k != "island_index") out.push_back(k + ":" + v.get<std::string>());
    }
    return out;
}

// Follows one model through its two states: ChooseCandidate leaves it floating and unplaced
// (positionState 0), and the place button sets it down and makes it own its cell (positionState
// 1). The second model shows that the search for a free cell then passes the taken one.
TEST_F(IslandWorld, ANewModelAppearsOnTheFirstFreeCellAndTheNextBesideIt) {
    BuildIsland();
    AddCube("cat");
    AddCube("dog");
    ASSERT_TRUE(controller->ChooseCandidate("cat"));
    PlacingVoxelModel* cat = controller->currentSelectedModel;
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(controller->gameState, GameState::ModelCreating);
    EXPECT_EQ(cat->currentStartIndex, (engine::Vector2Int{3, 3}));
    EXPECT_EQ(cat->positionState, 0);
    EXPECT_EQ(cat->gameObject().name(), "cat");
    EXPECT_EQ(cat->gameObject().layer(), IslandController::kModelLayer);
    EXPECT_EQ(controller->modelOperationPanel.activeChild, 0);
    // The looks used in these tests: 2 is a valid preview, 3 an invalid one, 4 an occupied cell,
    // and -1 no overlay.
    EXPECT_EQ(OverlayLook(3, 3), 2);  // the valid preview
    // The name counts as placed as soon as the model is created, before the place button, so
    // cancelling has to take it out again.
    EXPECT_EQ(controller->placedModelNameList, (std::vector<std::string>{"cat"}));
    // Positioned: floating half a cell above its resting height, the box collider on.
    const float restY = cat->height * 0.5f;
    // The position is the model's centre, so at rest it lies half the height above the ground. The
    // lift of 0.5 comes on top of that.
    EXPECT_NEAR(cat->transform().position().y, restY + 0.5f, 1e-5);
    EXPECT_TRUE(cat->selfBoxCollider->enabled());
    EXPECT_FALSE(cat->selfMeshCollider->enabled());

    controller->OnPlaceButtonClick();
    EXPECT_EQ(controller->gameState, GameState::Free);
    EXPECT_EQ(cat->positionState, 1);
    EXPECT_FALSE(cat->selectedState);
    EXPECT_TRUE(Cell(3, 3).isOccupied);
    EXPECT_EQ(Cell(3, 3).belongedModel, cat);
    EXPECT_EQ(OverlayLook(3, 3), 4);  // the occupied look
    EXPECT_NEAR(cat->transform().position().y, restY, 1e-5);
    // The two colliders swap roles: the mesh collider serves a model at rest, the box collider a
    // floating one. Just one of them is on in either state.
    EXPECT_TRUE(cat->selfMeshCollider->enabled());
    EXPECT_FALSE(cat->selfBoxCollider->enabled());

    ASSERT_TRUE(controller->ChooseCandidate("dog"));
    // The search moves along the second index first, so after (3, 3) comes (3, 4).
    EXPECT_EQ(controller->currentSelectedModel->currentStartIndex, (engine::Vector2Int{3, 4}));
    controller->OnPlaceButtonClick();
    EXPECT_EQ(Behaviours(h), (std::vector<std::string>{"add_model:place", "add_model:place"}));
    EXPECT_EQ(h.host().Count("setThinkTrackEvent"), 4u);  // two "place_new_model" besides
}

TEST_F(IslandWorld, ASizeOfOneCellAcrossAndNineTenthsHigh) {
    BuildIsland();
    MVMainChunk chunk;
    chunk.sizeX = 10;
    chunk.sizeY = 30;
    chunk.sizeZ = 20;
    // Both limits meet for this chunk: 0.6 over the longer horizontal side, 20, and 0.9 over the
    // height, 30, each give 0.03. The height is then 30 * 0.03 = 0.9.
    const VoxelModelBaseInfo tall = island->GetModelBaseInfoFromMainChunk(chunk);
    EXPECT_EQ(tall.baseSizeX, 1);
    EXPECT_EQ(tall.baseSizeZ, 1);
    EXPECT_EQ(tall.scaleState, 1);
    EXPECT_FLOAT_EQ(tall.baseShrinkScale, 0.03f);  // 0.9 / 30 is below 0.6 / 20
    EXPECT_FLOAT_EQ(tall.baseHeight, 0.9f);
    chunk.sizeY = 4;
    // Only the height changed. The horizontal limit still gives 0.03, well under 0.9 / 4 = 0.225,
    // so the model is 4 * 0.03 = 0.12 high.
    const VoxelModelBaseInfo flat = island->GetModelBaseInfoFromMainChunk(chunk);
    EXPECT_FLOAT_EQ(flat.baseShrinkScale, 0.03f);  // 0.6 / 20
    EXPECT_FLOAT_EQ(flat.baseHeight, 0.12f);
}

TEST_F(IslandWorld, DraggingOverATakenCellLooksInvalidAndReleasingThereSnapsBack) {
    BuildIsland();
    AddCube("cat");
    AddCube("dog");
    CreateAndPlace("cat");  // (3, 3)
    ASSERT_TRUE(controller->ChooseCandidate("dog"));
    PlacingVoxelModel* dog = controller->currentSelectedModel;
    ASSERT_EQ(dog->currentStartIndex, (engine::Vector2Int{3, 4}));
    // Cell (3, 4) has its local centre at (0, 0, -1); (3, 3) at (-1, 0, -1).
    const engine::Vector3 grab = dog->transform().position();
    // Grabbed at its own position, the model has no sideways offset from the finger, so its x can
    // be compared directly with the x of the ray.
    controller->OnSingleFingerPanStart(dog, grab);
    ASSERT_TRUE(controller->modelDraggingFlag);
    // A cell's centre is at x = second index - 4 and z = first index - 4. The point (-0.6, -1.2)
    // is nearest to (-1, -1), which is cell (3, 3), the one cat holds.
    controller->OnPlacingVoxelModelDragging(DownAt(-0.6f, -1.2f), 1000);
    EXPECT_EQ(dog->realtimeStartIndex, (engine::Vector2Int{3, 3}));
    EXPECT_EQ(OverlayLook(3, 3), 3);  // invalid
    EXPECT_FALSE(ModelLooksValid(*dog));
    EXPECT_NEAR(dog->transform().position().x, -0.6f, 1e-4);  // it follows the finger
    // Over a free cell the look turns valid again, and the old one rests again.
    controller->OnPlacingVoxelModelDragging(DownAt(0.9f, 0.1f), 1000);
    // During the drag only realtimeStartIndex follows the finger. currentStartIndex keeps the last
    // accepted cell, and that is what a release over a bad cell returns to.
    EXPECT_EQ(dog->realtimeStartIndex, (engine::Vector2Int{4, 5}));
    EXPECT_EQ(OverlayLook(4, 5), 2);
    // The preview only covers the look of a taken cell. Once the drag moves on, the cell must show
    // as occupied again, since cat still owns it.
    EXPECT_EQ(OverlayLook(3, 3), 4);
    EXPECT_TRUE(ModelLooksValid(*dog));
    // Back over the taken cell and released there: back to where it was.
    controller->OnPlacingVoxelModelDragging(DownAt(-1.1f, -0.9f), 1000);
    controller->OnPlacingVoxelModelEndDrag();
    EXPECT_EQ(dog->currentStartIndex, (engine::Vector2Int{3, 4}));
    EXPECT_TRUE(Near(dog->transform().position(), grab));
    EXPECT_EQ(OverlayLook(3, 4), 2);
    EXPECT_EQ(OverlayLook(3, 3), 4);
    EXPECT_TRUE(ModelLooksValid(*dog));
    // The ground object is active only while a drag runs, so ending the drag has to switch it off.
    EXPECT_FALSE(controller->ground->activeSelf());
    // Dragged to a free cell and released: it snaps onto that cell.
    controller->OnSingleFingerPanStart(dog, dog->transform().position());
    controller->OnPlacingVoxelModelDragging(DownAt(1.2f, 0.8f), 1000);
    controller->OnPlacingVoxelModelEndDrag();
    EXPECT_EQ(dog->currentStartIndex, (engine::Vector2Int{5, 5}));
    // The release drops the finger's offset: the ray was at 1.2, and the centre of column 5 is 5 -
    // 4 = 1.
    EXPECT_NEAR(dog->transform().position().x, 1.0f, 1e-4);
    // The drag never leaves the grid: the model is held at its edge.
    controller->OnSingleFingerPanStart(dog, dog->transform().position());
    controller->OnPlacingVoxelModelDragging(DownAt(30, 30), 1000);
    // Index 8 is the last column, with its centre at 8 - 4 = 4, so a finger at 30 is held there.
    EXPECT_NEAR(dog->transform().position().x, 4.0f, 1e-4);
    EXPECT_EQ(dog->realtimeStartIndex, (engine::Vector2Int{8, 8}));
    EXPECT_EQ(OverlayLook(8, 8), 3);  // a locked cell
}

TEST_F(IslandWorld, ALongPressOnAPlacedModelLiftsItAndDrags) {
    BuildIsland();
    AddCube("cat");
    PlacingVoxelModel* cat = CreateAndPlace("cat");
    const float restY = cat->transform().position().y;
    controller->OnModelLongPressStart(cat, cat->transform().position());
    EXPECT_EQ(controller->currentSelectedModel, cat);
    EXPECT_TRUE(cat->selectedState);
    EXPECT_EQ(controller->gameState, GameState::ModelEditting);
    EXPECT_TRUE(controller->modelDraggingFlag);
    EXPECT_EQ(cat->positionState, 0);
    EXPECT_NEAR(cat->transform().position().y, restY + 0.5f, 1e-5);
    // Lifting gives the cell up at once. Otherwise the model would block its own place, and the
    // preview there would be invalid instead of 2.
    EXPECT_FALSE(Cell(3, 3).isOccupied);
    EXPECT_EQ(OverlayLook(3, 3), 2);
    EXPECT_TRUE(controller->ground->activeSelf());
    // Released without having moved, the model stays lifted over its cell. Ending a drag does not
    // place it; that takes a separate step.
    controller->OnPlacingVoxelModelEndDrag();
    EXPECT_EQ(cat->currentStartIndex, (engine::Vector2Int{3, 3}));
    EXPECT_EQ(cat->positionState, 0);
    // The panels by situation: 0 for a model being created, 1 for a placed one that was lifted, 2
    // for one selected while at rest.
    EXPECT_EQ(controller->modelOperationPanel.activeChild, 1);
    // A long press on nothing clears the dragging flag.
    controller->OnModelLongPressStart(nullptr, {});
    EXPECT_FALSE(controller->modelDraggingFlag);
}

TEST_F(IslandWorld, ZoomingGrowsTheFootprintFromItsLowerLeftCell) {
    // This layout makes (0, 0) the first free cell and leaves room for a 3 x 3 footprint from
    // there, so growth is stopped by locked cells and not by another model.
    WritePlacing("Island0_Lock.ock", "0,0,1\n1,1,1\n");
    BuildIsland();
    AddCube("cat");
    PlacingVoxelModel* cat = CreateAndPlace("cat");
    ASSERT_EQ(cat->currentStartIndex, (engine::Vector2Int{0, 0}));
    controller->OnPlacingVoxelModelSelected(*cat);
    ASSERT_EQ(controller->modelOperationPanel.activeChild, 2);
    // Held by reference, so the later checks read the button states as each zoom updates them.
    const ChildModelOperationPanel& panel = controller->modelOperationPanel.children[2];
    EXPECT_FALSE(panel.zoomOutInteractable);
    EXPECT_TRUE(panel.zoomInInteractable);
    controller->OnZoomInOutButtonClick(+1);
    EXPECT_EQ(cat->scaleState, 2);
    EXPECT_EQ(cat->transform().localScale(), (engine::Vector3{2, 2, 2}));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(Cell(r, c).belongedModel, cat) << r << "," << c;
    // A larger footprint is drawn with one overlay, that of its start cell, stretched to 2 x 2.
    // The shift of 0.5 = (2 - 1) / 2 moves it to the middle of the block, and the overlays of the
    // other covered cells are hidden.
    EXPECT_EQ(Cell(0, 0).upperTransform->localScale(), (engine::Vector3{2, 2, 1}));
    EXPECT_EQ(Cell(0, 0).upperTransform->localPosition(), (engine::Vector3{0.5f, 0.01f, 0.5f}));
    EXPECT_FALSE(Cell(0, 1).OverlayShown());
    EXPECT_TRUE(panel.zoomOutInteractable);
    EXPECT_TRUE(panel.zoomInInteractable);  // 3 x 3 still fits the open corner area
    controller->OnZoomInOutButtonClick(+1);
    EXPECT_FALSE(panel.zoomInInteractable);  // 4 x 4 would reach locked cells
    controller->OnZoomInOutButtonClick(+1);  // refused
    EXPECT_EQ(cat->scaleState, 3);
    controller->OnZoomInOutButtonClick(-1);
    controller->OnZoomInOutButtonClick(-1);
    EXPECT_EQ(cat->scaleState, 1);
    // Shrinking must release the outer cells, or they would stay blocked by a model that no longer
    // covers them.
    EXPECT_FALSE(Cell(1, 1).isOccupied);
    EXPECT_FALSE(panel.zoomOutInteractable);
    EXPECT_EQ(Behaviours(h).back(), "edit_model:small");
}

TEST_F(IslandWorld, QuarterTurnsKeepASquareFootprintAndComeRoundAfterFour) {
    BuildIsland();
    AddModel("long", VoxShapes::SolidBox(6, 2, 2, 4));
    PlacingVoxelModel* m = CreateAndPlace("long");
    controller->OnPlacingVoxelModelSelected(*m);
    for (int turn = 1; turn <= 4; ++turn) {
        controller->OnRotateButtonClick();
        // The panel is locked while the model turns, so a second press cannot start from a
        // half-finished rotation.
        EXPECT_FALSE(controller->modelOperationPanel.children[2].childInteractable);
        h.RunFor(0.2);  // a turn takes a sixth of a second
        EXPECT_FALSE(m->rotateState);
        // The state counts quarter turns and wraps, so the fourth turn gives 4 % 4 = 0, the same
        // as before the first.
        EXPECT_EQ(m->rotationState, turn % 4);
        EXPECT_EQ(m->currentStartIndex, (engine::Vector2Int{3, 3}));
        EXPECT_EQ(Cell(3, 3).belongedModel, m);
        EXPECT_TRUE(controller->modelOperationPanel.children[2].childInteractable);
        // Compares where the x axis ends up, not the quaternions, because a quaternion and its
        // negative stand for the same rotation.
        EXPECT_TRUE(Near(m->transform().localRotation() * engine::Vector3{1, 0, 0},
                         engine::Quaternion::Euler(0, 90.0f * float(turn), 0) * engine::Vector3{1, 0, 0}));
    }
    EXPECT_EQ(Behaviours(h).size(), 5u);  // the place and four "rotate"
}

TEST_F(IslandWorld, CancellingAMoveAfterZoomsAndTurnsPutsBackTheLastPlacement) {
    WritePlacing("Island0_Lock.ock", "0,0,1\n1,1,1\n");
    BuildIsland();
    AddCube("cat");
    PlacingVoxelModel* cat = CreateAndPlace("cat");  // (0, 0)
    controller->OnModelLongPressStart(cat, cat->transform().position());
    controller->OnPlacingVoxelModelEndDrag();
    // A tap on a free cell moves the lifted model there, just as a drag would, without placing it.
    controller->OnGroundCellTapped(4, 4);
    EXPECT_EQ(cat->currentStartIndex, (engine::Vector2Int{4, 4}));
    controller->OnZoomInOutButtonClick(+1);
    controller->OnRotateButtonClick();
    // Lets the turn finish before the rotation state is read and the move cancelled.
    h.RunFor(0.2);
    EXPECT_EQ(cat->scaleState, 2);
    EXPECT_EQ(cat->rotationState, 1);
    EXPECT_FALSE(Cell(0, 0).isOccupied);
    // The cancel has to undo position, size and rotation together, back to the last placement and
    // not just the last step.
    controller->OnCancelButtonClick();
    EXPECT_EQ(controller->gameState, GameState::Free);
    EXPECT_EQ(cat->scaleState, 1);
    EXPECT_EQ(cat->rotationState, 0);
    EXPECT_EQ(cat->positionState, 1);
    EXPECT_EQ(cat->currentStartIndex, (engine::Vector2Int{0, 0}));
    EXPECT_EQ(Cell(0, 0).belongedModel, cat);
    // These are the four cells the 2 x 2 preview covered from (4, 4). None may keep an owner or an
    // overlay.
    for (auto [r, c] : {std::pair{4, 4}, {4, 5}, {5, 4}, {5, 5}}) {
        EXPECT_FALSE(Cell(r, c).isOccupied);
        EXPECT_EQ(OverlayLook(r, c), -1);
    }
    EXPECT_TRUE(cat->selectedState);  // still selected, with the free panel
    EXPECT_EQ(controller->modelOperationPanel.activeChild, 2);
    EXPECT_EQ(Behaviours(h).back(), "edit_model:esc");
}

TEST_F(IslandWorld, CancellingANewModelAndDeletingAPlacedOneOfferTheirNamesAgain) {
    completedNames = "cat,dog";
    BuildIsland();
    AddCube("cat");
    AddCube("dog");
    controller->RefreshTemplateNameLists();
    std::vector<std::string> returned;
    controller->candidateReturned = [&](const std::string& n) { returned.push_back(n); };
    ASSERT_TRUE(controller->ChooseCandidate("dog"));
    // A name in use is taken off the offer, so the same model cannot be chosen twice.
    EXPECT_EQ(controller->validTemplateNameList, (std::vector<std::string>{"cat"}));
    controller->OnCancelButtonClick();
    EXPECT_EQ(Model("dog"), nullptr);
    EXPECT_EQ(OverlayLook(3, 3), -1);
    EXPECT_TRUE(controller->placedModelNameList.empty());
    PlacingVoxelModel* cat = CreateAndPlace("cat");
    controller->OnPlacingVoxelModelSelected(*cat);
    controller->OnDeleteButtonClick();
    EXPECT_TRUE(island->allPlacingVoxelModelList.empty());
    EXPECT_FALSE(Cell(3, 3).isOccupied);
    // Returned names go to the end of the list: {cat, dog} becomes {cat} when dog is chosen, {cat,
    // dog} on cancel, {dog} when cat is placed, and {dog, cat} after the delete.
    EXPECT_EQ(controller->validTemplateNameList, (std::vector<std::string>{"dog", "cat"}));
    // The callback fires once for each name, for a cancelled new model as well as for a deleted
    // placed one.
    EXPECT_EQ(returned, (std::vector<std::string>{"dog", "cat"}));
    const auto b = Behaviours(h);
    EXPECT_EQ(std::vector<std::string>(b.end() - 1, b.end()), (std::vector<std::string>{"edit_model:delete"}));
    EXPECT_EQ(std::count(b.begin(), b.end(), "add_model:esc"), 1);
}

TEST_F(IslandWorld, AModelAboveTheVertexLimitStandsOnTheIslandWhole) {
    BuildIsland();
    // A checkerboard is the worst case for vertices, as no two voxels share a face and no side is
    // hidden. Half of the 16 * 24 * 16 = 6144 cells are filled, so 3072 voxels with 6 quads of 4
    // vertices make 73728.
    VoxelGrid board(16, 24, 16);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 24; ++y)
            for (int z = 0; z < 16; ++z)
                if ((x + y + z) % 2 == 0) board(x, y, z) = 5;
    AddModel("board", board);
    PlacingVoxelModel* m = CreateAndPlace("board");
    ASSERT_NE(m, nullptr);
    std::vector<engine::MeshFilter*> meshes = m->gameObject().GetComponentsInChildren<engine::MeshFilter>();
    // The model is split over two meshes: the first on or under the placed object, the second
    // directly below it so that it moves along.
    ASSERT_EQ(meshes.size(), 2u);
    size_t vertices = 0;
    for (auto* f : meshes) vertices += size_t(f->mesh->vertexCount());
    EXPECT_EQ(vertices, 3072u * 24u);  // every quad of every voxel
    EXPECT_EQ(m->selfMeshRenderers.size(), 2u);
    EXPECT_EQ(meshes[1]->transform().parent(), &m->transform());
    // The whole model follows the placed object.
    EXPECT_TRUE(Near(meshes[1]->transform().position(), m->transform().position()));
    // The collider covers the whole model too: its hull reaches the model's full height.
    EXPECT_NEAR(m->selfMeshCollider->hull().boundsMax().y, 24 * m->baseShrinkScale * 0.5f, 1e-4);
}

}  // namespace
}  // namespace kiln::testing

namespace kiln::testing {
namespace {

TEST_F(IslandWorld, RaysFindAPlacedModelByItsHullAndAFloatingOneByItsBoxDownToTheGround) {
    BuildIsland();
    AddModel("post", VoxShapes::SolidBox(2, 8, 2, 6));
    PlacingVoxelModel* post = CreateAndPlace("post");  // (3, 3): local centre (-1, 0, -1)
    ASSERT_NE(post, nullptr);
    h.RunFor(0.3);
    EXPECT_EQ(IslandController::ModelUnder(DownAt(-1, -1), 100), post);
    // The hull is the model's own shape: a thin post, not its whole cell.
    EXPECT_EQ(IslandController::ModelUnder(DownAt(-1.4f, -1), 100), nullptr);
    // Lifted, the box spans the cell and reaches down to the ground below the model.
    controller->OnModelLongPressStart(post, post->transform().position());
    controller->OnPlacingVoxelModelEndDrag();
    h.Step();
    EXPECT_FALSE(post->selfMeshCollider->enabled());
    // The ray that missed the hull now hits, so a floating model can be grabbed anywhere over its
    // cell, however thin it is.
    EXPECT_EQ(IslandController::ModelUnder(DownAt(-1.4f, -1), 100), post);
    const engine::Ray low({-3, 0.05f, -1}, {1, 0, 0});  // just above the ground, from the side
    // At a height of 0.05 the ray runs below the post, which floats 0.5 up, so only the part of
    // the box under the model can stop it.
    EXPECT_EQ(IslandController::ModelUnder(low, 100), post);
    // The box grows by exactly the lift of 0.5, which closes the gap between the floating model
    // and the ground.
    EXPECT_FLOAT_EQ(post->selfBoxCollider->size().y, post->selfBoxColliderBaseSize.y + 0.5f);
}

}  // namespace
}  // namespace kiln::testing
