#pragma once
// An off-screen target a camera renders into (colour plus an optional depth buffer), and a
// texture that can be drawn like any other once rendered.
#include <cstdint>

#include "engine/io/image.h"
#include "engine/render/texture.h"

namespace engine {

class RenderTexture : public Texture {
public:
    // depthBits: 0 (none), 16, 24 or 32 (32 is served as the deepest buffer the device has).
    RenderTexture(int width, int height, int depthBits = 24);
    ~RenderTexture() override;

    int depth() const { return depthBits_; }
    // Changes the size; contents are lost.
    void Resize(int width, int height);

    // The colour buffer, top row first; an empty image when no device can be had.
    Image ReadPixels() const;
    // The colour buffer into `out`, which keeps its storage when it already has this size (for
    // a recorder that reads every frame). Bottom row first unless `topRowFirst`, as GL gives it.
    // False (out untouched) when no device can be had.
    bool ReadPixelsInto(Image& out, bool topRowFirst) const;
    // Makes it the draw target of the current device (for the backend), creating it if needed.
    // False when no device can be had.
    bool BindAsTarget() const;

protected:
    void Upload() const override;

private:
    int depthBits_ = 24;
    mutable uint32_t framebuffer_ = 0;
    mutable uint32_t depthBuffer_ = 0;
    mutable bool storageDirty_ = true;
};

}  // namespace engine
