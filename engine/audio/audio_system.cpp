/*
 * Sound is driven in one of two ways, chosen by whether device_ is nonzero. With a device, SDL's
 * audio thread calls Callback, which has the mixer render straight into SDL's buffer. Without one,
 * OnFrameBegin moves the voices on by the frame's unscaled time. Code on other threads reaches the
 * mixer through WithMixer, which takes the same device lock that SDL holds during the callback.
 */
#include "engine/audio/audio_system.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

AudioSystem::Output g_output = AudioSystem::Output::Auto;
// Shared by all audio systems in the process, so a later runtime does not repeat the message.
bool g_loggedSilent = false;

void LogSilentOnce(const std::string& why) {
    if (g_loggedSilent) return;
    g_loggedSilent = true;
    Log::Info("Audio: " + why + "; sounds are silent");
}

}  // namespace

void AudioSystem::SetOutput(Output output) { g_output = output; }
AudioSystem::Output AudioSystem::output() { return g_output; }

AudioSystem::AudioSystem() {
    // If opening fails, device_ stays 0 and the system runs silently.
    bool want = g_output == Output::Device || (g_output == Output::Auto && !Application::isHeadless());
    if (want) OpenDevice();
    else LogSilentOnce("no output device in a headless run");
}

AudioSystem::~AudioSystem() {
    if (device_) {
        // Closing comes first because it ends the callbacks, which use mixer_; the members are
        // destroyed only after this body.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void AudioSystem::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        LogSilentOnce(std::string("audio could not start (") + SDL_GetError() + ")");
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioSystem::Callback;
    want.userdata = this;
    // Always float stereo here: SDL converts to whatever the device takes; only the rate may differ.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev == 0) {
        LogSilentOnce(std::string("no output device (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    device_ = dev;
    // The callback reads the rate and channel count, so both are set before the unpause below. SDL
    // opens a device paused, and no callback asks for sound until then.
    frequency_ = have.freq > 0 ? have.freq : 48000;
    channels_ = 2;
    Log::Infof("Audio: {0} at {1} Hz", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "device", frequency_);
    SDL_PauseAudioDevice(device_, 0);
}

void AudioSystem::Callback(void* self, uint8_t* stream, int len) {
    auto* sys = static_cast<AudioSystem*>(self);
    // Bytes to frames: 8192 bytes are 2048 floats, or 1024 stereo frames.
    int frames = len / int(sizeof(float)) / sys->channels_;
    // SDL holds the device lock while the callback runs, so the mixer is ours here.
    sys->mixer_.Mix(reinterpret_cast<float*>(stream), frames, sys->channels_, sys->frequency_);
}

void AudioSystem::OnFrameBegin() {
    if (device_) return;  // the device thread moves the voices on
    // The fraction is carried over so that short frames do not lose time: 0.0101 s at 48000 is
    // 484.8 frames, of which 484 are advanced now and 0.8 is added to the next frame.
    double frames = Time::unscaledDeltaTime() * double(frequency_) + carry_;
    int whole = int(std::floor(frames));
    carry_ = frames - whole;
    if (whole > 0) mixer_.Advance(whole, frequency_);
}

int AudioSystem::activeVoices() {
    int n = 0;
    WithMixer([&](AudioMixer& m) { n = m.activeVoices(); });
    return n;
}

// The callback waits while `fn` runs, so `fn` should be short.
void AudioSystem::WithMixer(const std::function<void(AudioMixer&)>& fn) {
    if (device_) SDL_LockAudioDevice(device_);
    fn(mixer_);
    if (device_) SDL_UnlockAudioDevice(device_);
}

}  // namespace engine
