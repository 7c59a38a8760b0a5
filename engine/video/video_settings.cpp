/*
 * Tests a recording's numbers in turn and reports only the first one out of range.
 */
#include "engine/video/video_settings.h"

#include "engine/core/format.h"

namespace engine {

std::string VideoSettings::Problem() const {
    // These are the sides before rounding; since 8192 is even, an odd side still fits once rounded
    // up (8191 -> 8192).
    if (width < 16 || height < 16 || width > 8192 || height > 8192)
        return Format("video size {0} x {1} is outside 16..8192", width, height);
    if (frameRate < 1 || frameRate > 240) return Format("frame rate {0} is outside 1..240", frameRate);
    if (bitrate < 10000) return Format("bit rate {0} is below 10000 bit/s", bitrate);
    if (keyFrameInterval < 1) return Format("key-frame interval {0} is below one frame", keyFrameInterval);
    return {};
}

}  // namespace engine
