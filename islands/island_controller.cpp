/*
 * Runs the placing of voxel models on the current island: which model is selected, what gestures
 * and buttons may do with it, and which names count as placed. gameState decides how the handlers
 * react: in Free a model may be picked, while in ModelCreating and ModelEditting work stays with
 * the selected one until it is placed, cancelled or deleted. Discarding a model moves its name
 * from placedModelNameList back to validTemplateNameList. LoadPlacedModelListData must run before
 * RefreshTemplateNameLists, which filters by the placed names, and GetModelThumbnailFolderPath
 * before models or thumbnails are loaded.
 */
#include "islands/island_controller.h"

#include <algorithm>

#include "capture/thumbnail_file.h"
#include "core/mv_importer.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/player_prefs.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/texture.h"
#include "host/android_native_code.h"
#include "host/mir_game_helper.h"
#include "host/tga_event.h"
#include "islands/ground_node.h"
#include "islands/island.h"
#include "islands/island_dialogs.h"
#include "islands/island_files.h"
#include "islands/placing_voxel_model.h"

namespace kiln {

namespace {
bool Contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
// Removes the first match, keeps the order of the rest and tells whether anything was removed.
bool Erase(std::vector<std::string>& list, const std::string& name) {
    auto it = std::find(list.begin(), list.end(), name);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
}  // namespace

void IslandController::Awake() {
    // The first controller to wake stays the Instance; a later one does not replace it.
    if (!Instance) Instance = this;
    // Materials assigned beforehand are kept, judged by the first element of the array.
    if (!groundNodeMaterialArray[0]) groundNodeMaterialArray = IslandMaterials::MakeGroundNodeMaterials();
    if (!modelMaterialArray[0]) modelMaterialArray = IslandMaterials::MakeModelMaterials();
    // Builds a very thin, 10000 by 10000 collider on its own layer. It stays inactive until
    // SetGroundPosition raises it to a height, so it catches no rays before then.
    if (!ground) {
        ground = engine::GameObject::Create("Ground");
        ground->SetLayer(kGroundLayer);
        auto* plane = ground->AddComponent<engine::BoxCollider>();
        plane->SetSize({10000, 0.0001f, 10000});
        ground->SetActive(false);
    }
}

void IslandController::OnDestroy() {
    // Only the registered controller clears the pointer, so destroying another one does not
    // unregister it.
    if (Instance == this) Instance = nullptr;
}

int IslandController::IslandIndex() const { return currentIsland ? currentIsland->islandIndex : 0; }

// ---- names and files ----

void IslandController::GetPlacedModelListDataPath() {
    placedModelListDataPath = IslandFiles::Join(IslandFiles::PlacingFolder(), IslandFiles::kPlacedListFileName);
}

void IslandController::LoadPlacedModelListData() {
    GetPlacedModelListDataPath();
    // Cleared before reading, so a missing or unreadable file leaves an empty list rather than the
    // old names.
    placedModelNameList.clear();
    if (engine::Exists(placedModelListDataPath))
        if (auto text = engine::ReadAllText(placedModelListDataPath))
            for (auto& line : IslandFiles::Lines(*text)) placedModelNameList.push_back(std::move(line));
    TGAEvent::SetUserProperty("place_model_num", int(placedModelNameList.size()));
}

void IslandController::SavePlacedModelListData() {
    GetPlacedModelListDataPath();
    // An empty list is stored as no file at all, which LoadPlacedModelListData reads back as
    // empty.
    if (placedModelNameList.empty()) {
        engine::DeleteFile(placedModelListDataPath);
        return;
    }
    engine::WriteAllText(placedModelListDataPath, IslandFiles::NameListText(placedModelNameList));
}

void IslandController::DeletePlacedModelListData() {
    GetPlacedModelListDataPath();
    engine::DeleteFile(placedModelListDataPath);
}

// A name already listed is ignored, so adding twice neither duplicates it nor reports the count
// again.
void IslandController::PlacedModelNameListAddItem(const std::string& name) {
    if (Contains(placedModelNameList, name)) return;
    placedModelNameList.push_back(name);
    TGAEvent::SetUserProperty("place_model_num", int(placedModelNameList.size()));
}

void IslandController::PlacedModelNameListRemoveItem(const std::string& name) {
    if (!Erase(placedModelNameList, name)) return;
    TGAEvent::SetUserProperty("place_model_num", int(placedModelNameList.size()));
}

void IslandController::ValidTemplateNameListAddItem(const std::string& name) {
    if (!Contains(validTemplateNameList, name)) validTemplateNameList.push_back(name);
}

void IslandController::ValidTemplateNameListRemoveItem(const std::string& name) { Erase(validTemplateNameList, name); }

std::string IslandController::GetCompletedTemplateNames() { return AndroidNativeCode::GetAllCompletedTemplateNames(); }

// Splits at commas and keeps empty parts: "a,b" gives two names and "a,,b" gives three, the middle
// one empty.
std::vector<std::string> IslandController::AnalysisCompletedTemplateNameList(const std::string& names) {
    std::vector<std::string> out;
    // Without this check, empty text would give a list holding one empty name.
    if (names.empty()) return out;
    size_t from = 0;
    while (true) {
        const size_t comma = names.find(',', from);
        out.push_back(names.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

// The valid names are the completed ones that are not already placed, in the order the host lists
// them. The list is rebuilt from scratch, so earlier additions and removals are lost unless the
// placed list reflects them.
void IslandController::RefreshTemplateNameLists() {
    paintCompletedTemplateNameList = AnalysisCompletedTemplateNameList(GetCompletedTemplateNames());
    validTemplateNameList.clear();
    for (const auto& n : paintCompletedTemplateNameList)
        if (!Contains(placedModelNameList, n)) validTemplateNameList.push_back(n);
}

// Fills the two folder paths that AnalysisMainChunkInfoByModelName and GetTextureFromFile join
// their file names to.
void IslandController::GetModelThumbnailFolderPath() {
    thumbnailFolderPath = MirGameHelper::GetFolderInPersist("Thumbnail");
    modelFolderPath = AndroidNativeCode::GetAllCompletedVoxelFolderPath();
}

std::shared_ptr<MVMainChunk> IslandController::AnalysisMainChunkInfoByModelName(const std::string& modelName) const {
    const std::string path = IslandFiles::Join(modelFolderPath, engine::FileNameWithoutExtension(modelName));
    // A voxel model or a finished picture; the island's mesh builder finds the visible faces
    // from the voxel grid itself.
    return IslandFiles::LoadFinishedModel(path);
}

// A file that cannot be read gives an empty vector, so callers test for emptiness.
std::vector<uint8_t> IslandController::ReadPNG(const std::string& path) {
    return engine::ReadAllBytes(path).value_or(std::vector<uint8_t>{});
}

// Never returns null: if the thumbnail cannot be loaded, the caller gets the 512 by 512 texture
// with no image set.
std::shared_ptr<engine::Texture2D> IslandController::GetTextureFromFile(const std::string& modelName) const {
    const std::string path = IslandFiles::Join(thumbnailFolderPath, engine::FileNameWithoutExtension(modelName));
    auto texture = std::make_shared<engine::Texture2D>(512, 512);
    if (std::optional<engine::Image> image = ThumbnailFile::Load(path)) texture->SetImage(std::move(*image));
    return texture;
}

int IslandController::GetIslandNewLogoClickedState(int islandIndex) {
    // Island 0 counts as clicked until something else is stored; the other islands start as not
    // clicked.
    return engine::PlayerPrefs::GetInt("IslandNewLogoClick" + std::to_string(islandIndex), islandIndex == 0 ? 1 : 0);
}

void IslandController::SetIslandNewLogoClicked(int islandIndex) {
    engine::PlayerPrefs::SetInt("IslandNewLogoClick" + std::to_string(islandIndex), 1);
    engine::PlayerPrefs::Save();
}

// A negative index resets the value for every island, any other only for the island it names.
void IslandController::SetVideoNumNeeded(int islandIndex) {
    for (int i = 0; i < kTotalIslandNum; ++i)
        if (islandIndex < 0 || islandIndex == i) engine::PlayerPrefs::SetInt("VideoNumNeeded" + std::to_string(i), 0);
    engine::PlayerPrefs::Save();
}

void IslandController::PrepareForExittingIsland() {
    // Unfinished work is settled while the selection still exists: a model being created is
    // discarded, and one being edited goes back to the cells it last held. Deselect comes after,
    // since it drops the pointer both branches need.
    if (currentSelectedModel) {
        if (gameState == GameState::ModelCreating) DiscardSelectedModel();
        else if (gameState == GameState::ModelEditting) currentSelectedModel->OccupyLastOccupyArea();
    }
    Deselect();
    modelOperationPanel.InactivateModelOperationPanel();
    gameState = GameState::Free;
}

void IslandController::SaveDataOnExitIsland() {
    // Has to come before the saves. It takes an unplaced model out of the name list and the
    // island, and returns an edited one to its cells, so the files describe a settled island.
    PrepareForExittingIsland();
    SavePlacedModelListData();
    if (currentIsland) {
        currentIsland->SavePlacingData();
        currentIsland->SaveChessboardAreaLockData();
    }
    engine::PlayerPrefs::SetInt("SelectedIslandIndex", IslandIndex());
    engine::PlayerPrefs::Save();
    engine::Log::Info("Save Succeed!");
}

// ---- choosing a candidate ----

bool IslandController::ChooseCandidate(const std::string& modelName) {
    if (!currentIsland) return false;
    // The model is read before looking for room, because its base size decides how much ground is
    // needed.
    std::shared_ptr<MVMainChunk> chunk = AnalysisMainChunkInfoByModelName(modelName);
    if (!chunk) {
        engine::Log::Error("Analysis Voxel Main Chunk Information Failed!");
        return false;
    }
    const VoxelModelBaseInfo info = currentIsland->GetModelBaseInfoFromMainChunk(*chunk);
    // No free ground fits the base. The candidate list slides away; then the next locked area is
    // offered for unlocking or, when all are unlocked, the dialog for resource type 1 opens. No
    // model is created in either case.
    if (!currentIsland->ValidGroundNodesExistCheck(info.baseSizeX, info.baseSizeZ)) {
        if (slideCandidateListOut) slideCandidateListOut();
        if (currentIsland->AllChessboardAreasUnlockedJudge()) {
            OpenResourceNotEnoughDialog(1);
        } else if (ChessboardAreaMask* area = currentIsland->GetNextLockedChessboardArea()) {
            currentIsland->currentSelectedArea = area;
            currentIsland->TryToUnlockCurrentSelectedChessboardArea(1);
        } else {
            engine::Log::Error("Get Next Locked Chessboard Area Failed");
        }
        return false;
    }
    PlacingVoxelModel* model = currentIsland->CreatNewVoxelModel(modelName, *chunk, info);
    if (slideCandidateListOut) slideCandidateListOut();
    return model != nullptr;
}

// ---- selection ----

void IslandController::OnPlacingVoxelModelSelected(PlacingVoxelModel& model) {
    // In Free any model can take the selection. The first one opens the panel once the camera has
    // focused. When switching from another model there is no follow-up, and only the buttons are
    // refreshed for the new one.
    if (gameState == GameState::Free) {
        if (!currentSelectedModel) {
            SetNewCurrentSelectedModel(model, [this] { ModelFreeOperationStart(); });
        } else if (currentSelectedModel != &model) {
            // SetNewCurrentSelectedModel does not touch the previous model, so its flag is cleared
            // here.
            currentSelectedModel->selectedState = false;
            SetNewCurrentSelectedModel(model, nullptr);
            RefreshOperationButtons();
        }
        model.PlaySelectedPlacedAnim();
        return;
    }
    // While creating or editing, a tap on another model is ignored as long as one is selected, so
    // unfinished work cannot be swapped out.
    if (!currentSelectedModel) {
        // The state is captured by value at the tap, because the follow-up may run only after the
        // camera move, when gameState could have changed.
        const bool creating = gameState == GameState::ModelCreating;
        SetNewCurrentSelectedModel(model, [this, creating] {
            if (creating) ModelCreatingOperationStart();
            else ModelEdittingOperationStart();
        });
        model.PlaySelectedPlacedAnim();
    } else if (currentSelectedModel == &model) {
        model.PlaySelectedPlacedAnim();
    }
}

void IslandController::SetNewCurrentSelectedModel(PlacingVoxelModel& model, std::function<void()> followUp) {
    model.selectedState = true;
    currentSelectedModel = &model;
    // Panel states 1 and 3 both lead to 2, and lastPanelState remembers which it was. Already in
    // state 2, both values stay as they are, so the remembered state is not lost when the
    // selection changes.
    if (currentPanelState == 1) {
        lastPanelState = 1;
        currentPanelState = 2;
    } else if (currentPanelState == 3) {
        if (slideCandidateListOut) slideCandidateListOut();
        lastPanelState = 3;
        currentPanelState = 2;
    }
    MainCameraFocusToVoxel(model, std::move(followUp));
}

// With no focusCamera set, the follow-up runs at once, so the operation panel still opens.
void IslandController::MainCameraFocusToVoxel(PlacingVoxelModel& model, std::function<void()> followUp) {
    if (focusCamera) focusCamera(model, std::move(followUp));
    else if (followUp) followUp();
}

// Asks the selected model what it can do now. It has to be called after each move, turn or change
// of selection, as the answers can differ.
void IslandController::RefreshOperationButtons() {
    if (!currentSelectedModel) return;
    modelOperationPanel.SetRotateOperationEnableState(currentSelectedModel->RotateEnableStateCheck());
    modelOperationPanel.SetZoomInOperationEnableState(currentSelectedModel->ZoomInEnableStateCheck());
    modelOperationPanel.SetZoomOutOperationEnableState(currentSelectedModel->ZoomOutEnableStateCheck());
}

// The panel is opened in mode 0 for creating, 1 for editing and 2 for a model merely selected.
void IslandController::ModelCreatingOperationStart() {
    modelOperationPanel.ActivateModelOperationPanel(0);
    RefreshOperationButtons();
}

void IslandController::ModelEdittingOperationStart() {
    modelOperationPanel.ActivateModelOperationPanel(1);
    RefreshOperationButtons();
}

void IslandController::ModelFreeOperationStart() {
    modelOperationPanel.ActivateModelOperationPanel(2);
    RefreshOperationButtons();
}

// Does nothing while a model is being created or edited, so such work ends only through its own
// buttons.
void IslandController::ModelFreeOperationEnd() {
    if (gameState != GameState::Free) return;
    Deselect();
    HideModelPanelWithSwitch();
}

// Clears the model's own flag before the pointer is dropped; afterwards there would be no way to
// reach it from here.
void IslandController::Deselect() {
    if (currentSelectedModel) currentSelectedModel->selectedState = false;
    currentSelectedModel = nullptr;
}

void IslandController::HideModelPanelWithSwitch() {
    modelOperationPanel.InactivateModelOperationPanel();
    if (panelSwitch) panelSwitch();
}

// ---- gestures ----

PlacingVoxelModel* IslandController::ModelUnder(const engine::Ray& ray, float maxDistance) {
    engine::RaycastHit hit;
    // The mask limits the ray to the model layer. The model component is then looked for up the
    // parents, since the collider may sit on a child object.
    if (!engine::Physics::Raycast(ray, hit, maxDistance, kModelLayerMask) || !hit.collider) return nullptr;
    return hit.collider->gameObject().GetComponentInParent<PlacingVoxelModel>();
}

void IslandController::OnModelLongPressStart(PlacingVoxelModel* hit, const engine::Vector3& hitPoint) {
    if (!hit) {
        modelDraggingFlag = false;
        return;
    }
    // In Free one long press selects, lifts and starts dragging the model. It sets the panel
    // states itself and skips the camera focus, so the view does not move under the finger.
    if (gameState == GameState::Free) {
        if (currentSelectedModel != hit) {
            if (currentSelectedModel) currentSelectedModel->selectedState = false;
            hit->selectedState = true;
            currentSelectedModel = hit;
            if (currentPanelState == 1) {
                lastPanelState = 1;
                currentPanelState = 2;
            } else if (currentPanelState == 3) {
                if (slideCandidateListOut) slideCandidateListOut();
                lastPanelState = 3;
                currentPanelState = 2;
            }
        }
        // Must come before the drag starts: it releases the cells the model holds and switches to
        // editing, which the other drag and button handlers expect.
        OnTranslateButtonClick();
        modelDraggingFlag = true;
        OnPlacingVoxelModelStartDrag(hitPoint);
        return;
    }
    // While creating or editing, only the selected model can be dragged; a press on another one
    // turns dragging off.
    modelDraggingFlag = hit == currentSelectedModel;
    if (modelDraggingFlag) OnPlacingVoxelModelStartDrag(hitPoint);
}

// Unlike a long press, a pan never selects. It drags only if it starts on the model already being
// worked on.
void IslandController::OnSingleFingerPanStart(PlacingVoxelModel* hit, const engine::Vector3& hitPoint) {
    if (gameState == GameState::Free || !currentSelectedModel) return;
    modelDraggingFlag = hit && hit == currentSelectedModel;
    if (modelDraggingFlag) OnPlacingVoxelModelStartDrag(hitPoint);
}

void IslandController::OnGroundCellTapped(int row, int column) {
    if (gameState == GameState::Free || !currentSelectedModel || !currentIsland) return;
    PlacingVoxelModel& m = *currentSelectedModel;
    // The whole footprint is checked from the tapped cell, not just that cell, and the model stays
    // put if it does not fit.
    if (!currentIsland->ChessboardAreaValidJudgement({row, column}, {m.sizeX, m.sizeZ})) return;
    m.PreOccupyArea({row, column}, true);
    RefreshOperationButtons();
    SendModelBehaviour("clickMove");
}

void IslandController::OnPlacingVoxelModelStartDrag(const engine::Vector3& hitPoint) {
    if (!currentSelectedModel) return;
    currentSelectedModel->StartDrag(hitPoint);
    SendModelBehaviour("mobile");
}

void IslandController::OnPlacingVoxelModelDragging(const engine::Ray& ray, float maxDistance) {
    if (currentSelectedModel && modelDraggingFlag) currentSelectedModel->IsDragging(ray, maxDistance);
}

// The flag is cleared even without a model, so a later drag cannot carry on from an old press.
void IslandController::OnPlacingVoxelModelEndDrag() {
    if (currentSelectedModel && modelDraggingFlag) currentSelectedModel->EndDrag();
    modelDraggingFlag = false;
}

void IslandController::SetGroundPosition(float height) {
    if (!ground) return;
    ground->transform().SetPosition(engine::Vector3::up() * height);
    ground->SetActive(true);
}

void IslandController::ResetGroundPosition() {
    if (!ground) return;
    ground->transform().SetPosition({0, 0, 0});
    ground->SetActive(false);
}

// ---- buttons ----

void IslandController::SendModelBehaviour(const std::string& action) const {
    // Everything outside ModelCreating is reported as editing, so callers must send the event
    // before they change gameState.
    TGAEvent::TrackIslandModelBehaviourEvent(gameState == GameState::ModelCreating ? "add_model" : "edit_model", action,
                                             IslandIndex());
}

void IslandController::OnPlaceButtonClick() {
    if (gameState == GameState::Free || !currentSelectedModel) return;
    PlacingVoxelModel& m = *currentSelectedModel;
    // A model is only ever claimed where it may stand (a quarter turn can leave it over a
    // locked cell).
    if (!m.AllGroundNodeValidCheck()) {
        engine::Log::Warning("The model cannot be placed here: a cell of its footprint is locked or taken");
        return;
    }
    // Remembered because gameState is back to Free by the time the last event is chosen.
    const GameState before = gameState;
    // Claims the cells while the model is still selected. The behaviour event follows before the
    // state is reset, so a new model is reported as added rather than edited.
    m.OccupyCurrentArea();
    Deselect();
    HideModelPanelWithSwitch();
    SendModelBehaviour("place");
    gameState = GameState::Free;
    if (before == GameState::ModelCreating) TGAEvent::TrackEvent("place_new_model");
}

void IslandController::OnTranslateButtonClick() {
    if (!currentSelectedModel) return;
    // A model restored floating is already lifted: it is only taken into editing.
    if (currentSelectedModel->positionState == 1) currentSelectedModel->ReleaseLastOccupyArea();
    gameState = GameState::ModelEditting;
    ModelEdittingOperationStart();
}

void IslandController::OnRotateButtonClick() {
    // A turn already running blocks another. The panel is also locked until
    // ModelRotateOperationEnd runs as the callback, which then refreshes the buttons for the
    // turned footprint.
    if (!currentSelectedModel || currentSelectedModel->rotateState) return;
    modelOperationPanel.SetModelOperationPanelInteractableState(false);
    currentSelectedModel->StartRotate([this] { ModelRotateOperationEnd(); });
    SendModelBehaviour("rotate");
}

void IslandController::ModelRotateOperationEnd() {
    modelOperationPanel.SetModelOperationPanelInteractableState(true);
    RefreshOperationButtons();
}

// Only the sign of d counts: 5 grows the model by one step, just like 1. A step the model does not
// allow is dropped before any event is sent.
void IslandController::OnZoomInOutButtonClick(int d) {
    if (!currentSelectedModel || d == 0) return;
    PlacingVoxelModel& m = *currentSelectedModel;
    if ((d > 0 && !m.ZoomInEnableStateCheck()) || (d < 0 && !m.ZoomOutEnableStateCheck())) return;
    SendModelBehaviour(d > 0 ? "big" : "small");
    m.ZoomInOut(d > 0 ? 1 : -1);
    modelOperationPanel.SetRotateOperationEnableState(m.RotateEnableStateCheck());
    if (d < 0) {
        // After a step down, growing is enabled without a check, as the model has just had the
        // larger size. Shrinking ends at scaleState 1. The other branch mirrors this: growing is
        // checked and shrinking is enabled.
        modelOperationPanel.SetZoomInOperationEnableState(true);
        modelOperationPanel.SetZoomOutOperationEnableState(m.scaleState > 1);
    } else {
        modelOperationPanel.SetZoomInOperationEnableState(m.ZoomInEnableStateCheck());
        modelOperationPanel.SetZoomOutOperationEnableState(true);
    }
}

// Takes the selected model off the island and makes its template available again. The object is
// destroyed last, because the steps before it still read its state, and the island must drop its
// pointer first.
void IslandController::DiscardSelectedModel() {
    PlacingVoxelModel* m = currentSelectedModel;
    if (!m) return;
    // The cell state is undone in one of two ways: positionState 1 clears it, any other value
    // recovers it.
    if (m->positionState == 1) m->ClearAllGroundNodeState();
    else m->RecoverAllGroundNodeState();
    Deselect();
    // Copied, so the lists and the candidateReturned callback do not depend on the model's own
    // string.
    const std::string name = m->modelName;
    // The island the model belongs to is preferred; the current one is used only when none is
    // recorded.
    if (Island* island = m->belongedIsland ? m->belongedIsland : currentIsland) island->AllPlacingVoxelModelListRemoveItem(m);
    PlacedModelNameListRemoveItem(name);
    ValidTemplateNameListAddItem(name);
    if (candidateReturned) candidateReturned(name);
    engine::DestroyImmediate(&m->gameObject());
}

void IslandController::OnCancelButtonClick() {
    // Cancel depends on the state. It destroys a model being created, sends an edited one back to
    // its last cells but keeps it selected, and in Free merely ends the selection.
    switch (gameState) {
        case GameState::ModelCreating:
            DiscardSelectedModel();
            HideModelPanelWithSwitch();
            gameState = GameState::Free;
            TGAEvent::TrackIslandModelBehaviourEvent("add_model", "esc", IslandIndex());
            break;
        case GameState::ModelEditting:
            modelOperationPanel.InactivateModelOperationPanel();
            if (currentSelectedModel) currentSelectedModel->OccupyLastOccupyArea();
            // Set before the focus call, because without focusCamera the follow-up runs
            // immediately and opens the panel for the free state.
            gameState = GameState::Free;
            if (currentSelectedModel) MainCameraFocusToVoxel(*currentSelectedModel, [this] { ModelFreeOperationStart(); });
            TGAEvent::TrackIslandModelBehaviourEvent("edit_model", "esc", IslandIndex());
            break;
        case GameState::Free:
            TGAEvent::TrackIslandModelBehaviourEvent("edit_model", "esc", IslandIndex());
            ModelFreeOperationEnd();
            break;
    }
}

void IslandController::OnDeleteButtonClick() {
    // A model being created is removed with Cancel instead; deleting works in Free and while
    // editing.
    if (gameState == GameState::ModelCreating || !currentSelectedModel) return;
    DiscardSelectedModel();
    HideModelPanelWithSwitch();
    gameState = GameState::Free;
    TGAEvent::TrackIslandModelBehaviourEvent("edit_model", "delete", IslandIndex());
}

// ---- dialogs ----

IslandBuyChessboardAreaDialog* IslandController::OpenBuyDialog(int sourceType, int price, bool enough) {
    // Both dialogs share isShowDialog, so only one can open at a time. A caller gets nullptr when
    // one is already showing and must be ready for that.
    if (isShowDialog || !currentIsland) return nullptr;
    isShowDialog = true;
    return IslandBuyChessboardAreaDialog::Create(dialogParent, *currentIsland, *this, sourceType, price, enough);
}

IslandResouceNotEnoughDialog* IslandController::OpenResourceNotEnoughDialog(int resourceType) {
    if (isShowDialog) return nullptr;
    isShowDialog = true;
    return IslandResouceNotEnoughDialog::Create(dialogParent, *this, resourceType);
}

}  // namespace kiln
