/*
 * Voices live in one vector: Start appends a voice and hands back its number, and later calls look
 * the voice up by that number or by owner. Mix renders the voices and moves their positions on,
 * while Advance only moves them. Both mark a voice that has played out by clearing its clip
 * pointer, and RemoveFinished erases the marked ones before either returns, so the other methods
 * can use a voice's clip without a null test. A number whose voice has gone is ignored or answered
 * with false or 0, so callers may keep it.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

uint32_t AudioMixer::Start(AudioClipPtr clip, float gain, float sourceVolume, float pitch, bool loop, uint64_t owner,
                           bool oneShot) {
    // Refusing an empty clip here keeps the clip length above 0 for the fmod calls in Step and
    // Mix.
    if (!clip || clip->samples() == 0) return 0;
    uint32_t id = nextId_++;
    // 0 means "no voice" to callers, so the counter skips it when it wraps around.
    if (nextId_ == 0) nextId_ = 1;
    voices_.push_back({id, owner, std::move(clip), 0.0, gain, sourceVolume, pitch, loop, oneShot, false});
    return id;
}

AudioMixer::Voice* AudioMixer::Find(uint32_t id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(uint32_t id) const { return const_cast<AudioMixer*>(this)->Find(id); }

void AudioMixer::Stop(uint32_t id) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }), voices_.end());
}

void AudioMixer::StopOwner(uint64_t owner, bool oneShotsOnly) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.owner == owner && (!oneShotsOnly || v.oneShot); }),
                  voices_.end());
}

void AudioMixer::SetPaused(uint32_t id, bool paused) {
    if (Voice* v = Find(id)) v->paused = paused;
}
void AudioMixer::SetLoop(uint32_t id, bool loop) {
    if (Voice* v = Find(id)) v->loop = loop;
}
void AudioMixer::SetPitch(uint32_t id, float pitch) {
    if (Voice* v = Find(id)) v->pitch = pitch;
}
void AudioMixer::SetOwnerVolume(uint64_t owner, float volume) {
    for (Voice& v : voices_)
        if (v.owner == owner) v.sourceVolume = volume;
}
void AudioMixer::SetPosition(uint32_t id, double seconds) {
    // The end itself is allowed: a voice set there finishes at the next unpaused Mix or Advance,
    // or wraps to the start if it loops. For a 44100 Hz clip, 2 seconds is frame 88200, cut to the
    // clip's length.
    if (Voice* v = Find(id)) v->position = std::clamp(seconds * v->clip->frequency(), 0.0, double(v->clip->samples()));
}

bool AudioMixer::IsActive(uint32_t id) const { return Find(id) != nullptr; }
bool AudioMixer::IsPaused(uint32_t id) const {
    const Voice* v = Find(id);
    return v && v->paused;
}
bool AudioMixer::HasOneShots(uint64_t owner) const {
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.owner == owner && v.oneShot; });
}
double AudioMixer::Position(uint32_t id) const {
    const Voice* v = Find(id);
    return v ? v->position / v->clip->frequency() : 0.0;
}

// Output frames become clip frames by the ratio of the two rates and the pitch: 480 frames at
// 48000 move a 44100 Hz clip on by 441 at pitch 1. A negative pitch counts as 0 and holds the
// position.
bool AudioMixer::Step(Voice& v, double frames, int rate) {
    if (v.paused) return true;
    const double length = double(v.clip->samples());
    v.position += frames * double(v.clip->frequency()) / double(rate) * double(std::max(0.0f, v.pitch));
    if (v.position < length) return true;
    if (!v.loop) return false;
    // The overshoot is kept so that a loop stays in time: position 1030 in a clip of 1000 frames
    // becomes 30.
    v.position = std::fmod(v.position, length);
    return true;
}

void AudioMixer::RemoveFinished() {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip == nullptr; }),
                  voices_.end());
}

void AudioMixer::Mix(float* out, int frames, int channels, int rate) {
    std::fill(out, out + size_t(frames) * size_t(channels), 0.0f);
    for (Voice& v : voices_) {
        if (v.paused) continue;
        const AudioClip& c = *v.clip;
        const float* data = c.data().data();
        const int n = c.samples(), cc = c.channels();
        // Clip frames per output frame: a 24000 Hz clip at an output rate of 48000 steps by 0.5,
        // so every second output frame falls halfway between two clip frames.
        const double step = double(c.frequency()) / double(rate) * double(std::max(0.0f, v.pitch));
        const float g = v.gain * v.sourceVolume;
        double pos = v.position;
        bool ended = false;
        for (int f = 0; f < frames; ++f) {
            if (pos >= n) {
                if (!v.loop) { ended = true; break; }
                // A remainder, not one subtraction, because a step can be longer than a very short
                // clip.
                pos = std::fmod(pos, double(n));
            }
            // Linear interpolation between neighbouring frames (the last frame holds at the end
            // of a one-shot, the first follows the last in a loop).
            int i = int(pos);
            float t = float(pos - i);
            int j = i + 1 < n ? i + 1 : (v.loop ? 0 : i);
            for (int ch = 0; ch < channels; ++ch) {
                // A mono clip feeds every output channel from its single one.
                int src = cc == 1 ? 0 : std::min(ch, cc - 1);
                float a = data[size_t(i) * size_t(cc) + size_t(src)];
                float b = data[size_t(j) * size_t(cc) + size_t(src)];
                float s = a + (b - a) * t;
                if (cc == 2 && channels == 1) {  // stereo clip on a mono output: average
                    float a2 = data[size_t(i) * 2 + 1], b2 = data[size_t(j) * 2 + 1];
                    s = (s + a2 + (b2 - a2) * t) * 0.5f;
                }
                out[size_t(f) * size_t(channels) + size_t(ch)] += s * g;
            }
            pos += step;
        }
        // Testing pos again ends a voice that reaches its end exactly with the buffer, without
        // waiting for the next call. It is only marked here, as erasing would upset the loop over
        // voices_.
        if (ended || (pos >= n && !v.loop)) v.clip = nullptr;  // played out
        else v.position = v.loop ? std::fmod(pos, double(n)) : pos;
    }
    RemoveFinished();
    // The clamp comes after the master volume: two voices at 0.8 sum to 1.6, which gives 0.8 at a
    // master volume of 0.5 but is cut to 1.0 at full volume.
    const float m = masterVolume;
    for (size_t k = 0; k < size_t(frames) * size_t(channels); ++k) out[k] = std::clamp(out[k] * m, -1.0f, 1.0f);
}

void AudioMixer::Advance(int frames, int rate) {
    for (Voice& v : voices_)
        if (!Step(v, double(frames), rate)) v.clip = nullptr;
    RemoveFinished();
}

}  // namespace engine
