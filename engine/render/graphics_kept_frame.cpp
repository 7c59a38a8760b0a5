// Keeping a frame in which nothing drawn changed (Graphics::keepUnchangedFrames).
#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/scene_epoch.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_device.h"
#include "engine/render/renderer.h"

namespace engine {

namespace {

// Decides once per frame whether drawing can be skipped. OnRender asks KeyOfFrame for a key built
// from the scene epoch, device generation, screen size and two hashes, then compares it with
// shownKey_. Equal keys keep the shown frame; otherwise the frame is drawn and its key stored for
// the next comparison.
struct Hash {
    uint64_t value = 1469598103934665603ull;
    void Add(const void* bytes, size_t size) {
        const auto* b = static_cast<const uint8_t*>(bytes);
        for (size_t i = 0; i < size; ++i) value = (value ^ b[i]) * 1099511628211ull;
    }
    template <typename T>
    void Add(const T& v) {
        Add(&v, sizeof(v));
    }
    // A whole word at once (the renderers' list is long: a picture has one per cell).
    void AddWord(uint64_t word) { value = (value ^ word) * 1099511628211ull; }
};

// The camera's plain fields (its transform is in the scene epoch).
void HashCamera(Hash& h, const Camera& c) {
    h.Add(&c);
    h.Add(c.isActiveAndEnabled());
    h.Add(c.orthographic);
    h.Add(c.orthographicSize);
    h.Add(c.fieldOfView);
    h.Add(c.nearClipPlane);
    h.Add(c.farClipPlane);
    h.Add(c.rect);
    h.Add(c.clearFlags);
    h.Add(c.backgroundColor);
    h.Add(c.cullingMask);
    h.Add(c.depth);
}

}  // namespace

bool Graphics::KeyOfFrame(FrameKey& key) {
    if (!reuseUnchangedOverlay || !billboards_.empty()) return false;
    // Taking the damage clears it, so one report forces one drawn frame.
    if (GraphicsDevice::TakeWindowDamage()) return false;
    Hash cameras;
    for (const Camera* c : cameras_) {
        if (c->targetTexture && c->isActiveAndEnabled()) return false;  // it draws into a texture
        HashCamera(cameras, *c);
    }
    Hash renderers;
    for (const Renderer* r : renderers_) {
        // The address makes an added, removed or reordered renderer change the hash even when the
        // look keys are equal.
        renderers.AddWord(uint64_t(reinterpret_cast<uintptr_t>(r)));
        renderers.AddWord(r->LookKey());
    }
    key.epoch = scene_epoch::Value();
    key.generation = GraphicsDevice::generation();
    key.cameras = cameras.value;
    key.renderers = renderers.value;
    ScreenSize(key.width, key.height);
    // Kept in the key because an overlay that has just become empty skips the comparison below,
    // yet must be redrawn.
    key.overlayEmpty = overlay_.empty();
    if (!key.overlayEmpty && !OverlayUnchanged()) return false;
    return true;
}

void Graphics::OnRender() {
    if (!renderEveryFrame) return;
    FrameKey key;
    const bool comparable = keepUnchangedFrames && KeyOfFrame(key);
    if (comparable && shownKeyValid_ && key == shownKey_) {
        stats_.framesKept += 1;
        if (verifyKeptFrames) {
            RenderFrame();
            if (ReadShownFrame().rgba != shownImage_.rgba) stats_.keptFrameMismatches += 1;
        }
        GraphicsDevice::KeepShownFrame();
        return;
    }
    RenderFrame();
    stats_.framesDrawn += 1;
    shownKey_ = key;
    // A key left half filled by an early false is stored too, but this flag keeps it from ever
    // matching, so the next frame is drawn.
    shownKeyValid_ = comparable;
    if (verifyKeptFrames && comparable) shownImage_ = ReadShownFrame();
}

}  // namespace engine
