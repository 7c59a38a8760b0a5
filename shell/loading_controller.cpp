/*
 * Sets up the first scene and moves on to the home scene. The scene callback creates the native
 * bridge and the localisation manager before the controller, whose Start runs the registered steps
 * in order and then requests the next scene.
 */
#include "shell/loading_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/singleton.h"
#include "host/kiln_native_method.h"
#include "host/scene_flow_state.h"
#include "host/scene_names.h"
#include "shell/mir_localize_mgr.h"

namespace kiln {

void LoadingController::Awake() {
    // Only the instance that wins registration is kept across scene loads.
    if (engine::RegisterSingleton(this, instance)) engine::DontDestroyOnLoad(&gameObject());
}

void LoadingController::Start() {
    if (instance != this) return;
    for (auto& step : startSteps)
        if (step) step();
    // Recorded before the load because HomeController::Start compares it with the loading scene's
    // name to recognise an application start.
    SceneFlowState::lastSceneName = engine::SceneManager::GetActiveScene().name();
    engine::SceneManager::LoadSceneAsync("Home");
}

void LoadingController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void RegisterShellScenes() {
    engine::SceneManager::RegisterScene("Loading", [](engine::Scene&) {
        KilnNativeMethod::Create();
        MirLocalizeMgr::Create();
        engine::GameObject::Create("LoadingController")->AddComponent<LoadingController>();
    });
    engine::SceneManager::RegisterScene("Home", [](engine::Scene&) { engine::GameObject::Create("Home"); });
}

}  // namespace kiln
