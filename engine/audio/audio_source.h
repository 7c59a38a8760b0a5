#pragma once
// A component that plays clips: one clip at a time through Play, any number of overlapping
// one-shots through PlayOneShot. Playback follows real time (not the time scale). A disabled or
// destroyed source falls silent.
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    // Plays `clip` from its start (restarting it when it plays already).
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip over whatever plays now, at volume × volumeScale.
    void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);

    // The clip or a one-shot is sounding (a paused clip is not).
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Sync();
    uint32_t voice_ = 0;
    float syncedVolume_ = -1, syncedPitch_ = -1;
    bool syncedLoop_ = false;
};

}  // namespace engine
