// The picture decoder on arbitrary bytes: never a crash, a hang or a leak, and a picture it
// accepts is a consistent model (at most 256 pixels a side, cells matching counts and grid).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/log.h"
#include "painting/picture_decoder.h"

using namespace kiln;

namespace {
void Check(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetEchoLevel(static_cast<engine::LogLevel>(int(engine::LogLevel::Error) + 1));  // quiet
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::Clear();
    auto pic = PictureDecoder::Decode(std::span<const uint8_t>(data, size), "fuzz.png");
    if (!pic) return 0;
    Check(pic->width >= 1 && pic->height >= 1);
    Check(pic->width <= PictureDecoder::kMaxPictureSide && pic->height <= PictureDecoder::kMaxPictureSide);
    Check(!pic->usedPallate.empty());
    int64_t counted = 0;
    for (size_t k = 0; k < 256; ++k) counted += pic->colorCountArray[k];
    Check(counted == int64_t(pic->cells.size()));
    Check(pic->colorCountArray[0] == 0);
    for (const PictureCell& c : pic->cells) {
        Check(c.voxel.colorIndex != 0 && c.voxel.z == 0);
        Check(pic->voxels(c.voxel.x, c.voxel.y, 0) == c.voxel.colorIndex);
        Check(pic->ColorNumber(c.voxel.colorIndex) >= 1);
    }
    return 0;
}
