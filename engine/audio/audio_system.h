#pragma once
// The runtime's sound output: one mixer, played through an SDL2 audio device when there is one.
// With no device (headless runs, no sound server, or output switched off) it stays silent but
// still moves every voice on by the frame's real time, so sources report playing and their
// time as they would with sound. Reached through Runtime::GetSystem<AudioSystem>().
#include <cstdint>
#include <functional>

#include "engine/audio/audio_mixer.h"
#include "engine/core/system.h"

namespace engine {

class AudioSystem : public System {
public:
    enum class Output {
        Auto,    // a device for windowed programs, silence when the application is headless
        Device,  // always try a device
        Silent,  // never open one
    };
    // Read when a runtime's audio system is made.
    static void SetOutput(Output output);
    static Output output();

    AudioSystem();
    ~AudioSystem() override;

    void OnFrameBegin() override;

    bool hasDevice() const { return device_ != 0; }
    // Output sample rate (the device's, or 48 000 when silent).
    int outputFrequency() const { return frequency_; }
    int activeVoices();

    // Runs `fn` on the mixer with the device thread held off.
    void WithMixer(const std::function<void(AudioMixer&)>& fn);

private:
    static void Callback(void* self, uint8_t* stream, int len);
    void OpenDevice();

    AudioMixer mixer_;
    uint32_t device_ = 0;
    int frequency_ = 48000;
    int channels_ = 2;
    double carry_ = 0;  // fractional output frames not yet advanced while silent
};

}  // namespace engine
