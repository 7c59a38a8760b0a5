#pragma once
// The renderer: an engine System that draws every enabled camera at the render point of each
// frame (cameras with a target texture first, each group in ascending depth), then the screen
// overlay (DrawList2D) over everything. It also renders single cameras on demand (thumbnails,
// video frames) and reads frames back into images.
//
// Headless, the screen is an off-screen framebuffer of Screen::width() x Screen::height();
// windowed, it is the window's back buffer (shown by GraphicsDevice::Present, which the
// program's loop calls after each frame).
#include <memory>
#include <vector>

#include "engine/core/system.h"
#include "engine/io/image.h"
#include "engine/render/draw_list_2d.h"
#include "engine/render/draw_list_3d.h"
#include "engine/render/render_queue.h"

namespace engine {

class Camera;
class Renderer;
class RenderTexture;

class Graphics : public System {
public:
    static constexpr int kOrder = 1000;
    int order() const override { return kOrder; }

    // The renderer of the current runtime (created on first use).
    static Graphics& Get();

    Graphics();
    ~Graphics() override;

    // Draw the frame in OnRender (on by default). With it off, frames are drawn only when
    // asked for (CaptureFrame, Camera::Render, RenderCamera): scene tests that never look at
    // pixels save the drawing time.
    bool renderEveryFrame = true;
    // Consecutive mesh draws with the same material keep the program, material values and
    // render states the first one set (on by default; off only to measure what it saves).
    bool reuseDrawState = true;
    // The overlay joins apart commands of one look into one draw (DrawList2D::Batched; on by
    // default; off only to measure what it saves): every command is then a draw of its own.
    bool batchOverlay = true;

    // An overlay that is the same as the one drawn last keeps its buffers on the GPU and its
    // draws, and an interface whose fingerprint is unchanged keeps its triangles (UiSystem) (on
    // by default; off only to measure what it saves).
    bool reuseUnchangedOverlay = true;

    // A frame in which nothing drawn changed (objects, components, materials, meshes, textures,
    // instances, cameras, the overlay; see engine::scene_epoch) is not drawn again: the screen
    // keeps the frame before, and a window shows it on (nothing is swapped). On by default; off
    // to measure the drawing itself. Needs reuseUnchangedOverlay; frames with billboards or a
    // camera drawing into a texture are always drawn.
    bool keepUnchangedFrames = true;
    // For tests: a kept frame is drawn all the same and compared with the frame it kept; each
    // difference counts in stats().keptFrameMismatches.
    bool verifyKeptFrames = false;

    void OnFrameBegin() override;
    void OnRender() override;

    // Draws the frame now: every enabled camera into its target, then the overlay onto the screen.
    void RenderFrame();
    // Draws the frame now and reads the screen back, top row first. Empty without a device.
    Image CaptureFrame();
    // Reads back what the screen holds now, without drawing (a kept frame stays what it was).
    Image ReadShownFrame();
    // Draws one camera into `target` (null: the camera's targetTexture, else the screen).
    bool RenderCamera(Camera& camera, RenderTexture* target = nullptr);
    // Draws one camera into a new off-screen target of this size and reads it back.
    Image RenderCameraToImage(Camera& camera, int width, int height);

    DrawList2D& overlay() { return overlay_; }
    DrawList3D& billboards() { return billboards_; }
    RenderStats& stats() { return stats_; }

    // Registration, by the components themselves.
    void AddCamera(Camera* c);
    void RemoveCamera(Camera* c);
    void AddRenderer(Renderer* r);
    void RemoveRenderer(Renderer* r);
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<Renderer*>& renderers() const { return renderers_; }

    // The screen's size in pixels as drawn now (windowed: the drawable, else Screen's size).
    static void ScreenSize(int& width, int& height);

private:
    bool BindScreen(int& width, int& height);
    // What decides the look of the next frame drawn in OnRender; equal keys draw equal frames.
    struct FrameKey {
        uint64_t epoch = 0, generation = 0, cameras = 0, renderers = 0;
        int width = 0, height = 0;
        bool overlayEmpty = true;
        bool operator==(const FrameKey&) const = default;
    };
    // The key of the frame about to be drawn, or false when it must be drawn whatever the key.
    bool KeyOfFrame(FrameKey& key);
    bool OverlayUnchanged();
    void DrawCamera(Camera& camera, int targetWidth, int targetHeight);
    void DrawBillboards(const Camera& camera, const struct DrawContext& ctx);
    void DrawOverlay(int width, int height);

    std::vector<Camera*> cameras_;
    std::vector<Renderer*> renderers_;
    DrawList2D overlay_;
    DrawList3D billboards_;
    RenderStats stats_;
    std::unique_ptr<RenderTexture> screen_;
    RenderQueueBuilder queue_;
    struct Overlay;
    std::unique_ptr<Overlay> gpu_;        // the overlay's buffers, kept while it is unchanged
    std::unique_ptr<Overlay> billboardGpu_;
    FrameKey shownKey_;  // of the frame OnRender drew last
    bool shownKeyValid_ = false;
    Image shownImage_;   // that frame, read back (verifyKeptFrames only)
};

}  // namespace engine
