/*
 * Builds an island's grid and keeps its two saved records, the area lock table and the layout of
 * placed models, in step with what is on the board. Build must come first: the lock table feeds
 * the area masks, and the cells must exist before models are restored or created on them. Grid
 * searches, tap lookups and model positions share the two local minimum coordinates that
 * CreatChessboard sets. Changes to the area count or the model list are also sent out as user
 * properties. Calls to the controller are skipped or given a default when there is none.
 */
#include "islands/island.h"

#include <algorithm>
#include <cmath>

#include "economy/coin_manager.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "host/tga_event.h"
#include "islands/chessboard_area_mask.h"
#include "islands/ground_base_batch.h"
#include "islands/ground_node.h"
#include "islands/island_controller.h"
#include "islands/island_files.h"
#include "islands/island_templates.h"
#include "islands/placing_voxel_model.h"
#include "islands/placing_voxel_model_builder.h"

namespace kiln {

void Island::Awake() {
    auto child = [this](engine::GameObject*& slot, const char* name) {
        // A slot that was filled beforehand is kept, so a caller can supply its own objects.
        if (!slot) slot = engine::GameObject::Create(name, &transform());
    };
    child(chessboard, "Chessboard");
    child(chessboardAreas, "ChessboardAreas");
    child(voxelModels, "VoxelModels");
}

IslandController* Island::Controller() const { return controller ? controller : IslandController::Instance; }

void Island::Build() {
    // The order matters: CreatChessboardAreas reads the lock table through AreaLockState and
    // places its masks with the local minimums that CreatChessboard works out.
    LoadChessboardAreaLockData();
    CreatChessboard();
    CreatChessboardAreas();
}

// ---- files ----

void Island::GetPlacingDataPath() {
    // Both paths are worked out again on each call, so they follow islandIndex if it is changed
    // after the island was made.
    const std::string folder = IslandFiles::PlacingFolder();
    placingDataPath = IslandFiles::Join(folder, IslandFiles::LayoutFileName(islandIndex));
    chessboardAreaLockDataPath = IslandFiles::Join(folder, IslandFiles::LockFileName(islandIndex));
}

std::string Island::UnlockAreaPropertyName() const {
    return islandIndex == 0 ? "unlock_area_num" : "unlock_area_num_" + std::to_string(islandIndex);
}

void Island::LoadChessboardAreaLockData() {
    GetPlacingDataPath();
    const int areas = std::max(0, areaRowNum) * std::max(0, areaColumnNum);
    allChessboardAreaLockStateArray.assign(size_t(areas), 0);
    // The middle area is open from the start, before the file is applied. With 3 x 3 areas the
    // index is 1 * 3 + 1 = 4; with an even count the lower of the two middle ones is taken, so 4 x
    // 4 gives 1 * 4 + 1 = 5.
    if (areas > 0) allChessboardAreaLockStateArray[size_t(((areaRowNum - 1) / 2) * areaColumnNum + (areaColumnNum - 1) / 2)] = 1;
    if (engine::Exists(chessboardAreaLockDataPath)) {
        if (auto text = engine::ReadAllText(chessboardAreaLockDataPath))
            IslandFiles::ApplyLockFileText(*text, chessboardAreaLockDataPath, allChessboardAreaLockStateArray,
                                           areaRowNum, areaColumnNum);
    }
    // The count is the table's: a line repeated in the file counts once.
    unlockedChessboardAreaNum = int(std::count(allChessboardAreaLockStateArray.begin(),
                                               allChessboardAreaLockStateArray.end(), 1));
    TGAEvent::SetUserProperty(UnlockAreaPropertyName(), unlockedChessboardAreaNum);
}

void Island::SaveChessboardAreaLockData() {
    GetPlacingDataPath();
    engine::WriteAllText(chessboardAreaLockDataPath,
                         IslandFiles::LockFileText(allChessboardAreaLockStateArray, areaRowNum, areaColumnNum));
}

void Island::LoadPlacingData() {
    GetPlacingDataPath();
    if (placingDataPath.empty() || !engine::Exists(placingDataPath)) return;
    // This reason stands when the text cannot be read at all; FromJson gets the string so that it
    // can give its own.
    std::string reason = "it cannot be read";
    std::optional<PlacingVoxelModelListForJson> data;
    if (auto text = engine::ReadAllText(placingDataPath)) data = PlacingVoxelModelListForJson::FromJson(*text, &reason);
    if (!data) {
        const std::string kept = IslandFiles::KeepDamaged(placingDataPath);
        engine::Log::Error("Island layout " + placingDataPath + " is damaged (" + reason + "); " +
                           (kept.empty() ? std::string("it could not be moved aside") : "kept as " + kept) +
                           ", the island starts empty");
        return;
    }
    // The routine takes the data by value, so it owns the records and does not depend on this
    // local after the function returns.
    StartCoroutine(LoadPlacingModelFromSavedData(std::move(*data)));
}

engine::Routine Island::LoadPlacingModelFromSavedData(PlacingVoxelModelListForJson data) {
    IslandController* c = Controller();
    // Island gestures stay off while the models are restored and for a further 0.1 seconds.
    if (c) c->islandGestureEnabled = false;
    RestorePlacingModels(data);
    co_await engine::WaitForSeconds(0.1f);
    // The controller is looked up again because it may have changed or gone during the wait.
    if ((c = Controller())) c->islandGestureEnabled = true;
}

void Island::RestorePlacingModels(const PlacingVoxelModelListForJson& data) {
    IslandController* c = Controller();
    for (const PlacingVoxelModelForJson& record : data.placingModelList) {
        std::shared_ptr<MVMainChunk> chunk = c ? c->AnalysisMainChunkInfoByModelName(record.modelName) : nullptr;
        if (!chunk) {
            engine::Log::Error("Analysis Voxel Main Chunk Information Failed!");
            // A record whose chunk is not found is skipped, and the rest still load. Since
            // SavePlacingData writes only the models in the list, the next save leaves the skipped
            // record out.
            continue;
        }
        // A scaleState of zero or below means the record's size data is not used; it is worked out
        // from the chunk as for a new model.
        VoxelModelBaseInfo info =
            record.scaleState <= 0 ? GetModelBaseInfoFromMainChunk(*chunk) : VoxelModelBaseInfo(record);
        // The fit works on a copy, as the saved place may have to change while the list being read
        // is const. Models restored earlier in this loop already stand on the grid, so the order
        // of the records can decide which of two overlapping ones keeps its place.
        PlacingVoxelModelForJson placed = record;
        if (!PlacingVoxelModelBuilder::FitSavedPlace(*this, placed, info, GetModelBaseInfoFromMainChunk(*chunk))) {
            engine::Log::Warning("Island " + std::to_string(islandIndex) + ": the saved place of " + record.modelName +
                                 " is outside the grid or on a locked or taken cell; it comes back floating");
        }
        PlacingVoxelModel* model = BuildPlacingModelObject(*chunk, info);
        if (!model) continue;
        model->gameObject().SetName(record.modelName);
        model->CopyProperty(placed);
        model->SetBaseSize(info);
        model->SetMaxSize(chessboardColumn, chessboardRow);
        model->InitStateFromSavedData();
        allPlacingVoxelModelList.push_back(model);
    }
    // Sent once after the loop rather than for each model.
    SendPlacedModelCount();
}

void Island::SendPlacedModelCount() const {
    TGAEvent::SetUserProperty(IslandController::PlacedModelCountProperty(islandIndex),
                              int(allPlacingVoxelModelList.size()));
}

void Island::SavePlacingData() {
    GetPlacingDataPath();
    // An island without models has no layout file: LoadPlacingData takes a missing file as nothing
    // to restore.
    if (allPlacingVoxelModelList.empty()) {
        engine::DeleteFile(placingDataPath);
        return;
    }
    PlacingVoxelModelListForJson data;
    IslandController* c = Controller();
    data.currentGameState = int32_t(c ? c->gameState : GameState::Free);
    for (const PlacingVoxelModel* m : allPlacingVoxelModelList) {
        PlacingVoxelModelForJson r;
        r.modelName = m->modelName;
        r.selectedState = m->selectedState;
        r.positionState = m->positionState;
        r.rotationState = m->rotationState;
        r.scaleState = m->scaleState;
        r.baseShrinkScale = m->baseShrinkScale;
        r.baseSizeX = m->baseSizeX;
        r.baseSizeZ = m->baseSizeZ;
        r.baseHeight = m->baseHeight;
        // The saved startIndex is the model's currentStartIndex, a grid position that
        // FitSavedPlace checks again on loading.
        r.startIndex = m->currentStartIndex;
        data.placingModelList.push_back(std::move(r));
    }
    engine::WriteAllText(placingDataPath, data.ToJson());
}

void Island::DeletePlacingData() {
    GetPlacingDataPath();
    engine::DeleteFile(placingDataPath);
}

// ---- grid ----

engine::Vector3 Island::CellLocalCentre(int row, int column) const {
    // Rows step along z and columns along x, so the two arguments swap sides here.
    return {chessboardLocalXMin + float(column) * chessboardNodeSize, 0,
            chessboardLocalZMin + float(row) * chessboardNodeSize};
}

void Island::CreatChessboard() {
    RegisterIslandTemplates();
    const float s = chessboardNodeSize;
    // These are the centres of the first column and row, not the grid's edge. With 9 cells of size
    // 1 the value is -0.5 * 8 = -4, so centres run from -4 to 4 and the edge lies at -4.5.
    chessboardLocalXMin = -s / 2 * float(chessboardColumn - 1);
    chessboardLocalZMin = -s / 2 * float(chessboardRow - 1);
    IslandController* c = Controller();
    allGroundNodeArray.assign(size_t(std::max(0, chessboardRow * chessboardColumn)), nullptr);
    for (int i = 0; i < chessboardRow; ++i)
        for (int j = 0; j < chessboardColumn; ++j) {
            GroundNode* node = engine::Resources::Instantiate<GroundNode>(kGroundNodeTemplate, &chessboard->transform());
            node->transform().SetLocalPosition(CellLocalCentre(i, j));
            node->transform().SetLocalScale({s, s, s});
            allGroundNodeArray[size_t(i * chessboardColumn + j)] = node;
            node->rowIndex = i;
            node->columnIndex = j;
            node->materials = c ? &c->groundNodeMaterialArray : nullptr;
            // The parity of row plus column picks look 0 or 1, so neighbours along a row or column
            // differ.
            if (node->materials) node->SetBaseRendererMaterial((*node->materials)[size_t((i + j) % 2)]);
            node->ResetState();
        }
    // The batches come after the loop because they work from the finished cells: the base batch
    // needs the materials and places set above.
    GroundBaseBatch::Build(chessboard->transform(), allGroundNodeArray);
    // Material 4 is the one GroundNode uses for the occupied look, so a batched overlay matches
    // one that draws itself. Without a controller there is no such material, and overlays draw
    // themselves.
    if (c) GroundOverlayBatch::Create(chessboard->transform(), allGroundNodeArray, c->groundNodeMaterialArray[4]);
}

bool Island::ChessboardDividingReasonabilityCheck() const {
    // The counts are tested for being above zero first, which keeps the remainders from dividing
    // by zero.
    return areaRowNum > 0 && areaColumnNum > 0 && chessboardRow % areaRowNum == 0 &&
           chessboardColumn % areaColumnNum == 0;
}

void Island::CreatChessboardAreas() {
    // Emptied before the check, so a refused division leaves no masks and
    // GetNextLockedChessboardArea returns null.
    allChessboardAreaArray.clear();
    if (!ChessboardDividingReasonabilityCheck()) {
        engine::Log::Error("The Dividing of Chessboard is Unreasonable!");
        return;
    }
    RegisterIslandTemplates();
    const float s = chessboardNodeSize;
    const int ar = chessboardRow / areaRowNum, ac = chessboardColumn / areaColumnNum;
    // The middle of area (0, 0) is the mean of its two opposite corner cells. On the default grid
    // each area is 3 x 3 cells, so cells (0, 0) and (2, 2) give (-4 + -2) / 2 = -3 on both axes.
    const engine::Vector3 centre00 =
        (GetWorldPositionFromChessboard(CellLocalCentre(0, 0)) + GetWorldPositionFromChessboard(CellLocalCentre(ar - 1, ac - 1))) *
        0.5f;
    allChessboardAreaArray.assign(size_t(areaRowNum * areaColumnNum), nullptr);
    for (int r = 0; r < areaRowNum; ++r)
        for (int c = 0; c < areaColumnNum; ++c) {
            auto* mask = engine::Resources::Instantiate<ChessboardAreaMask>(kChessboardAreaMaskTemplate,
                                                                            &chessboardAreas->transform());
            // Each further area lies a whole area's width away: column 1 starts from -3 and adds 1
            // * 3 * 1, giving 0. These steps run along the world axes, so the layout relies on the
            // chessboard being neither turned nor scaled when this runs. The 0.02 lifts the masks
            // above the overlays, which rest at 0.01.
            mask->transform().SetPosition(centre00 + engine::Vector3{float(c * ac), 0, float(r * ar)} * s +
                                          engine::Vector3::up() * 0.02f);
            mask->transform().SetRotation(engine::Quaternion::identity());
            allChessboardAreaArray[size_t(r * areaColumnNum + c)] = mask;
            mask->SetAreaSize(ac, ar);
            mask->SetQuadLocalScale(s * float(ac), s * 1, s * float(ar));
            mask->SetAreaIndex(r, c);
            mask->SetAreaUnlockState(*this, AreaLockState(r, c));
            // Masks of open areas are kept in the array but switched off, so the array's indices
            // match the lock table's.
            mask->gameObject().SetActive(mask->areaUnlockState != 1);
        }
}

GroundNode* Island::Node(int row, int column) const {
    // Null for a position off the grid and also before CreatChessboard has run, so callers must
    // test the result.
    if (!SquareIndexValidCheck(row, column) || allGroundNodeArray.empty()) return nullptr;
    return allGroundNodeArray[size_t(row * chessboardColumn + column)];
}

int Island::AreaLockState(int areaRow, int areaColumn) const {
    const size_t i = size_t(areaRow * areaColumnNum + areaColumn);
    // An index past the table reads as locked; a negative one turns into a huge size_t and ends
    // the same way.
    return i < allChessboardAreaLockStateArray.size() ? allChessboardAreaLockStateArray[i] : 0;
}

bool Island::ChessboardAreaValidJudgement(engine::Vector2Int start, engine::Vector2Int size) const {
    if (start.x < 0 || start.y < 0) return false;
    // The axes cross: start.x is a row and goes with size.y, start.y is a column and goes with
    // size.x. On a 9 x 9 grid a size of (2, 1) at row 8, column 7 just fits, as 8 + 1 and 7 + 2
    // are both 9; at column 8 it would need 10 and is refused.
    if (start.x + size.y > chessboardRow || start.y + size.x > chessboardColumn) return false;
    for (int r = start.x; r < start.x + size.y; ++r)
        for (int c = start.y; c < start.y + size.x; ++c) {
            const GroundNode* n = Node(r, c);
            if (!n || n->isOccupied || !n->isUnlocked) return false;
        }
    return true;
}

bool Island::FindValidGroundNodes(PlacingVoxelModel& model) {
    for (int r = 0; r < chessboardRow; ++r)
        for (int c = 0; c < chessboardColumn; ++c)
            if (ChessboardAreaValidJudgement({r, c}, {model.sizeX, model.sizeZ})) {
                // The search itself only reads cells; the model is changed by this call alone, so
                // a failed search leaves it as it was.
                model.PreOccupyArea({r, c}, true);
                return true;
            }
    return false;
}

bool Island::ValidGroundNodesExistCheck(int length, int width) const {
    // Only a yes or no comes back, so the direction of the scan does not change the answer. Length
    // counts columns and width counts rows.
    for (int r = chessboardRow - 1; r >= 0; --r)
        for (int c = 0; c < chessboardColumn; ++c)
            if (ChessboardAreaValidJudgement({r, c}, {length, width})) return true;
    return false;
}

engine::Vector2Int Island::GetChessboardSquareIndex(const engine::Vector3& p) const {
    const float s = chessboardNodeSize;
    // Rounds to the nearest cell centre and returns (row, column), so z comes first. With a
    // minimum of -4 and cells of 1, x = -3.6 gives floor(0.9) = column 0. Floor is needed below
    // the grid: x = -4.6 gives floor(-0.1) = -1, where a plain cast would give 0 and take the
    // point for a cell. The result is not clamped; check it with SquareIndexValidCheck.
    return {int(std::floor((p.z - chessboardLocalZMin) / s + 0.5f)), int(std::floor((p.x - chessboardLocalXMin) / s + 0.5f))};
}

bool Island::SquareIndexValidCheck(int row, int column) const {
    return row >= 0 && row < chessboardRow && column >= 0 && column < chessboardColumn;
}

engine::Vector3 Island::GetLocalPositionToChessboard(const engine::Vector3& worldPoint) const {
    return chessboard->transform().InverseTransformPoint(worldPoint);
}

engine::Vector3 Island::GetWorldPositionFromChessboard(const engine::Vector3& localPoint) const {
    return chessboard->transform().TransformPoint(localPoint);
}

engine::Vector2 Island::GetAreaLimitCoordinate(int width, int height) const {
    const float s = chessboardNodeSize;
    // A footprint's centre lies half a cell further in for each cell beyond the first. Width 3 on
    // the default grid gives -4 + 0.5 * 2 = -3.
    return {chessboardLocalXMin + s / 2 * float(width - 1), chessboardLocalZMin + s / 2 * float(height - 1)};
}

engine::Vector3 Island::GetModelBaseSquareLocalPosition(const engine::Vector3& centre, int sizeX, int sizeZ) const {
    const float s = chessboardNodeSize;
    // Goes from a footprint's centre back to the centre of its lower-left cell: with cells of 1
    // and sizeX 3, a centre at x = 0 gives -1.
    return centre - engine::Vector3{float(sizeX - 1), 0, float(sizeZ - 1)} * (s / 2);
}

engine::Vector3 Island::GetPlacingVoxelModelPosition(engine::Vector2Int start, int sizeX, int sizeZ, float height,
                                                     int positionState) const {
    const engine::Vector3 a = GetWorldPositionFromChessboard(CellLocalCentre(start.x, start.y));
    // The opposite corner cell: sizeZ moves along rows and sizeX along columns, and the mean of
    // the two corners is the footprint's centre.
    const engine::Vector3 b = GetWorldPositionFromChessboard(CellLocalCentre(start.x + sizeZ - 1, start.y + sizeX - 1));
    // The lift is half the height when positionState is 1 and half a unit more when it is 0. A
    // height of 0.9 gives 0.45 and 0.95.
    return (a + b) * 0.5f + engine::Vector3::up() * ((height + 1 - float(positionState)) * 0.5f);
}

float Island::GetChessboardDiagonalDistance() const {
    // The distance between the centres of opposite corner cells, as the grid is centred on the
    // origin: about 11.3 for minimums of -4.
    return 2 * engine::Vector3{chessboardLocalXMin, 0, chessboardLocalZMin}.magnitude();
}

// ---- areas ----

ChessboardAreaMask* Island::GetNextLockedChessboardArea() const {
    for (size_t i = 0; i < allChessboardAreaLockStateArray.size(); ++i)
        if (allChessboardAreaLockStateArray[i] == 0 && i < allChessboardAreaArray.size()) return allChessboardAreaArray[i];
    return nullptr;
}

bool Island::AllChessboardAreasUnlockedJudge() const { return unlockedChessboardAreaNum == areaRowNum * areaColumnNum; }

void Island::TryToUnlockCurrentSelectedChessboardArea(int sourceType) {
    // The price depends on how many areas are already open, not on which one is selected.
    const int price = CoinManager::GetChessboardAreaCoinCost(unlockedChessboardAreaNum);
    const bool enough = CoinManager::IsCoinEnoughForChessboardArea(unlockedChessboardAreaNum);
    // Without enough coins the selection is dropped, so a later
    // UnlockCurrentSelectedChessboardArea does nothing. The dialog still opens and is told of the
    // shortage.
    if (!enough) currentSelectedArea = nullptr;
    if (IslandController* c = Controller()) c->OpenBuyDialog(sourceType, price, enough);
}

void Island::UnlockCurrentSelectedChessboardArea() {
    ChessboardAreaMask* mask = currentSelectedArea;
    if (!mask) return;
    mask->SetAreaUnlockState(*this, 1);
    mask->gameObject().SetActive(false);
    allChessboardAreaLockStateArray[size_t(mask->areaRowIndex * areaColumnNum + mask->areaColumnIndex)] = 1;
    // The count is raised by one, not counted again, so the selected area must still be locked.
    // The selection is cleared next, which makes a repeated call harmless to the count.
    ++unlockedChessboardAreaNum;
    currentSelectedArea = nullptr;
    // The coins are spent: the open area is on disk at once, not only when the scene ends.
    SaveChessboardAreaLockData();
    TGAEvent::SetUserProperty(UnlockAreaPropertyName(), unlockedChessboardAreaNum);
}

void Island::SetAllChessboardAreaRendererState(bool state) {
    // The capture state wins over the request. Setting captureShareState alone changes nothing on
    // screen; this method has to be called again to apply it.
    const bool effective = state && !captureShareState;
    if (effective == chessboardAreaRendererState) return;
    for (ChessboardAreaMask* m : allChessboardAreaArray)
        if (m) m->SetRendererState(effective);
    chessboardAreaRendererState = effective;
}

// ---- models ----

VoxelModelBaseInfo Island::GetModelBaseInfoFromMainChunk(const MVMainChunk& chunk) const {
    const float s = chessboardNodeSize;
    const float sx = float(chunk.sizeX), sy = float(chunk.sizeY), sz = float(chunk.sizeZ);
    // The tighter of the two limits wins, and one scale for all axes keeps the proportions. A 20 x
    // 40 x 10 chunk on cells of 1 gives min(0.9 / 40, 0.6 / 20) = 0.0225, so it stands 0.9 high
    // and 0.45 across.
    const float scale = std::min(0.9f * s / sy, 0.6f * s / std::max(sx, sz));
    return VoxelModelBaseInfo(1, 1, scale * sy, scale, 1);
}

PlacingVoxelModel* Island::BuildPlacingModelObject(MVMainChunk& chunk, const VoxelModelBaseInfo& info) {
    IslandController* c = Controller();
    return PlacingVoxelModelBuilder::Build(*this, chunk, info, c ? c->modelMaterialArray[0] : nullptr);
}

PlacingVoxelModel* Island::CreatNewVoxelModel(const std::string& modelName, MVMainChunk& chunk,
                                              const VoxelModelBaseInfo& info) {
    IslandController* c = Controller();
    // Remembered so that both failure paths below can put the state back and turn gestures on
    // again.
    const GameState before = c ? c->gameState : GameState::Free;
    if (c) {
        c->gameState = GameState::ModelCreating;
        c->islandGestureEnabled = false;
    }
    PlacingVoxelModel* model = BuildPlacingModelObject(chunk, info);
    if (!model) {
        if (c) {
            c->gameState = before;
            c->islandGestureEnabled = true;
        }
        return nullptr;
    }
    model->SetModelName(modelName);
    model->gameObject().SetName(modelName);
    model->InitState();
    if (!FindValidGroundNodes(*model)) {
        engine::Log::Error("Can't Find Valid Ground Nodes to Place Target Voxel Model!");
        // The model has not joined the list yet, so removing its object is enough and no count has
        // to be sent.
        engine::DestroyImmediate(&model->gameObject());
        if (c) {
            c->gameState = before;
            c->islandGestureEnabled = true;
        }
        return nullptr;
    }
    allPlacingVoxelModelList.push_back(model);
    if (c) {
        // On success the earlier gameState is not put back here: the controller's selection call
        // runs while the state is still ModelCreating. The name moves from the candidates to the
        // placed names only now that the model has a place.
        c->OnPlacingVoxelModelSelected(*model);
        c->islandGestureEnabled = true;
        c->PlacedModelNameListAddItem(modelName);
        c->ValidTemplateNameListRemoveItem(modelName);
    }
    SendPlacedModelCount();
    return model;
}

void Island::AllPlacingVoxelModelListRemoveItem(PlacingVoxelModel* model) {
    auto it = std::find(allPlacingVoxelModelList.begin(), allPlacingVoxelModelList.end(), model);
    // A model that is not in the list is ignored and no count is sent. This only drops the
    // pointer: the object, its cells and the layout file are left to the caller.
    if (it == allPlacingVoxelModelList.end()) return;
    allPlacingVoxelModelList.erase(it);
    SendPlacedModelCount();
}

}  // namespace kiln
