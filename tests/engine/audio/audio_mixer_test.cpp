/*
 * Checks AudioMixer without a sound device by pulling frames from it and comparing the samples.
 * Mix both writes output and moves the voices on, while Advance only moves them, so the frame
 * counts passed in are the only clock. Constant clips reduce the expected sums to simple
 * arithmetic, and a ramp lets a sample's value tell its position in the clip.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_mixer.h"

using namespace engine;

namespace {

AudioClipPtr Constant(float value, int frames, int rate = 48000, int channels = 1) {
    return AudioClip::FromSamples(std::vector<float>(size_t(frames * channels), value), channels, rate);
}

// The buffer is interleaved, so it holds frames x channels values; a stereo result has left at
// even and right at odd indexes.
std::vector<float> Mix(AudioMixer& m, int frames, int channels = 2, int rate = 48000) {
    std::vector<float> out(size_t(frames * channels));
    m.Mix(out.data(), frames, channels, rate);
    return out;
}

TEST(AudioMixer, VoicesAddUpWithTheirVolumesAndTheSumIsClamped) {
    AudioMixer m;
    // After the clip come the voice's own volume, the source's volume and the pitch, then looping,
    // the owner's id and whether it is a one-shot.
    m.Start(Constant(0.25f, 100), 1.0f, 1.0f, 1.0f, false, 1, false);
    m.Start(Constant(0.5f, 100), 0.5f, 1.0f, 1.0f, false, 2, true);   // one-shot at half
    m.Start(Constant(0.5f, 100), 1.0f, 0.2f, 1.0f, false, 3, false);  // source volume 0.2
    auto out = Mix(m, 10);
    for (float s : out) EXPECT_NEAR(s, 0.25f + 0.25f + 0.1f, 1e-6f);
    m.Start(Constant(1.0f, 100), 1.0f, 1.0f, 1.0f, false, 4, false);
    out = Mix(m, 10);
    for (float s : out) EXPECT_EQ(s, 1.0f);
    // Clamping the sum of 1.6 before the master volume would give 0.5 here, so the expected 0.8
    // fixes the order of the two steps.
    m.masterVolume = 0.5f;
    out = Mix(m, 1);
    EXPECT_NEAR(out[0], 0.8f, 1e-6f) << "(0.6 + 1.0) x 0.5: master volume on the sum, then the clamp";
}

TEST(AudioMixer, ClipsAtAnotherRateArePlayedOverTheRightNumberOfFrames) {
    AudioMixer m;
    // A ramp at 24 kHz lasts twice as many frames at 48 kHz, with interpolated steps between.
    std::vector<float> ramp;
    for (int i = 0; i < 240; ++i) ramp.push_back(float(i) / 1000.0f);
    uint32_t id = m.Start(AudioClip::FromSamples(ramp, 1, 24000), 1.0f, 1.0f, 1.0f, false, 1, false);
    // 240 samples at half the output rate fill 480 frames; stopping at 479 leaves the voice active
    // with one frame to go.
    auto out = Mix(m, 479, 1);
    EXPECT_NEAR(out[1], 0.0005f, 1e-6f) << "halfway between the first two samples";
    EXPECT_NEAR(out[200], 0.1f, 1e-6f);
    EXPECT_TRUE(m.IsActive(id));
    EXPECT_NEAR(m.Position(id), 479.0 / 48000.0, 1e-9);
    out = Mix(m, 10, 1);
    // Frame 479 falls at sample 239.5, with no next sample to blend towards, so the last value
    // 0.239 is held.
    EXPECT_NEAR(out[0], 0.239f, 1e-6f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_FALSE(m.IsActive(id)) << "played out";
    // Twice the pitch: half as long.
    id = m.Start(AudioClip::FromSamples(ramp, 1, 24000), 1.0f, 1.0f, 2.0f, false, 1, false);
    // At pitch 2 a 24 kHz clip moves one whole sample per 48 kHz frame, so it ends after exactly
    // 240 frames.
    Mix(m, 239, 1);
    EXPECT_TRUE(m.IsActive(id));
    Mix(m, 1, 1);
    EXPECT_FALSE(m.IsActive(id));
}

TEST(AudioMixer, ChannelsMapBetweenMonoAndStereo) {
    AudioMixer m;
    m.Start(AudioClip::FromSamples({0.4f, 0.4f}, 1, 48000), 1, 1, 1, false, 1, false);
    auto out = Mix(m, 1, 2);
    EXPECT_FLOAT_EQ(out[0], 0.4f);
    EXPECT_FLOAT_EQ(out[1], 0.4f);
    AudioMixer s;
    // Two frames, because each of the two Mix calls below uses one up.
    s.Start(AudioClip::FromSamples({0.2f, 0.6f, 0.2f, 0.6f}, 2, 48000), 1, 1, 1, false, 1, false);
    out = Mix(s, 1, 2);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    EXPECT_FLOAT_EQ(out[1], 0.6f);
    out = Mix(s, 1, 1);
    EXPECT_FLOAT_EQ(out[0], 0.4f) << "stereo onto mono averages";
}

TEST(AudioMixer, LoopsWrapPausesHoldAndOwnersStopTogether) {
    AudioMixer m;
    uint32_t loop = m.Start(Constant(0.1f, 100), 1, 1, 1, true, 7, false);
    uint32_t shot = m.Start(Constant(0.1f, 50), 1, 1, 1, false, 7, true);
    m.Advance(1000, 48000);
    EXPECT_TRUE(m.IsActive(loop));
    EXPECT_NEAR(m.Position(loop), 0.0, 1e-9) << "1 000 frames = 10 loops of 100";
    EXPECT_FALSE(m.IsActive(shot));
    EXPECT_FALSE(m.HasOneShots(7));
    m.Advance(30, 48000);
    m.SetPaused(loop, true);
    // A paused voice adds nothing and does not move: it stays at frame 30 although 100 frames are
    // mixed.
    auto out = Mix(m, 100);
    for (float s : out) EXPECT_EQ(s, 0.0f);
    EXPECT_NEAR(m.Position(loop), 30.0 / 48000.0, 1e-9);
    m.SetPaused(loop, false);
    m.Start(Constant(0.1f, 50), 1, 1, 1, false, 7, true);
    m.Start(Constant(0.1f, 50), 1, 1, 1, false, 8, true);
    // Takes the loop and the one-shot of owner 7 together, which leaves only the voice of owner 8.
    m.StopOwner(7);
    EXPECT_EQ(m.activeVoices(), 1);
    EXPECT_TRUE(m.HasOneShots(8));
    // Without a clip no voice is made, and 0 is returned in place of an id.
    EXPECT_EQ(m.Start(nullptr, 1, 1, 1, false, 9, false), 0u);
}

}  // namespace
