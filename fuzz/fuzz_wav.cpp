// WAV clips on arbitrary bytes: a clip or nothing, never a crash, and a clip holds whole
// frames of its channel count at a positive rate.
#include <span>

#include "engine/audio/audio_clip.h"
#include "fuzz_support.h"

using namespace kiln;
using kiln::fuzz::Check;

KILN_FUZZ_INIT()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::Clear();
    auto clip = engine::AudioClip::FromWav(std::span<const uint8_t>(data, size), "fuzz.wav");
    if (!clip) return 0;
    Check(clip->channels() >= 1 && clip->channels() <= 2 && clip->frequency() > 0);
    Check(clip->data().size() % size_t(clip->channels()) == 0);
    for (float v : clip->data()) Check(v >= -1.0f && v <= 1.0f);
    return 0;
}
