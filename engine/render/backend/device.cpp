// The process-wide GLES 3 context: EGL surfaceless (headless) or an SDL2 window.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <string>

#include "engine/core/log.h"
#include "engine/render/backend/gl.h"
#include "engine/render/graphics_device.h"

namespace engine {
namespace {

// State of the one device of the process. The backend field tells which group of handles below is
// valid; Shutdown clears that group before another device starts.
struct DeviceState {
    GraphicsBackend backend = GraphicsBackend::None;
    // Raised at each start and again at each end, so the first device is 1, its end makes 2 and
    // the next device is 3. GPU names are stored with this number to tell whether their context
    // still runs.
    uint64_t generation = 0;
    // Keeps Ensure from retrying a failed start on every call; calling InitHeadless directly does
    // try again.
    bool headlessFailed = false;
    // Headless.
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
    EGLConfig config = nullptr;
    // Windowed.
    SDL_Window* window = nullptr;
    SDL_GLContext glContext = nullptr;
};

// A function-local static is built on first use, so code running during static initialization can
// reach it too.
DeviceState& D() {
    static DeviceState d;
    return d;
}

// Needs the new context to be current, as the GL calls below act on it.
void AfterContextStart() {
    DeviceState& d = D();
    ++d.generation;
    // Rows of pixels are tightly packed. With GL's default alignment of 4, a row of three RGB
    // pixels (9 bytes) would be taken as 12 and the image would come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Log::Infof("graphics: {0} ({1})", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
               reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

// Works on local handles and fills in the device state only once the context is current. A failure
// after initialization undoes the steps before it, so the state never holds a half-made device.
bool StartHeadless() {
    DeviceState& d = D();
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        Log::Error("graphics: EGL has no eglGetPlatformDisplayEXT; no headless context");
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        Log::Errorf("graphics: the surfaceless EGL platform is not available (EGL error {0})", eglGetError());
        return false;
    }
    // Selects which API eglCreateContext makes a context for, so it has to come before that call.
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        Log::Error("graphics: EGL cannot bind the OpenGL ES API");
        eglTerminate(display);
        return false;
    }
    // A surface type of 0 asks for no kind of surface. Left out, EGL would require window support,
    // which a surfaceless platform need not offer.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    eglChooseConfig(display, configAttribs, &config, 1, &count);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // When no config matches, the context is tried without one, which works where EGL supports
    // contexts that have no config. The same choice is stored in the state for
    // CreateSharedContext.
    EGLContext context = eglCreateContext(display, count > 0 ? config : EGLConfig(nullptr), EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        Log::Errorf("graphics: no GLES 3 context on the surfaceless platform (EGL error {0})", eglGetError());
        eglTerminate(display);
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        Log::Errorf("graphics: the surfaceless context cannot be made current (EGL error {0})", eglGetError());
        eglDestroyContext(display, context);
        eglTerminate(display);
        return false;
    }
    d.display = display;
    d.context = context;
    d.config = count > 0 ? config : EGLConfig(nullptr);
    d.backend = GraphicsBackend::Headless;
    AfterContextStart();
    return true;
}

}  // namespace

// Gives callers some device: a running one of either kind will do, and only when there is none is
// a headless one started.
bool GraphicsDevice::Ensure() {
    DeviceState& d = D();
    if (d.backend != GraphicsBackend::None) return true;
    if (d.headlessFailed) return false;
    return InitHeadless();
}

bool GraphicsDevice::InitHeadless() {
    DeviceState& d = D();
    if (d.backend == GraphicsBackend::Headless) return true;
    // Ends a windowed device if one is running, since the state holds only one device at a time.
    Shutdown();
    if (StartHeadless()) {
        d.headlessFailed = false;
        return true;
    }
    d.headlessFailed = true;
    return false;
}

namespace {
// SDL's video on a real display. When it cannot reach the display it falls back to its
// offscreen driver, whose window nobody sees; that was seen once in a while right after another
// program left the same X server. One more try, then no window.
bool InitDisplayVideo() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) SDL_Delay(200);
        // An outright failure is final; the second attempt is only for a start that ended up on an
        // off-screen driver.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Errorf("graphics: no display for a window ({0})", SDL_GetError());
            return false;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        if (name != "offscreen" && name != "dummy") return true;
        // Closes the video subsystem so that the next attempt chooses a driver afresh.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    Log::Error("graphics: no display for a window (SDL reached none and fell back to drawing off screen)");
    return false;
}
}  // namespace

bool GraphicsDevice::OpenWindow(const std::string& title, int width, int height, bool resizable) {
    DeviceState& d = D();
    // The running device ends before the new one is tried, so a failed open leaves no device at
    // all.
    Shutdown();
    if (!InitDisplayVideo()) return false;
    // SDL reads these attributes while creating the window and the context, so setting them later
    // would not affect either.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!window) {
        Log::Errorf("graphics: the window cannot be opened ({0})", SDL_GetError());
        // Each failure path from here on balances the successful SDL_InitSubSystem, which SDL
        // counts by reference.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Errorf("graphics: no GLES 3 context for the window ({0})", SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(window, context);
    const char* driver = SDL_GetCurrentVideoDriver();
    Log::Infof("graphics: the window is on SDL's {0} video driver", driver ? driver : "(none)");
    d.window = window;
    d.glContext = context;
    d.backend = GraphicsBackend::Windowed;
    AfterContextStart();
    return true;
}

// Releases things in reverse order of creation: the context is unbound, then destroyed, and its
// window or display follows. With no device running it changes nothing, so callers need not check
// first.
void GraphicsDevice::Shutdown() {
    DeviceState& d = D();
    if (d.backend == GraphicsBackend::Headless) {
        eglMakeCurrent(d.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(d.display, d.context);
        eglTerminate(d.display);
        d.display = EGL_NO_DISPLAY;
        d.context = EGL_NO_CONTEXT;
        d.config = nullptr;
    } else if (d.backend == GraphicsBackend::Windowed) {
        SDL_GL_MakeCurrent(d.window, nullptr);
        SDL_GL_DeleteContext(d.glContext);
        SDL_DestroyWindow(d.window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        d.window = nullptr;
        d.glContext = nullptr;
    }
    if (d.backend != GraphicsBackend::None) ++d.generation;  // every GPU name is stale now
    d.backend = GraphicsBackend::None;
}

GraphicsBackend GraphicsDevice::backend() { return D().backend; }
// Reads 0 while no device runs, although the counter itself keeps its value; the delete helpers in
// gl_util.cpp treat 0 as never live.
uint64_t GraphicsDevice::generation() { return D().backend == GraphicsBackend::None ? 0 : D().generation; }

std::string GraphicsDevice::rendererName() {
    if (backend() == GraphicsBackend::None) return "";
    return reinterpret_cast<const char*>(glGetString(GL_RENDERER));
}

std::string GraphicsDevice::versionString() {
    if (backend() == GraphicsBackend::None) return "";
    return reinterpret_cast<const char*>(glGetString(GL_VERSION));
}

// Gives 0 by 0 when there is no window, which includes the headless device.
void GraphicsDevice::DrawableSize(int& width, int& height) {
    width = height = 0;
    if (D().window) SDL_GL_GetDrawableSize(D().window, &width, &height);
}

namespace {
bool gKeepShownFrame = false;
bool gWindowDamaged = false;
}  // namespace

void GraphicsDevice::Present() {
    const bool keep = gKeepShownFrame;
    // Cleared on every Present, so one KeepShownFrame call holds back a single swap and the next
    // Present shows its frame as usual.
    gKeepShownFrame = false;
    if (D().window && !keep) SDL_GL_SwapWindow(D().window);
}

void GraphicsDevice::KeepShownFrame() { gKeepShownFrame = true; }
void GraphicsDevice::MarkWindowDamaged() { gWindowDamaged = true; }

// Reading clears the flag: several damage events between two calls are reported once, and a second
// reader would get false.
bool GraphicsDevice::TakeWindowDamage() {
    const bool damaged = gWindowDamaged;
    gWindowDamaged = false;
    return damaged;
}

void GraphicsDevice::Finish() {
    if (backend() != GraphicsBackend::None) glFinish();
}

void GraphicsDevice::SetSwapInterval(int interval) {
    if (D().window) SDL_GL_SetSwapInterval(interval);
}

namespace gl {

// The new context uses the running one's config and shares its objects, and is stamped with the
// current generation so DestroySharedContext can tell later whether that device still runs.
SharedContext CreateSharedContext() {
    DeviceState& d = D();
    if (d.backend != GraphicsBackend::Headless) return {};
    const EGLint attribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext shared = eglCreateContext(d.display, d.config, d.context, attribs);
    if (shared == EGL_NO_CONTEXT) return {};
    return {d.display, shared, d.generation};
}

// EGL keeps the current context per thread, so this has to be called on the thread that will use
// it. An empty SharedContext gives false.
bool MakeCurrentOnThisThread(const SharedContext& c) {
    return c.context && eglMakeCurrent(EGLDisplay(c.display), EGL_NO_SURFACE, EGL_NO_SURFACE, EGLContext(c.context));
}

void ReleaseFromThisThread(const SharedContext& c) {
    if (c.context) eglMakeCurrent(EGLDisplay(c.display), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

void DestroySharedContext(SharedContext& c) {
    DeviceState& d = D();
    // A context of an ended device went with its display.
    if (c.context && d.backend == GraphicsBackend::Headless && d.generation == c.generation)
        eglDestroyContext(d.display, EGLContext(c.context));
    // Emptied in either case, so destroying the same one again does nothing.
    c = {};
}

}  // namespace gl
}  // namespace engine
