/*
 * Synthesises the sound effects and plays them through audio sources. Samples holds the notes of
 * each effect, Render mixes them into a buffer, and MakeClip wraps that in a clip and caches it.
 * Awake gives such a clip to a new child source wherever the scene set none. The static play
 * methods reach the sources through Instance and end in PlayAudioSource.
 */
#include "shell/sounds_manager.h"

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "host/mir_game_helper.h"

namespace kiln {

namespace {

constexpr int kRate = 44100;
constexpr float kPi = 3.14159265f;

// A short synthesiser: partials with exponential decay and a soft attack, summed into a buffer.
struct Voice {
    // Start and decay are in seconds, freq in hertz; after each decay the level has fallen to
    // about 37 %. Samples fills these fields by position, so their order must not change.
    float start, freq, decay, gain;
    // Seconds of linear rise. Render divides by it, so it must be above zero.
    float attack = 0.004f;
    float sweep = 0;  // frequency change per second (a chirp)
};

// The buffer has a fixed length, 11025 samples for 0.25 s, and voices are cut off at its end.
std::vector<float> Render(float seconds, const std::vector<Voice>& voices, float noiseGain = 0, float noiseDecay = 0) {
    std::vector<float> out(size_t(seconds * kRate), 0.0f);
    for (const Voice& v : voices) {
        const size_t first = size_t(v.start * kRate);
        float phase = 0;
        for (size_t i = first; i < out.size(); ++i) {
            const float t = float(i - first) / kRate;
            const float env = std::exp(-t / v.decay) * std::min(1.0f, t / v.attack);
            // Ends a voice once it is inaudible. The envelope also starts at zero, so without the
            // test on attack each voice would stop at its first sample.
            if (env < 1e-4f && t > v.attack) break;
            // Adding up the phase step by step keeps the wave continuous while sweep changes the
            // frequency: 440 Hz with a sweep of 900 is at 890 Hz after half a second.
            phase += 2 * kPi * (v.freq + v.sweep * t) / kRate;
            // A touch of the second harmonic makes it rounder than a bare sine.
            out[i] += v.gain * env * (std::sin(phase) + 0.25f * std::sin(2 * phase));
        }
    }
    if (noiseGain > 0) {
        // The fixed seed makes the noise the same on each run.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> n(-1, 1);
        float low = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            const float t = float(i) / kRate;
            // A one-pole low-pass: low moves 35 % of the way to each new random value.
            low += 0.35f * (n(rng) - low);  // a darker noise
            out[i] += noiseGain * std::exp(-t / noiseDecay) * low;
        }
    }
    // A short fade at the end, and a gentle limit.
    const size_t fade = std::min<size_t>(out.size(), kRate / 200);
    // Runs backwards from the last sample, which becomes 0, over 220 samples (5 ms), so the sound
    // does not end in a click.
    for (size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= float(i) / float(fade);
    // Squeezes overlapping voices into the range -1 to 1: a sum of 2.0 becomes about 0.96.
    for (float& s : out) s = std::tanh(s);
    return out;
}

std::vector<float> Samples(SoundsManager::Effect effect) {
    using E = SoundsManager::Effect;
    switch (effect) {
        case E::ButtonClick:  // a soft wooden tick
            return Render(0.09f, {{0, 1250, 0.022f, 0.45f, 0.001f}, {0, 2500, 0.012f, 0.2f, 0.001f}}, 0.15f, 0.006f);
        case E::SwitchColor:  // two quick rising notes
            return Render(0.22f, {{0, 784, 0.06f, 0.35f}, {0.07f, 1175, 0.08f, 0.35f}});
        case E::Complete:  // a bright arpeggio, C E G C with a shimmer
            return Render(1.3f, {{0.00f, 523.3f, 0.35f, 0.30f},
                                 {0.11f, 659.3f, 0.35f, 0.30f},
                                 {0.22f, 784.0f, 0.40f, 0.30f},
                                 {0.33f, 1046.5f, 0.55f, 0.32f},
                                 {0.33f, 2093.0f, 0.30f, 0.08f}});
        case E::Camera:  // a shutter: a click of noise and a low thump
            return Render(0.25f, {{0, 180, 0.04f, 0.3f, 0.001f}, {0.08f, 150, 0.03f, 0.2f, 0.001f}}, 0.6f, 0.03f);
        case E::ComboTitle:  // a rising chirp with a bell on top
            return Render(0.6f, {{0, 440, 0.18f, 0.3f, 0.005f, 900}, {0.12f, 1318.5f, 0.3f, 0.25f}});
    }
    return {};
}

}  // namespace

// The name serves both the clip and the child object made in Awake.
std::string_view SoundsManager::EffectName(Effect effect) {
    switch (effect) {
        case Effect::Camera: return "CameraSFX";
        case Effect::SwitchColor: return "SwitchColorSFX";
        case Effect::Complete: return "CompleteSFX";
        case Effect::ButtonClick: return "ButtonClickSFX";
        case Effect::ComboTitle: return "comboTitleSFX";
    }
    return "";
}

engine::AudioClipPtr SoundsManager::MakeClip(Effect effect) {
    // Indexed by the enum's value, so the size must grow with Effect.
    static std::array<engine::AudioClipPtr, 5> clips;
    auto& slot = clips[size_t(effect)];
    if (!slot) slot = engine::AudioClip::FromSamples(Samples(effect), 1, kRate, std::string(EffectName(effect)));
    return slot;
}

void SoundsManager::Awake() {
    // A manager that fails to register makes no sources.
    if (!engine::RegisterSingleton(this, Instance)) return;
    // Holds pointers to the fields, so the loop can fill in the members themselves.
    const std::pair<engine::Ref<engine::AudioSource>*, Effect> sources[] = {
        {&CameraSFX, Effect::Camera},       {&SwitchColorSFX, Effect::SwitchColor}, {&CompleteSFX, Effect::Complete},
        {&ButtonClickSFX, Effect::ButtonClick}, {&comboTitleSFX, Effect::ComboTitle}};
    for (auto [slot, effect] : sources) {
        // A source set by the scene keeps its own clip.
        if (*slot) continue;
        engine::GameObject* go = engine::GameObject::Create(std::string(EffectName(effect)), &transform());
        engine::AudioSource* source = go->AddComponent<engine::AudioSource>();
        source->clip = MakeClip(effect);
        *slot = source;
    }
}

void SoundsManager::PlayAudioSource(engine::AudioSource* source) {
    if (!source) return;
    // Asked at each play, so a change of the mute setting counts from the next sound; one already
    // playing is not stopped here.
    if (MirGameHelper::IsMuteOn()) return;
    source->Play();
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
