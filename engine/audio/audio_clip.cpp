/*
 * Converts between WAV bytes and clips of interleaved float samples in -1..1. LoadWav reads a file
 * and passes it to FromWav, which decodes the samples and passes them to FromSamples, the step
 * that creates the clip, so loaded and generated sounds obey the same limits. Rejected input logs
 * a warning and gives null. ToWav goes the other way and writes 16-bit PCM.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/io/file_util.h"

namespace engine {
namespace {

// Assembled byte by byte, low byte first as WAV stores it, so neither the host's byte order nor
// the pointer's alignment matters.
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void Put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

std::shared_ptr<const AudioClip> Fail(const std::string& name, const char* why) {
    Log::Warningf("AudioClip {0}: {1}", name.empty() ? std::string("(unnamed)") : name, why);
    return nullptr;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::vector<float> interleaved, int channels, int frequency,
                                                        std::string name) {
    if (channels < 1 || channels > 2) return Fail(name, "only mono and stereo clips are supported");
    if (frequency < 1000 || frequency > 384000) return Fail(name, "sample rate out of range");
    // Drops an incomplete last frame: 7 stereo samples become 6. The channel check above must come
    // first, or zero channels would divide by zero here.
    if (interleaved.size() % size_t(channels) != 0) interleaved.resize(interleaved.size() / size_t(channels) * size_t(channels));
    // NaN and infinities become silence, since clamp would let NaN through.
    for (float& s : interleaved) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->data_ = std::move(interleaved);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, std::string name) {
    const uint8_t* b = bytes.data();
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return Fail(name, "not a RIFF WAVE file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= n) {
        const uint8_t* chunk = b + pos;
        // `size` is what the chunk claims, `avail` what the buffer still holds; reads have to
        // respect the second.
        size_t size = U32(chunk + 4);
        size_t body = pos + 8;
        size_t avail = n - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || avail < 16) return Fail(name, "short format chunk");
            format = U16(b + body);
            channels = U16(b + body + 2);
            // A rate of 2^31 or more turns negative here and is refused by the range check in
            // FromSamples.
            rate = int(U32(b + body + 4));
            bits = U16(b + body + 14);
            if (format == 0xFFFE && size >= 26 && avail >= 26) format = U16(b + body + 24);  // extensible: sub-format
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = b + body;
            dataSize = std::min(size, avail);  // a truncated file keeps what is there
            // The walk ends at the samples, so a format chunk has to come before them to be found.
            break;
        }
        if (size > avail) break;
        // Chunks are padded to an even length: a 5-byte body is followed by one filler byte, so
        // the walk moves on by 6.
        pos = body + size + (size & 1);
    }
    if (!format) return Fail(name, "no format chunk");
    if (!data) return Fail(name, "no data chunk");
    if (channels < 1 || channels > 2) return Fail(name, "only mono and stereo clips are supported");
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt) return Fail(name, "unsupported sample format");
    const size_t width = size_t(bits / 8);
    // Rounds down to whole frames: 10 bytes of 16-bit stereo hold 5 samples, of which 4 are used.
    const size_t count = dataSize / width / size_t(channels) * size_t(channels);
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = data + i * width;
        float v;
        if (flt) {
            uint32_t u = U32(p);
            std::memcpy(&v, &u, 4);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, unlike the wider formats.
            v = (float(p[0]) - 128.0f) / 128.0f;
        } else if (bits == 16) {
            v = float(int16_t(U16(p))) / 32768.0f;
        } else if (bits == 24) {
            // The three bytes go into the top of the word so that the shift back down extends the
            // sign: 00 00 80 becomes -8388608, which is -1.0.
            int32_t s = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            v = float(s) / 8388608.0f;
        } else {
            v = float(double(int32_t(U32(p))) / 2147483648.0);
        }
        samples[i] = v;
    }
    return FromSamples(std::move(samples), channels, rate, std::move(name));
}

std::shared_ptr<const AudioClip> AudioClip::LoadWav(const std::string& path) {
    // Sound effects are short: 64 MB is minutes of CD-quality sound.
    auto bytes = ReadAllBytes(path, uint64_t(64) << 20);
    if (!bytes) return nullptr;
    // Without a slash, npos + 1 wraps to 0 and the whole path is used. "sounds/click.wav" gives
    // the name "click".
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos) name.resize(dot);
    return FromWav(*bytes, name);
}

std::vector<uint8_t> AudioClip::ToWav() const {
    const uint32_t dataBytes = uint32_t(data_.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 44 header bytes minus 8 is 36.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, uint16_t(channels_));
    Put32(out, uint32_t(frequency_));
    Put32(out, uint32_t(frequency_ * channels_ * 2));
    Put16(out, uint16_t(channels_ * 2));
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    // Scaling by 32768 mirrors FromWav, so 16-bit samples survive a round trip exactly. Full scale
    // 1.0 would give 32768, one too many for int16_t, and is clamped to 32767.
    for (float s : data_) Put16(out, uint16_t(int16_t(std::clamp(std::lround(s * 32768.0f), -32768L, 32767L))));
    return out;
}

}  // namespace engine
