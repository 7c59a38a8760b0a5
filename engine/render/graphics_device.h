#pragma once
// The GPU the renderer draws with: one OpenGL ES 3.0 context for the whole process.
//
// Headless (the default): EGL's surfaceless platform (Mesa), no display needed; frames are
// drawn into an off-screen framebuffer. This is what tests, CI and the batch tools use.
// Windowed: an SDL2 window with a GLES 3 context; frames are drawn into the window's back
// buffer and shown by Present().
//
// The first use of any GPU resource starts the headless context unless a window was opened
// before. Switching (Shutdown, then the other kind) is allowed: textures, meshes and shaders
// re-create their GPU side on the new context from the data they keep.
#include <cstdint>
#include <string>

namespace engine {

enum class GraphicsBackend { None, Headless, Windowed };

class GraphicsDevice {
public:
    // Starts the headless context if none is running. False (with a log line, once) when EGL or
    // GLES 3 cannot be had.
    static bool Ensure();
    static bool InitHeadless();
    // Opens a window with a GLES 3 context (closing a running context first). False with a
    // log line when no display or no GLES 3 context can be had.
    static bool OpenWindow(const std::string& title, int width, int height, bool resizable = true);
    // Ends the running context (and closes the window). GPU resources become invalid and are
    // re-created on next use.
    static void Shutdown();

    static GraphicsBackend backend();
    static bool isWindowed() { return backend() == GraphicsBackend::Windowed; }
    // Changes every time a context starts; resources compare it to know their GPU side is stale.
    static uint64_t generation();
    // The renderer's and version strings of the running context ("" without one).
    static std::string rendererName();
    static std::string versionString();

    // Windowed: the drawable size in pixels; headless: 0 x 0.
    static void DrawableSize(int& width, int& height);
    // Windowed: shows the back buffer, unless the renderer kept the frame shown (KeepShownFrame)
    // since the last Present. Headless: nothing.
    static void Present();
    // The frame on the screen stays: the next Present shows nothing new.
    static void KeepShownFrame();
    // The window's contents may have been lost (uncovered, restored): the next frame is drawn.
    static void MarkWindowDamaged();
    // True once after MarkWindowDamaged.
    static bool TakeWindowDamage();
    // Waits until the GPU has finished every command issued so far.
    static void Finish();
    // Synchronous interval for Present (1 = wait for the display, 0 = don't).
    static void SetSwapInterval(int interval);
};

}  // namespace engine
