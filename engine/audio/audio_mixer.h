#pragma once
// The voices that are sounding and the sum of them into an output buffer. The mixer itself
// takes no locks: the audio system guards it against the device thread.
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class AudioMixer {
public:
    struct VoiceInfo {
        uint32_t id = 0;
        uint64_t owner = 0;  // the source's instance id
        bool oneShot = false;
    };

    // A new voice from the start of the clip; 0 when there is nothing to play.
    uint32_t Start(AudioClipPtr clip, float gain, float sourceVolume, float pitch, bool loop, uint64_t owner, bool oneShot);
    void Stop(uint32_t id);
    // Stops every voice of an owner (or only its one-shots).
    void StopOwner(uint64_t owner, bool oneShotsOnly = false);
    void SetPaused(uint32_t id, bool paused);
    void SetLoop(uint32_t id, bool loop);
    void SetPitch(uint32_t id, float pitch);
    // The source's volume (0 while muted) for all of its voices.
    void SetOwnerVolume(uint64_t owner, float volume);
    void SetPosition(uint32_t id, double seconds);

    bool IsActive(uint32_t id) const;
    bool IsPaused(uint32_t id) const;
    bool HasOneShots(uint64_t owner) const;
    // Seconds into the clip; 0 for an unknown voice.
    double Position(uint32_t id) const;
    int activeVoices() const { return int(voices_.size()); }

    // Renders `frames` frames of interleaved output (1 or 2 channels) at `rate` and moves every
    // voice on. Output is the clamped sum of the voices times the master volume.
    void Mix(float* out, int frames, int channels, int rate);
    // Moves the voices on as Mix would, without computing samples (silent output).
    void Advance(int frames, int rate);

    float masterVolume = 1.0f;

private:
    struct Voice {
        uint32_t id;
        uint64_t owner;
        AudioClipPtr clip;
        double position;  // in clip frames
        float gain, sourceVolume, pitch;
        bool loop, oneShot, paused;
    };
    Voice* Find(uint32_t id);
    const Voice* Find(uint32_t id) const;
    // Moves a voice on by `frames` output frames; false once it has played out.
    static bool Step(Voice& v, double frames, int rate);
    void RemoveFinished();

    std::vector<Voice> voices_;
    uint32_t nextId_ = 1;
};

}  // namespace engine
