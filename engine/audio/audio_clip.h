#pragma once
// Sound data: interleaved float samples in [-1, 1] with a channel count and a sample rate, read
// from WAV bytes (PCM 8, 16, 24 or 32 bit, or 32-bit float) or made from samples in code.
// Clips are immutable once made and shared by the sources that play them.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Null, with a log line naming the clip, when the bytes are not a WAV file this reads.
    static std::shared_ptr<const AudioClip> FromWav(std::span<const uint8_t> bytes, std::string name = "");
    static std::shared_ptr<const AudioClip> LoadWav(const std::string& path);
    // `interleaved` holds frames × channels samples. Null for 0 or more than 2 channels or a
    // sample rate outside 1 000 to 384 000.
    static std::shared_ptr<const AudioClip> FromSamples(std::vector<float> interleaved, int channels, int frequency,
                                                        std::string name = "");

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames (samples per channel).
    int samples() const { return int(data_.size() / size_t(channels_)); }
    float length() const { return frequency_ > 0 ? float(samples()) / float(frequency_) : 0.0f; }
    const std::vector<float>& data() const { return data_; }

    // A 16-bit PCM WAV file of the clip.
    std::vector<uint8_t> ToWav() const;

private:
    AudioClip() = default;
    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    std::vector<float> data_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
