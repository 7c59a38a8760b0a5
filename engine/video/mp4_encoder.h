#pragma once
// An H.264 MP4 writer: RGBA pictures in, a file every player opens out (libx264 through
// libavcodec, yuv420p, no audio, "faststart" so the index comes first).
//
// The bytes go to a hidden temporary file next to the target; Finish renames it over the
// target, so a failed or abandoned recording never leaves a half-written video under the
// target's name. Not thread-safe: one thread drives one encoder (the recorder's encoder
// thread, or a tool). It never writes to the engine's log, so it may run off the main thread:
// failures come back as error().
//
//   Mp4Encoder enc;
//   if (!enc.Open(settings)) Log::Error(enc.error());
//   enc.WriteFrame(image.rgba.data(), image.width * 4);   // frame 0, shown 1 / fps
//   enc.WriteFrame(image.rgba.data(), image.width * 4, 3); // frames 1..3, the same picture
//   enc.Finish();
#include <cstdint>
#include <memory>
#include <string>

#include "engine/video/video_settings.h"

namespace engine {

class Mp4Encoder {
public:
    Mp4Encoder();
    ~Mp4Encoder();  // an encoder still open is abandoned (Abort)
    Mp4Encoder(const Mp4Encoder&) = delete;
    Mp4Encoder& operator=(const Mp4Encoder&) = delete;

    // Creates the temporary file and the encoder. False with error() set when the settings,
    // the folder or the codec fail. settings.path must be set.
    bool Open(const VideoSettings& settings);
    // One picture of settings.width x settings.height RGBA pixels, top row first (alpha is
    // ignored), shown for `repeat` frames. Frame timestamps follow the frame count. A negative
    // stride walks the rows upwards: `rgba` is then the top row of a picture stored bottom row
    // first (as GL reads it back), which is turned the right way up during the conversion.
    bool WriteFrame(const uint8_t* rgba, int strideBytes, int repeat = 1);
    // Drains the encoder, writes the index and renames the file into place.
    bool Finish();
    // Closes and deletes the temporary file.
    void Abort();

    bool isOpen() const;
    // The picture size WriteFrame takes (the settings' size rounded up to even); 0 when closed.
    int width() const;
    int height() const;
    int framesWritten() const { return frames_; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    struct Impl;
    bool Fail(std::string message);
    std::unique_ptr<Impl> impl_;
    std::string error_;
    std::string path_;
    int frames_ = 0;
};

}  // namespace engine
