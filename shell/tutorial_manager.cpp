#include "shell/tutorial_manager.h"

#include "engine/core/singleton.h"
#include "engine/io/player_prefs.h"

namespace kiln {

namespace {
bool ReadFlag(std::string_view key) { return engine::PlayerPrefs::GetInt(key, 0) > 0; }
void WriteFlag(std::string_view key, bool value) {
    engine::PlayerPrefs::SetInt(key, value ? 1 : 0);
    engine::PlayerPrefs::Save();
}
}  // namespace

bool TutorialManager::isComplete() { return ReadFlag(kCompleteKey); }
void TutorialManager::SetIsComplete(bool value) { WriteFlag(kCompleteKey, value); }
bool TutorialManager::isTutorialLevelFinished() { return ReadFlag(kTutorialLevelFinishedKey); }
void TutorialManager::SetIsTutorialLevelFinished(bool value) { WriteFlag(kTutorialLevelFinishedKey, value); }
bool TutorialManager::isPropertyTutorFinished() { return ReadFlag(kPropertyTutorFinishedKey); }
void TutorialManager::SetIsPropertyTutorFinished(bool value) { WriteFlag(kPropertyTutorFinishedKey, value); }

void TutorialManager::Awake() {
    if (engine::RegisterSingleton(this, instace)) GestureTutorial::Register(this);
}

void TutorialManager::Start() {
    if (isTutorialLevelFinished()) {
        if (!isComplete()) SetIsComplete(true);
        OpenAllGates();
    }
}

void TutorialManager::OnDestroy() { GestureTutorial::Unregister(this); }

void TutorialManager::OpenAllGates() {
    enableZoom = enableTap = enableRotate = enableSweep = enableMove = true;
}

}  // namespace kiln
