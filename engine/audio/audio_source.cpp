/*
 * Playback state stays in the mixer, and the source keeps just the number of its main voice and
 * the field values it last sent. Play starts the main voice and PlayOneShot adds others under the
 * same instance id, so Stop and volume changes reach them all by owner. Each access goes through
 * WithMixer, which holds off the device thread. Fields edited between frames reach the mixer when
 * LateUpdate calls Sync.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {
namespace {
AudioSystem& Audio() { return Runtime::Current().GetSystem<AudioSystem>(); }
}  // namespace

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on " + std::string(gameObject().name()) + ": cannot play while disabled");
        return;
    }
    AudioSystem& audio = Audio();
    // Muting is volume 0, not a pause, so a muted clip keeps moving and is further on when
    // unmuted.
    float v = mute ? 0.0f : volume;
    audio.WithMixer([&](AudioMixer& m) {
        // Stopping and starting in one WithMixer call lets no buffer be mixed between the two.
        // With a null or empty clip Start returns 0, which leaves the source without a main voice.
        if (voice_) m.Stop(voice_);
        voice_ = m.Start(clip, 1.0f, v, pitch, loop, instanceId(), false);
    });
    syncedVolume_ = v;
    syncedPitch_ = pitch;
    syncedLoop_ = loop;
}

void AudioSource::Stop() {
    // Also reached from OnDisable, so a missing runtime or audio system simply means there is
    // nothing to silence.
    if (!Runtime::HasCurrent()) return;
    AudioSystem* audio = Runtime::Current().FindSystem<AudioSystem>();
    if (!audio) return;
    audio->WithMixer([&](AudioMixer& m) { m.StopOwner(instanceId()); });
    voice_ = 0;
}

void AudioSource::Pause() {
    // Only the main voice pauses; one-shots play on.
    if (voice_) Audio().WithMixer([&](AudioMixer& m) { m.SetPaused(voice_, true); });
}

void AudioSource::UnPause() {
    if (voice_) Audio().WithMixer([&](AudioMixer& m) { m.SetPaused(voice_, false); });
}

void AudioSource::PlayOneShot(AudioClipPtr oneShot, float volumeScale) {
    if (!oneShot) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource on " + std::string(gameObject().name()) + ": cannot play while disabled");
        return;
    }
    float v = mute ? 0.0f : volume;
    // The number is not kept. A one-shot therefore keeps the pitch it started with, while later
    // volume changes still reach it by owner.
    Audio().WithMixer([&](AudioMixer& m) { m.Start(std::move(oneShot), volumeScale, v, pitch, false, instanceId(), true); });
}

bool AudioSource::isPlaying() const {
    if (!Runtime::HasCurrent()) return false;
    AudioSystem* audio = Runtime::Current().FindSystem<AudioSystem>();
    if (!audio) return false;
    bool playing = false;
    audio->WithMixer([&](AudioMixer& m) {
        playing = (voice_ && m.IsActive(voice_) && !m.IsPaused(voice_)) || m.HasOneShots(instanceId());
    });
    return playing;
}

float AudioSource::time() const {
    if (!voice_ || !Runtime::HasCurrent()) return 0.0f;
    AudioSystem* audio = Runtime::Current().FindSystem<AudioSystem>();
    double t = 0;
    if (audio) audio->WithMixer([&](AudioMixer& m) { t = m.Position(voice_); });
    return float(t);
}

void AudioSource::SetTime(float seconds) {
    if (voice_) Audio().WithMixer([&](AudioMixer& m) { m.SetPosition(voice_, seconds); });
}

void AudioSource::OnEnable() {
    // Runs at each enable, so a source with playOnAwake starts its clip over whenever it is
    // enabled again.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// Field changes reach the sounding voices once per frame.
void AudioSource::LateUpdate() { Sync(); }

void AudioSource::Sync() {
    float v = mute ? 0.0f : volume;
    // Unchanged fields return here, which spares the device lock on most frames.
    if (v == syncedVolume_ && pitch == syncedPitch_ && loop == syncedLoop_) return;
    Audio().WithMixer([&](AudioMixer& m) {
        // The one-shots' own gain is separate and survives this: a volumeScale of 0.5 with a
        // volume of 0.8 sounds at 0.4.
        m.SetOwnerVolume(instanceId(), v);
        if (voice_) {
            m.SetPitch(voice_, pitch);
            m.SetLoop(voice_, loop);
        }
    });
    syncedVolume_ = v;
    syncedPitch_ = pitch;
    syncedLoop_ = loop;
}

}  // namespace engine
