#pragma once
// The island scene's flow around the model side (IslandController): the scene start, building
// an island from its template and its files, switching between the islands, routing the
// gestures' ray casts, the back and view-reset buttons, and the save when the application is
// paused or the scene is left.
//
// Island templates are "Island/Island" + index (islands/island_scene.h registers them).
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/vector.h"

namespace engine {
class Camera;
class GameObject;
struct Ray;
}  // namespace engine

namespace kiln {

class FingerGestureController;
class Island;
class IslandController;
class IslandUIController;

class IslandSceneController : public engine::Component {
public:
    static inline IslandSceneController* Instance = nullptr;
    // How far an island slides when the player switches to its neighbour.
    static constexpr float kSwitchDistance = 50;

    engine::GameObject* gameElement = nullptr;
    IslandController* controller = nullptr;
    FingerGestureController* fingerGestureController = nullptr;
    IslandUIController* ui = nullptr;
    engine::Ref<engine::Camera> mainCamera;

    int unlockIslandNum = 0;
    int selectedIslandIndex = 0;
    Island* candidateIsland = nullptr;
    bool captureShareState = false;
    // Every island is open: nothing is ever being unlocked.
    bool islandUnlockingState = false;
    // A switch is under way.
    bool switchingState = false;
    double enterIslandTime = 0, exitIslandTime = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    Island* LoadIslandModel(int islandIndex, const engine::Vector3& position);
    void SetCurrentIsland(Island& island);
    int GetUnlockedIslandNum();
    void SwitchIsland(int targetIslandIndex);
    bool CheckSwitchIslandEnableState() const;
    Island* currentIsland() const;

    // ---- gestures (screen points, origin bottom-left) ----
    void RayCastDetectTapGestureTarget(engine::Vector2 screen);
    void RayCastDetectLongPressGestureTarget(engine::Vector2 screen);
    void RayCastDetectSingleFingerPanGestureTarget(engine::Vector2 screen);
    void OnPlacingVoxelModelDragging(engine::Vector2 screen);
    void OnPlacingVoxelModelEndDrag();
    // The ground cell under a screen point: (row, column) and whether its area is open; false
    // when the ray meets no cell of the island shown.
    bool GroundCellUnder(engine::Vector2 screen, int& row, int& column, bool& unlocked) const;
    // Where a cell's centre, or the model standing on (or being placed over) a cell, shows on
    // the screen (origin bottom-left); false with the reason when there is none.
    bool CellScreenPoint(int row, int column, engine::Vector2& out, std::string& why) const;
    bool ModelScreenPoint(int row, int column, engine::Vector2& out, std::string& why) const;

    // ---- buttons ----
    void OnBackHomeButtonClick();
    void OnViewportResetButtonClick();
    void SceneSwitchIslandToHome();
    // The paint-more entry: home through the host's 3D home page.
    void SceneSwitchIslandToHome3D();
    double GetUserStayDuration() const { return exitIslandTime - enterIslandTime; }

private:
    engine::Ray RayAt(engine::Vector2 screen) const;
    float RayLength() const;
    engine::Routine SwitchIslandRoutine(int direction);
    void LeaveTo(const char* hostCall, const char* point);
};

}  // namespace kiln
