#pragma once
// What a recording is made of: picture size, frame rate, bit rate, key-frame spacing and the file.
#include <string>

namespace engine {

struct VideoSettings {
    int width = 480;
    int height = 854;
    int frameRate = 30;             // frames per second of game time
    int bitrate = 5909760;          // bits per second (average)
    int keyFrameInterval = 90;      // frames from one key frame to the next (3 s at 30 fps)
    std::string path;               // the MP4 to write; empty: a new file in the temporary cache folder

    // H.264 in 4:2:0 needs even sides: odd ones are rounded up (853 -> 854).
    int encodedWidth() const { return width + (width & 1); }
    int encodedHeight() const { return height + (height & 1); }
    // An empty text when the numbers can be encoded, else what is wrong.
    std::string Problem() const;
};

}  // namespace engine
