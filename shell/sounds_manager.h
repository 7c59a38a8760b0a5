#pragma once
// The scene's sound effects (the first SoundsManager to wake is `Instance`): the camera
// shutter, the colour switch, the completion, the button click and the combo title. The clips
// are made by the game itself (short synthesised sounds, see MakeClip); a source the scene did
// not set is made when the manager wakes. A source plays unless the host reports mute.
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class AudioSource;
}

namespace kiln {

class SoundsManager : public engine::Component {
public:
    static inline SoundsManager* Instance = nullptr;

    enum class Effect { Camera, SwitchColor, Complete, ButtonClick, ComboTitle };

    engine::Ref<engine::AudioSource> CameraSFX;
    engine::Ref<engine::AudioSource> SwitchColorSFX;
    engine::Ref<engine::AudioSource> CompleteSFX;
    engine::Ref<engine::AudioSource> ButtonClickSFX;
    engine::Ref<engine::AudioSource> comboTitleSFX;

    // Makes the missing sources, each on a child object named after it.
    void Awake() override;

    // Plays the source unless it is missing or the host reports mute ("IsMuteOn"); a missing
    // source does not ask the host.
    static void PlayAudioSource(engine::AudioSource* source);
    // The effects by role, through the registered manager (nothing when there is none).
    static void PlayButtonClick();
    static void PlaySwitchColor();
    static void PlayComplete();

    // The game's own clip of an effect (mono, 44.1 kHz, made once).
    static engine::AudioClipPtr MakeClip(Effect effect);
    static std::string_view EffectName(Effect effect);
};

}  // namespace kiln
