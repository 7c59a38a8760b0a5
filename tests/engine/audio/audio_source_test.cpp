/*
 * Checks AudioSource inside a running Runtime, with the AudioSystem and mixer behind it. Without a
 * sound device the voices move by the length of each ticked frame, so most tests set the time by
 * hand; the last one opens a device, which moves them in real time. Changes to a playing source's
 * volume, mute or loop reach its voice when a frame is run, so the tests tick between a change and
 * its check.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

using namespace engine;

namespace {

AudioClipPtr Beep(float seconds, float value = 0.5f, int rate = 8000) {
    return AudioClip::FromSamples(std::vector<float>(size_t(seconds * rate), value), 1, rate, "beep");
}

class AudioSourceTest : public ::testing::Test {
protected:
    // Declared before the runtime, which is given its address: members are built in this order and
    // destroyed in reverse, so the clock outlives its user.
    ManualClock clock;
    Runtime rt{&clock};
    AudioSource* source = nullptr;

    AudioSourceTest() {
        AudioSystem::SetOutput(AudioSystem::Output::Auto);  // headless: silent
        source = GameObject::Create("speaker")->AddComponent<AudioSource>();
        // A frame of zero length gets the first tick over with before a test starts, without any
        // time passing.
        rt.Tick(0.0);
    }
    void Frames(int n, double dt = 0.05) {
        for (int i = 0; i < n; ++i) rt.Tick(dt);
    }
};

TEST_F(AudioSourceTest, HeadlessPlaybackIsSilentButKeepsTimeAndEnds) {
    EXPECT_FALSE(rt.GetSystem<AudioSystem>().hasDevice());
    source->clip = Beep(0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
    Frames(4);
    EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
    // The four frames at scale 0 must still add 4 x 0.05 = 0.2 s to the position.
    Time::SetTimeScale(0.0f);  // sound follows real time, not game time
    Frames(4);
    Time::SetTimeScale(1.0f);
    EXPECT_NEAR(source->time(), 0.4f, 1e-3f);
    EXPECT_TRUE(source->isPlaying());
    // Two more frames bring the position to 0.5 s, the clip's full length; the source then stops
    // and its time returns to 0.
    Frames(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, LoopingPausingRestartingAndStopping) {
    source->clip = Beep(0.2f);
    source->loop = true;
    source->Play();
    Frames(10);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f) << "0.5 s into a 0.2 s loop";
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    Frames(3);
    source->UnPause();
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
    source->Play();
    EXPECT_EQ(source->time(), 0.0f) << "Play restarts";
    source->loop = false;
    // During this frame the voice may still be looping, which is harmless at 0.05 s of a 0.2 s
    // clip. The four frames after it reach 0.25 s, past the end.
    Frames(1);  // the change reaches the voice at the end of this frame
    Frames(4);
    EXPECT_FALSE(source->isPlaying());
    // Looping is turned on again so that only Stop can end the sound.
    source->loop = true;
    source->Play();
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndCountAsPlaying) {
    source->PlayOneShot(Beep(0.1f));
    source->PlayOneShot(Beep(0.3f));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(rt.GetSystem<AudioSystem>().activeVoices(), 2);
    // After 0.15 s the 0.1 s shot is over and the 0.3 s one still runs; four more frames make 0.35
    // s and end that too.
    Frames(3);
    EXPECT_EQ(rt.GetSystem<AudioSystem>().activeVoices(), 1);
    EXPECT_TRUE(source->isPlaying());
    Frames(4);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndMuteReachTheVoiceAndTheMix) {
    source->clip = Beep(1.0f, 0.5f, 48000);
    source->volume = 0.5f;
    source->Play();
    auto sample = [&] {
        float out[2] = {0, 0};
        // Mixes a single frame directly, which also moves the voice on by one. The clip is at 48
        // kHz like the mix and lasts a second, so neither resampling nor its end can change the
        // value.
        rt.GetSystem<AudioSystem>().WithMixer([&](AudioMixer& m) { m.Mix(out, 1, 2, 48000); });
        return out[0];
    };
    // No frame has run since Play, so the voice must have taken the volume when it started: 0.5 x
    // 0.5.
    EXPECT_NEAR(sample(), 0.25f, 1e-6f);
    source->volume = 1.0f;
    Frames(1);
    EXPECT_NEAR(sample(), 0.5f, 1e-6f);
    source->mute = true;
    Frames(1);
    EXPECT_EQ(sample(), 0.0f);
    EXPECT_TRUE(source->isPlaying()) << "muted sources keep playing";
}

TEST_F(AudioSourceTest, DisablingTheObjectSilencesItAndPlayWhileDisabledDoesNothing) {
    source->clip = Beep(1.0f);
    source->Play();
    source->PlayOneShot(Beep(1.0f));
    // Deactivating has to stop the clip and the one-shot alike, hence the count of 0 voices.
    source->gameObject().SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(rt.GetSystem<AudioSystem>().activeVoices(), 0);
    Log::Clear();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Log::Contains("cannot play while disabled"));
    // Play on awake: each activation starts the clip again.
    source->playOnAwake = true;
    source->gameObject().SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    // A destroyed source stops its voices.
    Destroy(&source->gameObject());
    // The voices are counted only after a frame has run, which gives the destruction time to take
    // effect.
    Frames(1);
    EXPECT_EQ(rt.GetSystem<AudioSystem>().activeVoices(), 0);
}

TEST(AudioDevice, ADeviceDrainsTheVoicesInRealTime) {
    // SDL's dummy driver consumes audio like a sound card without making a sound.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioSystem::SetOutput(AudioSystem::Output::Device);
    {
        ManualClock clock;
        Runtime rt(&clock);
        auto* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
        rt.Tick(0.0);
        AudioSystem& audio = rt.GetSystem<AudioSystem>();
        ASSERT_TRUE(audio.hasDevice());
        source->clip = AudioClip::FromSamples(std::vector<float>(4800, 0.1f), 1, 48000);  // 0.1 s
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        // If frames still moved the voice, these 10 s would end the 0.1 s clip at once and the
        // lower time limit below would fail.
        rt.Tick(10.0);  // game frames do not move a device's voices
        auto start = std::chrono::steady_clock::now();
        // The wait ends after five seconds at the latest, so a device that never drains fails the
        // test and does not hang it.
        while (source->isPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto took = std::chrono::steady_clock::now() - start;
        EXPECT_FALSE(source->isPlaying());
        // The limit is half the clip's length, which leaves slack for timing while still ruling
        // out an instant end.
        EXPECT_GE(took, std::chrono::milliseconds(50)) << "played in real time, not at once";
    }
    // The output choice and the environment variable belong to the whole process, so both are put
    // back for the tests that follow, after the runtime is gone.
    AudioSystem::SetOutput(AudioSystem::Output::Auto);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
