/*
 * Runs the island scene: it loads the stored island, carries out the slide from one island to
 * another, turns screen points into models or cells, and saves before leaving. Start must load an
 * island before gestures have anything to act on, and the island in use is then held in the
 * controller's currentIsland, which the tap and cell methods read. Touches become camera rays that
 * hit either a model or the chessboard plane, and the result goes to the IslandController. A
 * switch runs as a coroutine guarded by switchingState, while pausing and leaving both go through
 * SaveDataOnExitIsland.
 */
#include "islands/island_scene_controller.h"

#include "economy/cross_scene_data_manager.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/io/player_prefs.h"
#include "engine/math/geometry.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "host/android_native_code.h"
#include "host/mir_game_helper.h"
#include "host/scene_flow_state.h"
#include "host/scene_names.h"
#include "host/tga_event.h"
#include "islands/finger_gesture_controller.h"
#include "islands/island.h"
#include "islands/island_camera_rig.h"
#include "islands/island_controller.h"
#include "islands/island_ui_controller.h"
#include "islands/placing_voxel_model.h"

namespace kiln {

// The first controller to awake keeps Instance; OnDestroy clears it only for that same object, so
// destroying a second one leaves the registered one in place.
void IslandSceneController::Awake() {
    if (!Instance) Instance = this;
}

void IslandSceneController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

Island* IslandSceneController::currentIsland() const { return controller ? controller->currentIsland : nullptr; }

// Gestures are turned off for the whole setup and back on once the island is loaded and the
// interface has started, so no touch is handled against a half-built scene.
void IslandSceneController::Start() {
    enterIslandTime = engine::Time::realtimeSinceStartup();
    controller->gameState = GameState::Free;
    if (fingerGestureController) fingerGestureController->SetGestureEnableState(false);
    unlockIslandNum = GetUnlockedIslandNum();
    TGAEvent::SetUserProperty("unlock_island_num", unlockIslandNum);
    controller->GetModelThumbnailFolderPath();
    controller->LoadPlacedModelListData();
    controller->RefreshTemplateNameLists();
    controller->currentSelectedModel = nullptr;
    selectedIslandIndex = engine::PlayerPrefs::GetInt("SelectedIslandIndex", 0);
    // A stored index outside 0 to kTotalIslandNum - 1 falls back to island 0, since the index
    // becomes part of the template name.
    if (selectedIslandIndex < 0 || selectedIslandIndex >= IslandController::kTotalIslandNum) selectedIslandIndex = 0;
    if (Island* island = LoadIslandModel(selectedIslandIndex, {0, 0, 0})) SetCurrentIsland(*island);
    if (ui) ui->SceneStart(selectedIslandIndex);
    MirGameHelper::MainSceneCallBack();
    if (fingerGestureController) fingerGestureController->SetGestureEnableState(true);
    // Placed models mean the player has been here before, so the tutorial flag is cleared; an
    // empty list has the interface prepare the tutorial instead.
    if (!controller->placedModelNameList.empty()) SceneFlowState::islandTutorialEnableState = false;
    else if (ui) ui->TutorialCanvasInit();
}

// Counts every island as unlocked. The call also has a side effect: it passes -1 to
// SetVideoNumNeeded.
int IslandSceneController::GetUnlockedIslandNum() {
    IslandController::SetVideoNumNeeded(-1);
    return IslandController::kTotalIslandNum;
}

// Returns null when the template is missing, so callers must check before using the island. The
// new island doesn't become current here; SetCurrentIsland does that, which lets a switch have two
// islands in the scene at once.
Island* IslandSceneController::LoadIslandModel(int islandIndex, const engine::Vector3& position) {
    engine::GameObject* go =
        engine::Resources::Instantiate("Island/Island" + std::to_string(islandIndex), gameElement ? &gameElement->transform() : nullptr);
    if (!go) {
        engine::Log::Error("There is no island template " + std::to_string(islandIndex));
        return nullptr;
    }
    go->transform().SetPosition(position);
    go->transform().SetRotation(engine::Quaternion::identity());
    Island* island = go->GetComponent<Island>();
    // The index and controller are set before Build and LoadPlacingData, so both can rely on them.
    island->islandIndex = islandIndex;
    island->controller = controller;
    island->Build();
    island->LoadPlacingData();
    return island;
}

// Keeps the three references to the current island in step: the controller's pointer, the selected
// index and the rotation component the gestures drive.
void IslandSceneController::SetCurrentIsland(Island& island) {
    controller->currentIsland = &island;
    selectedIslandIndex = island.islandIndex;
    if (fingerGestureController)
        fingerGestureController->islandRealtimeRotate = engine::Ref<RealtimeRotate>(island.GetComponent<RealtimeRotate>());
}

// A switch is refused during another switch, while a model is being created or edited, or while
// one is selected, because the current island is destroyed at the end of it.
bool IslandSceneController::CheckSwitchIslandEnableState() const {
    return !switchingState && controller->gameState == GameState::Free && !controller->currentSelectedModel;
}

void IslandSceneController::SwitchIsland(int target) {
    if (target < 0 || target >= IslandController::kTotalIslandNum || target == selectedIslandIndex) return;
    if (!CheckSwitchIslandEnableState()) return;
    if (target > 0) TGAEvent::TrackIslandUnlockEvent("S01", target);
    // The sign sets the side the new island comes from. Going from 0 to 1 gives d = 1: the new one
    // starts at (D, 0, -D), D being kSwitchDistance, and the old one leaves towards (-D, 0, D).
    // Going back mirrors both.
    const int d = target > selectedIslandIndex ? 1 : -1;
    candidateIsland = LoadIslandModel(target, engine::Vector3{1, 0, -1} * (kSwitchDistance * float(d)));
    if (!candidateIsland) return;
    // Set only after the load succeeded, so a missing template doesn't block later switches, and
    // before the coroutine starts, so a second request is turned away at once.
    switchingState = true;
    StartCoroutine(SwitchIslandRoutine(d));
}

engine::Routine IslandSceneController::SwitchIslandRoutine(int d) {
    if (ui) ui->SetSwitchMaskActive(true);
    if (fingerGestureController) fingerGestureController->SetEnabled(false);
    if (fingerGestureController && !fingerGestureController->CheckMinViewportState()) {
        fingerGestureController->AdjustMainCameraViewportToMin();
        // Gives the viewport change time to play before the islands start to move.
        co_await engine::WaitForSeconds(0.6f);
    }
    // Null if the load in Start failed; the new island then slides in alone.
    Island* old = currentIsland();
    if (old) {
        // The old island is destroyed further down, so its models and area locks are saved while
        // it still exists.
        old->SavePlacingData();
        old->SaveChessboardAreaLockData();
        engine::Tween::Move(old->transform(), engine::Vector3{1, 0, -1} * (-kSwitchDistance * float(d)), 0.5f)
            .SetEase(engine::Ease::InQuad)
            .SetTarget(old);
    }
    engine::Tween::Move(candidateIsland->transform(), {0, 0, 0}, 0.5f).SetEase(engine::Ease::InQuad).SetTarget(candidateIsland);
    // Longer than the 0.5 second moves, so both have ended before the old island is destroyed.
    co_await engine::WaitForSeconds(0.7f);
    if (old) engine::Destroy(&old->gameObject());
    // Follows the destroy with no wait between, so no other frame sees currentIsland pointing at
    // the old island.
    SetCurrentIsland(*candidateIsland);
    candidateIsland = nullptr;
    if (fingerGestureController) fingerGestureController->SetEnabled(true);
    if (ui) ui->SetSwitchMaskActive(false);
    switchingState = false;
    // SetCurrentIsland has already updated selectedIslandIndex, so this is the new island's index.
    const int index = selectedIslandIndex;
    IslandController::SetIslandNewLogoClicked(index);
    if (index > 0) TGAEvent::TrackIslandUnlockEvent("S02", index);
    IslandController::SetVideoNumNeeded(index);
    // Stored only once the switch is complete; if the app ends midway, the next Start opens the
    // previous island.
    engine::PlayerPrefs::SetInt("SelectedIslandIndex", index);
    engine::PlayerPrefs::Save();
    if (ui) ui->OnIslandSwitched(index);
}

// ---------------------------------------------------------------- gestures

engine::Ray IslandSceneController::RayAt(engine::Vector2 screen) const {
    engine::Camera* cam = mainCamera ? mainCamera.get() : engine::Camera::main();
    // Without a camera the ray points straight down from the origin, so callers get a valid ray in
    // any case.
    if (!cam) return engine::Ray({0, 0, 0}, {0, -1, 0});
    return cam->ScreenPointToRay({screen.x, screen.y, 0});
}

// Limits picking to what the camera can draw, with 1000 units when there is no camera.
float IslandSceneController::RayLength() const {
    engine::Camera* cam = mainCamera ? mainCamera.get() : engine::Camera::main();
    return cam ? cam->farClipPlane : 1000.0f;
}

// Finds the cell under a screen point by meeting the camera ray with the board's plane. row,
// column and unlocked are written only when it returns true.
bool IslandSceneController::GroundCellUnder(engine::Vector2 screen, int& row, int& column, bool& unlocked) const {
    Island* island = currentIsland();
    if (!island) return false;
    const engine::Ray ray = RayAt(screen);
    // The cells lie flat on the chessboard's plane.
    const engine::Vector3 up = island->chessboard->transform().TransformDirection({0, 1, 0});
    const engine::Plane plane(up, island->chessboard->transform().position());
    const std::optional<float> t = plane.Raycast(ray);
    if (!t || *t > RayLength()) return false;
    // The cell index holds the row in x and the column in y.
    const engine::Vector2Int cell = island->GetChessboardSquareIndex(island->GetLocalPositionToChessboard(ray.GetPoint(*t)));
    if (!island->SquareIndexValidCheck(cell.x, cell.y)) return false;
    row = cell.x;
    column = cell.y;
    // Cells per area along each side. With 20 rows in 4 area rows, ar is 5, so row 7 lies in area
    // row 1. The max calls keep the divisors at 1 or more.
    const int ar = island->chessboardRow / std::max(1, island->areaRowNum);
    const int ac = island->chessboardColumn / std::max(1, island->areaColumnNum);
    unlocked = island->AreaLockState(row / std::max(1, ar), column / std::max(1, ac)) == 1;
    return true;
}

// The reverse of GroundCellUnder: gives the screen point of a cell's centre, or false with the
// reason in why.
bool IslandSceneController::CellScreenPoint(int row, int column, engine::Vector2& out, std::string& why) const {
    Island* island = currentIsland();
    engine::Camera* cam = mainCamera ? mainCamera.get() : engine::Camera::main();
    if (!island || !cam) {
        why = "no island is shown";
        return false;
    }
    if (!island->SquareIndexValidCheck(row, column)) {
        why = "the island has no cell " + std::to_string(row) + " " + std::to_string(column);
        return false;
    }
    const engine::Vector3 p = cam->WorldToScreenPoint(island->GetWorldPositionFromChessboard(island->CellLocalCentre(row, column)));
    // A z of 0 or less means the cell is behind the camera, where x and y could still look valid.
    if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x >= float(engine::Screen::width()) || p.y >= float(engine::Screen::height())) {
        why = "the cell " + std::to_string(row) + " " + std::to_string(column) + " is not on the screen";
        return false;
    }
    out = {p.x, p.y};
    return true;
}

bool IslandSceneController::ModelScreenPoint(int row, int column, engine::Vector2& out, std::string& why) const {
    Island* island = currentIsland();
    engine::Camera* cam = mainCamera ? mainCamera.get() : engine::Camera::main();
    if (!island || !cam) {
        why = "no island is shown";
        return false;
    }
    for (PlacingVoxelModel* m : island->allPlacingVoxelModelList) {
        const engine::Vector2Int s = m->currentStartIndex;
        // A model covers sizeZ rows and sizeX columns from its start cell. Start (3, 4) with sizeZ
        // 2 and sizeX 3 covers rows 3 to 4 and columns 4 to 6.
        if (row < s.x || row >= s.x + m->sizeZ || column < s.y || column >= s.y + m->sizeX) continue;
        const engine::Vector3 p = cam->WorldToScreenPoint(m->transform().position());
        out = {p.x, p.y};
        return p.z > 0;
    }
    why = "no model stands on the cell " + std::to_string(row) + " " + std::to_string(column);
    return false;
}

// A model under the finger wins over the ground behind it. Otherwise a locked cell leads to its
// area's unlocking, and an unlocked cell matters only while a model is being created or edited.
void IslandSceneController::RayCastDetectTapGestureTarget(engine::Vector2 screen) {
    Island* island = currentIsland();
    if (!island) return;
    const engine::Ray ray = RayAt(screen);
    if (PlacingVoxelModel* model = IslandController::ModelUnder(ray, RayLength())) {
        controller->OnPlacingVoxelModelSelected(*model);
        return;
    }
    int row = 0, column = 0;
    bool unlocked = false;
    if (!GroundCellUnder(screen, row, column, unlocked)) return;
    if (!unlocked) {
        if (controller->gameState != GameState::Free) return;
        if (fingerGestureController && fingerGestureController->CheckManiCameraViewportFarState())
            fingerGestureController->AdjustMainCameraViewportToSuitable(true, nullptr);
        const int ar = island->chessboardRow / std::max(1, island->areaRowNum);
        const int ac = island->chessboardColumn / std::max(1, island->areaColumnNum);
        // Areas are stored row by row: with 3 area columns, area row 1 and area column 2 give
        // index 5.
        const size_t area = size_t((row / ar) * island->areaColumnNum + column / ac);
        if (area < island->allChessboardAreaArray.size()) {
            island->currentSelectedArea = island->allChessboardAreaArray[area];
            island->TryToUnlockCurrentSelectedChessboardArea(0);
        }
        return;
    }
    if (controller->gameState == GameState::ModelCreating || controller->gameState == GameState::ModelEditting)
        controller->OnGroundCellTapped(row, column);
}

void IslandSceneController::RayCastDetectLongPressGestureTarget(engine::Vector2 screen) {
    const engine::Ray ray = RayAt(screen);
    PlacingVoxelModel* model = IslandController::ModelUnder(ray, RayLength());
    // The controller is told even when nothing was hit, with a null model and a zero position. It
    // decides whether a drag begins, so its flag is read back only afterwards.
    controller->OnModelLongPressStart(model, model ? model->transform().position() : engine::Vector3{});
    if (fingerGestureController) fingerGestureController->SetModelDraggingState(controller->modelDraggingFlag);
}

void IslandSceneController::RayCastDetectSingleFingerPanGestureTarget(engine::Vector2 screen) {
    const engine::Ray ray = RayAt(screen);
    PlacingVoxelModel* model = IslandController::ModelUnder(ray, RayLength());
    controller->OnSingleFingerPanStart(model, model ? model->transform().position() : engine::Vector3{});
    if (fingerGestureController) fingerGestureController->SetModelDraggingState(controller->modelDraggingFlag);
}

void IslandSceneController::OnPlacingVoxelModelDragging(engine::Vector2 screen) {
    controller->OnPlacingVoxelModelDragging(RayAt(screen), RayLength());
}

void IslandSceneController::OnPlacingVoxelModelEndDrag() {
    controller->OnPlacingVoxelModelEndDrag();
    // Refreshed only if a model is still selected once the controller has ended the drag.
    if (controller->currentSelectedModel) controller->RefreshOperationButtons();
}

// ---------------------------------------------------------------- buttons and leaving

void IslandSceneController::OnViewportResetButtonClick() {
    if (!fingerGestureController) return;
    // Works as a toggle: from the minimum viewport to the suitable one, and from any other state
    // to the minimum.
    if (fingerGestureController->CheckMinViewportState()) fingerGestureController->AdjustMainCameraViewportToSuitable(true, nullptr);
    else fingerGestureController->AdjustMainCameraViewportToMin();
}

// Shared exit for both ways home. Data is saved before the scene load is requested, and the active
// scene's name is recorded while this scene is still the active one.
void IslandSceneController::LeaveTo(const char* hostCall, const char* point) {
    exitIslandTime = engine::Time::realtimeSinceStartup();
    controller->SaveDataOnExitIsland();
    // Any text other than "IslandToHome3D" takes the plain home call.
    if (std::string(hostCall) == "IslandToHome3D") AndroidNativeCode::IslandToHome3D();
    else AndroidNativeCode::IslandToHome();
    TGAEvent::TrackOutIslandEvent(point, float(GetUserStayDuration()));
    CrossSceneDataManager::lastSceneName = engine::SceneManager::GetActiveScene().name();
    engine::SceneManager::LoadScene(std::string(scene_names::kHome));
}

void IslandSceneController::OnBackHomeButtonClick() {
    AndroidNativeCode::OnKilnBtnClick("island_btn_back");
    SceneSwitchIslandToHome();
}

void IslandSceneController::SceneSwitchIslandToHome() { LeaveTo("IslandToHome", "out_icon"); }

void IslandSceneController::SceneSwitchIslandToHome3D() { LeaveTo("IslandToHome3D", "add_model"); }

// Saves on going to the background, as the app may be ended there without passing through LeaveTo.
// Resuming does nothing.
void IslandSceneController::OnApplicationPause(bool paused) {
    if (paused && controller) {
        controller->SaveDataOnExitIsland();
        if (ui) ui->AfterSceneSave();
    }
}

}  // namespace kiln
