#pragma once
// The painting scene's sound effects, as far as the painting scene needs them so far: the
// singleton and the named effects it plays. The engine has no audio output yet, so no effect
// has a source: PlayAudioSource skips a missing source (and then does not ask the host
// whether it is muted). The audio sources join with the audio work.
#include <string>

#include "engine/core/component.h"

namespace kiln {

class SoundsManager : public engine::Component {
public:
    static inline SoundsManager* Instance = nullptr;

    // Audio sources by clip name; empty: no source.
    std::string CameraSFX;
    std::string SwitchColorSFX;
    std::string CompleteSFX;
    std::string ButtonClickSFX;
    std::string comboTitleSFX;

    void Awake() override;

    // Plays the source unless it is missing or the host reports mute ("IsMuteOn").
    static void PlayAudioSource(const std::string& source);
    // The effects by role, through the registered manager (nothing when there is none).
    static void PlayButtonClick();
    static void PlaySwitchColor();
    static void PlayComplete();
};

}  // namespace kiln
