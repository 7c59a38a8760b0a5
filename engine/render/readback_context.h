#pragma once
// Reads pictures the renderer drew back to memory on another thread, so that the thread that
// draws goes on to the next picture while the GPU finishes this one (a recorder's frames).
//
// The reading thread has its own context sharing the renderer's objects (headless only). The
// drawing thread marks each drawn target with a fence; the reading thread waits for the fence
// and reads the target's colour. The target must not be drawn into again until it was read.
//
//   auto reader = ReadbackContext::Create();           // drawing thread; null: read there
//   DrawnPicture p = ReadbackContext::MarkDrawn(target);
//   ... on the reading thread:
//   reader->Acquire();
//   reader->Read(p, image);                            // bottom row first, as GL gives it
//   reader->Release();
//   ... back on the drawing thread, after the reading thread is done: reader.reset();
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/io/image.h"

namespace engine {

class RenderTexture;

// A target drawn and marked, not yet read.
struct DrawnPicture {
    void* fence = nullptr;  // null: nothing to wait for or read
    uint32_t texture = 0;
    int width = 0;
    int height = 0;
};

class ReadbackContext {
public:
    // Drawing thread, with the device running. Null when no shared context can be had
    // (windowed, or the driver refuses).
    static std::unique_ptr<ReadbackContext> Create();
    // Drawing thread, once no thread has the context current.
    ~ReadbackContext();
    ReadbackContext(const ReadbackContext&) = delete;
    ReadbackContext& operator=(const ReadbackContext&) = delete;

    // Drawing thread, right after drawing into `target`: the fence the reading thread waits
    // for (the drawing is sent on to the GPU). Empty when the target has no GPU side.
    static DrawnPicture MarkDrawn(const RenderTexture& target);
    // Forgets a picture that will not be read (the thread calling it has a context current).
    static void Drop(DrawnPicture& picture);

    // Reading thread: makes the context current there; false when it cannot be.
    bool Acquire();
    void Release();
    // Reading thread: waits for the drawing and reads it into `out` (resized to the picture,
    // keeping its storage when the size is the same), bottom row first. The picture's fence is
    // used up either way. False when the wait or the read failed.
    bool Read(DrawnPicture& picture, Image& out);

private:
    ReadbackContext() = default;
    struct Handles;
    std::unique_ptr<Handles> handles_;
    // The reading context's own framebuffers (they are not shared), by texture.
    std::vector<std::pair<uint32_t, uint32_t>> framebuffers_;
};

}  // namespace engine
