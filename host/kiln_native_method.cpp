/*
 * Turns the host's string messages into scene loads, a stored model record and two settings. The
 * constructor binds each message name to a method, and the handlers that write members go through
 * Target(), so a second receiver still updates the registered one. A handler that records the
 * active scene in SceneFlowState does so before it requests the asynchronous load. Integer
 * arguments are parsed first, and a bad one changes nothing.
 */
#include "host/kiln_native_method.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/singleton.h"
#include "engine/io/player_prefs.h"
#include "host/mir_game_helper.h"
#include "host/scene_flow_state.h"
#include "host/scene_names.h"

namespace kiln {

KilnNativeMethod::KilnNativeMethod() {
    // These strings are what the host sends, so a C++ method can be renamed freely but its message
    // name cannot.
    OnMessage("SetSelectedVoxelInfo", [this](const std::string& a) { SetSelectedVoxelInfo(a); });
    OnMessage("EnableTutorial", [this](const std::string&) { EnableTutorial(); });
    OnMessage("DisableTutorial", [this](const std::string&) { DisableTutorial(); });
    OnMessage("EntryMainScene", [this](const std::string&) { EntryMainScene(); });
    OnMessage("EntrySpinScene", [this](const std::string&) { EntrySpinScene(); });
    OnMessage("EntryIslandScene", [this](const std::string& a) { EntryIslandScene(a); });
    OnMessage("EntryAttendanceScene", [this](const std::string&) { EntryAttendanceScene(); });
    OnMessage("SetVibrationEnabled", [this](const std::string& a) { SetVibrationEnabled(a); });
}

KilnNativeMethod* KilnNativeMethod::Create() {
    return engine::GameObject::Create(std::string(kReceiverName))->AddComponent<KilnNativeMethod>();
}

// Only a stored 1 counts as on: 0 or 2 reads as off.
bool KilnNativeMethod::IsVibrationEnabled() { return engine::PlayerPrefs::GetInt(kVibrateKey, 1) == 1; }

void KilnNativeMethod::Awake() {
    // Only the instance that registers is kept across scene loads.
    if (engine::RegisterSingleton(this, Instance)) engine::DontDestroyOnLoad(&gameObject());
}

// Falls back to this object while nothing is registered, for example when a message method is
// called before Awake.
KilnNativeMethod& KilnNativeMethod::Target() {
    if (Instance && Instance != this) return *Instance;
    return *this;
}

void KilnNativeMethod::SetSelectedVoxelInfo(const std::string& record) {
    if (record.empty()) return;
    std::string error;
    auto parsed = Info::Parse(record, &error);
    if (!parsed) {
        engine::Log::Warning("SetSelectedVoxelInfo: " + error + "; the selected model is unchanged");
        return;
    }
    // The record is replaced in place, so a pointer to itemInfo, such as the one tga_event.cpp
    // takes, then shows the new model.
    Target().itemInfo = std::move(*parsed);
}

void KilnNativeMethod::EnableTutorial() { Target().isTutorialEnabled = true; }
void KilnNativeMethod::DisableTutorial() { Target().isTutorialEnabled = false; }

namespace {
std::string ActiveSceneName() { return engine::SceneManager::GetActiveScene().name(); }
void LoadAsync(std::string_view scene) { engine::SceneManager::LoadSceneAsync(std::string(scene)); }
}  // namespace

void KilnNativeMethod::EntryMainScene() {
    SceneFlowState::lastSceneName = ActiveSceneName();
    LoadAsync(scene_names::kMain);
}

void KilnNativeMethod::EntrySpinScene() { LoadAsync(scene_names::kSpin); }

void KilnNativeMethod::EntryIslandScene(const std::string& sourceType) {
    auto source = ParseHostInt(sourceType);
    if (!source) {
        engine::Log::Warning("EntryIslandScene: the source type is not an integer: '" + sourceType + "'");
        return;
    }
    // Any other integer clears the flag, so "1" cancels a tutorial requested by an earlier "3".
    SceneFlowState::islandTutorialEnableState = *source == 3;
    SceneFlowState::lastSceneName = ActiveSceneName();
    LoadAsync(scene_names::kIsland);
}

void KilnNativeMethod::EntryAttendanceScene() {
    // With Attendance already active there is no reload, and lastSceneName keeps the scene before
    // it instead of becoming Attendance itself.
    if (ActiveSceneName() == scene_names::kAttendance) {
        MirGameHelper::MainSceneCallBack();
        return;
    }
    SceneFlowState::lastSceneName = ActiveSceneName();
    LoadAsync(scene_names::kAttendance);
}

void KilnNativeMethod::SetVibrationEnabled(const std::string& state) {
    auto value = ParseHostInt(state);
    if (!value) {
        engine::Log::Warning("SetVibrationEnabled: the state is not an integer: '" + state + "'");
        return;
    }
    engine::PlayerPrefs::SetInt(kVibrateKey, *value);
    engine::PlayerPrefs::Save();
}

}  // namespace kiln
