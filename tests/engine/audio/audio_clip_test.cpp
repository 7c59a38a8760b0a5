/*
 * Checks how AudioClip turns WAV bytes into float samples and back, and which input it refuses.
 * WavBuilder appends chunks in the order of the calls, so a test can leave out, repeat or falsify
 * a single part of a file. Refused WAV data shows as a null clip together with a log line, which
 * is why the log is cleared before each such attempt. The size limit is tested on a real temporary
 * file, since it concerns loading by path.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <cstring>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// A WAV file put together by hand, chunk by chunk.
struct WavBuilder {
    std::vector<uint8_t> bytes;
    // Copies exactly four characters without the terminator, so the tag must have at least four.
    void Tag(const char* t) { bytes.insert(bytes.end(), t, t + 4); }
    // WAV numbers are little-endian; shifting the bytes out one by one gives that order on any
    // host.
    void U16(uint16_t v) { bytes.push_back(uint8_t(v)); bytes.push_back(uint8_t(v >> 8)); }
    void U32(uint32_t v) { for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(v >> (8 * i))); }
    // The RIFF size stays 0 in files that are expected to load, so the reader must not depend on
    // it.
    void Header() { Tag("RIFF"); U32(0); Tag("WAVE"); }
    void Fmt(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits) {
        Tag("fmt "); U32(16); U16(format); U16(channels); U32(rate);
        // Bytes per second, then bytes per frame: mono 24-bit at 8000 Hz gives 24000 and 3.
        U32(rate * channels * bits / 8); U16(uint16_t(channels * bits / 8)); U16(bits);
    }
    // A declared size of 0 means the true size; any other value lets the header claim more or less
    // than follows. No padding is added, so this chunk belongs last.
    void Data(const std::vector<uint8_t>& d, uint32_t declared = 0) {
        Tag("data"); U32(declared ? declared : uint32_t(d.size()));
        bytes.insert(bytes.end(), d.begin(), d.end());
    }
    void Chunk(const char* tag, const std::vector<uint8_t>& d) {
        Tag(tag); U32(uint32_t(d.size())); bytes.insert(bytes.end(), d.begin(), d.end());
        if (d.size() & 1) bytes.push_back(0);  // RIFF pads odd chunks
    }
};

TEST(AudioClip, SixteenBitWavRoundTripsThroughTheWriter) {
    std::vector<float> s;
    for (int i = 0; i < 2205; ++i) {
        s.push_back(0.8f * std::sin(i * 0.05f));
        s.push_back(-0.3f * std::cos(i * 0.02f));
    }
    auto clip = AudioClip::FromSamples(s, 2, 22050, "tone");
    ASSERT_TRUE(clip);
    // samples() counts frames and not single values: the 4410 floats are 2205 stereo frames, which
    // at 22050 Hz last 0.1 s.
    EXPECT_EQ(clip->samples(), 2205);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    auto back = AudioClip::FromWav(clip->ToWav(), "tone");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->frequency(), 22050);
    ASSERT_EQ(back->data().size(), s.size());
    // The tolerance is one 16-bit step, as the writer has to round each float to a whole number.
    for (size_t i = 0; i < s.size(); ++i) EXPECT_NEAR(back->data()[i], s[i], 1.0f / 32767.0f) << i;
}

TEST(AudioClip, ReadsEightTwentyFourAndFloatSamplesAndSkipsOtherChunks) {
    struct Case {
        uint16_t format, bits;
        std::vector<uint8_t> data;
        std::vector<float> want;
    };
    float half = 0.5f;
    uint8_t f[4];
    std::memcpy(f, &half, 4);
    // 8-bit samples are unsigned around 128, so 255 becomes 127/128 and 0 becomes -1. The 24-bit
    // ones are signed and little-endian: 0, 0, 0x40 is 4194304, and divided by 8388608 that is
    // 0.5.
    const Case cases[] = {
        {1, 8, {128, 255, 0}, {0.0f, 127.0f / 128.0f, -1.0f}},
        {1, 24, {0, 0, 0x40, 0xff, 0xff, 0xff, 0, 0, 0x80}, {0.5f, -1.0f / 8388608.0f, -1.0f}},
        {3, 32, {f[0], f[1], f[2], f[3]}, {0.5f}},
    };
    for (const Case& c : cases) {
        WavBuilder w;
        w.Header();
        w.Chunk("LIST", {1, 2, 3});  // odd length: padded
        w.Fmt(c.format, 1, 8000, c.bits);
        w.Chunk("fact", {0, 0, 0, 0});
        w.Data(c.data);
        auto clip = AudioClip::FromWav(w.bytes);
        ASSERT_TRUE(clip) << c.bits;
        ASSERT_EQ(clip->data().size(), c.want.size()) << c.bits;
        for (size_t i = 0; i < c.want.size(); ++i) EXPECT_NEAR(clip->data()[i], c.want[i], 1e-6f) << c.bits << " " << i;
    }
}

TEST(AudioClip, DamagedOrForeignBytesGiveNoClipAndALogLine) {
    auto build = [](auto&& edit) {
        WavBuilder w;
        edit(w);
        return w.bytes;
    };
    // The empty file and the one that ends after its first tag make the reader check the length
    // before it looks at the header.
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        {'R', 'I', 'F', 'F'},
        build([](WavBuilder& w) { w.Tag("RIFX"); w.U32(0); w.Tag("WAVE"); }),
        build([](WavBuilder& w) { w.Header(); w.Data({1, 2}); }),                    // no format
        build([](WavBuilder& w) { w.Header(); w.Fmt(1, 1, 8000, 16); }),              // no data
        build([](WavBuilder& w) { w.Header(); w.Fmt(1, 3, 8000, 16); w.Data({0, 0, 0, 0, 0, 0}); }),  // 3 channels
        build([](WavBuilder& w) { w.Header(); w.Fmt(2, 1, 8000, 4); w.Data({0, 0}); }),  // ADPCM
        build([](WavBuilder& w) { w.Header(); w.Fmt(1, 1, 5, 16); w.Data({0, 0}); }),    // absurd rate
        build([](WavBuilder& w) { w.Header(); w.Tag("fmt "); w.U32(0xfffffff0u); w.U16(1); }),  // chunk runs past the end
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        // Cleared in each round, or the line logged for an earlier case would satisfy the check
        // for this one.
        Log::Clear();
        EXPECT_EQ(AudioClip::FromWav(bad[i], "broken"), nullptr) << i;
        EXPECT_TRUE(Log::Contains("AudioClip broken")) << i;
    }
    // A data chunk that claims more than the file holds keeps the whole samples that are there.
    WavBuilder w;
    w.Header();
    w.Fmt(1, 1, 8000, 16);
    // Five bytes stand where 1000 are claimed. 0x4000 is 16384/32768 = 0.5, 0xc000 is -0.5, and
    // the lone 7 is half a sample and is dropped.
    w.Data({0, 0x40, 0, 0xc0, 7}, 1000);
    auto clip = AudioClip::FromWav(w.bytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_FLOAT_EQ(clip->data()[0], 0.5f);
    EXPECT_FLOAT_EQ(clip->data()[1], -0.5f);
}

TEST(AudioClip, AFileFarLargerThanASoundEffectIsNotRead) {
    // The process id keeps test runs going on at the same time from sharing the file.
    const std::string path = "/tmp/kiln-audio-test-" + std::to_string(::getpid()) + ".wav";
    auto clip = AudioClip::FromSamples(std::vector<float>(100, 0.25f), 1, 8000, "tone");
    ASSERT_TRUE(clip);
    const std::vector<uint8_t> wav = clip->ToWav();
    {
        // The stream lives in its own block so that it is flushed and closed before the file is
        // loaded.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    }
    // The file loads at its normal size first, so the refusal further down can only come from its
    // growth. Extending it leaves the valid header in place.
    EXPECT_TRUE(AudioClip::LoadWav(path));
    ASSERT_EQ(::truncate(path.c_str(), off_t(65) << 20), 0);  // 65 MB, nearly all of it a hole
    Log::Clear();
    EXPECT_FALSE(AudioClip::LoadWav(path));
    EXPECT_TRUE(Log::Contains("more than the"));
    std::remove(path.c_str());
}

TEST(AudioClip, SamplesAreClampedAndBadShapesRefused) {
    auto clip = AudioClip::FromSamples({2.0f, -3.0f, NAN}, 1, 44100);
    ASSERT_TRUE(clip);
    // The comparison is exact, and NaN never equals itself, so this also proves that NaN was
    // replaced by 0.
    EXPECT_EQ(clip->data(), (std::vector<float>{1.0f, -1.0f, 0.0f}));
    EXPECT_EQ(AudioClip::FromSamples({0, 0, 0}, 3, 44100), nullptr);
    EXPECT_EQ(AudioClip::FromSamples({0}, 1, 0), nullptr);
    auto odd = AudioClip::FromSamples({0.1f, 0.2f, 0.3f}, 2, 44100);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->samples(), 1) << "a dangling half frame is dropped";
}

}  // namespace
