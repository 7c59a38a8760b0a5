#include "shell/tutorial_manager.h"

#include "engine/core/singleton.h"
#include "engine/io/player_prefs.h"
#include "host/kiln_native_method.h"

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
    // The guided steps that would finish the tutorial level are not built, so a player whom
    // the host sends to a model outside the tutorial counts as past it: otherwise a fresh
    // install would keep a locked palette and unpaid completions for ever. The tutorial model
    // itself (the host's "EnableTutorial") still runs as the tutorial.
    const KilnNativeMethod* native = KilnNativeMethod::Instance;
    if (native && !native->isTutorialEnabled && !isTutorialLevelFinished()) SetIsTutorialLevelFinished(true);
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
