#include "shell/sounds_manager.h"

#include "engine/core/singleton.h"
#include "host/mir_game_helper.h"

namespace kiln {

void SoundsManager::Awake() { engine::RegisterSingleton(this, Instance); }

void SoundsManager::PlayAudioSource(const std::string& source) {
    if (source.empty()) return;
    if (MirGameHelper::IsMuteOn()) return;
    // No audio output exists yet to play the clip on.
}

void SoundsManager::PlayButtonClick() {
    if (Instance) PlayAudioSource(Instance->ButtonClickSFX);
}
void SoundsManager::PlaySwitchColor() {
    if (Instance) PlayAudioSource(Instance->SwitchColorSFX);
}
void SoundsManager::PlayComplete() {
    if (Instance) PlayAudioSource(Instance->CompleteSFX);
}

}  // namespace kiln
