/*
 * Decides where the player goes when the home scene starts. Each start is counted first, then an
 * unfinished tutorial leads to the main scene, and otherwise the previous scene's name decides
 * between staying idle and checking the daily gift. SceneFlowState carries that name between
 * scenes, so it is written just before each load here.
 */
#include "shell/home_controller.h"

#include <string>

#include "economy/cross_scene_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/singleton.h"
#include "engine/io/player_prefs.h"
#include "host/android_native_code.h"
#include "host/kiln_native_method.h"
#include "host/scene_flow_state.h"
#include "host/scene_names.h"
#include "shell/attendance_rules.h"
#include "shell/tutorial_manager.h"

namespace kiln {

void HomeController::Awake() { engine::RegisterSingleton(this, Instance); }
void HomeController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void HomeController::CountStart() {
    // A missing key reads as 0, so the very first start gives 1 and takes the CountFirstStart
    // branch; later starts count a login day instead.
    const int starts = engine::PlayerPrefs::GetInt(CrossSceneDataManager::kGameStartNumKey, 0) + 1;
    engine::PlayerPrefs::SetInt(CrossSceneDataManager::kGameStartNumKey, starts);
    engine::PlayerPrefs::Save();
    if (starts == 1) AttendanceRules::CountFirstStart();
    else AttendanceRules::CountLoginDay();
}

void HomeController::Start() {
    // Only the registered instance goes on, so a duplicate cannot count the start twice or load a
    // scene.
    if (Instance != this) return;
    CountStart();
    const std::string active = engine::SceneManager::GetActiveScene().name();
    if (!TutorialManager::isTutorialLevelFinished()) {
        if (KilnNativeMethod* native = KilnNativeMethod::Instance) native->isTutorialEnabled = true;
        SceneFlowState::lastSceneName = active;
        engine::SceneManager::LoadScene(std::string(scene_names::kMain));
        return;
    }
    if (KilnNativeMethod* native = KilnNativeMethod::Instance) native->isTutorialEnabled = false;
    // Must be tested before lastSceneName is overwritten below.
    if (SceneFlowState::lastSceneName != scene_names::kLoading) return;
    AttendanceRules::CurrentDayIndex();
    if (!AttendanceRules::CanCollectToday()) {
        AndroidNativeCode::StartHomePage();
        return;
    }
    SceneFlowState::lastSceneName = active;
    engine::SceneManager::LoadScene(std::string(scene_names::kAttendance));
}

void RegisterHomeScene() {
    engine::SceneManager::RegisterScene(std::string(scene_names::kHome), [](engine::Scene&) {
        engine::GameObject::Create("Home")->AddComponent<HomeController>();
    });
}

}  // namespace kiln
