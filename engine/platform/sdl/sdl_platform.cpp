/*
 * Connects SDL to the engine: it opens the window through GraphicsDevice, then turns polled SDL
 * events into touches, mouse input, key presses, pauses and resizes. PumpEvents drains the queue
 * through HandleEvent, whose false return travels back to the loop as a request to close. Mouse
 * and finger positions are converted to screen pixels with the origin at the bottom before Input
 * sees them. Real fingers get engine ids from fingers_, which has to be emptied whenever their
 * lifting could be missed.
 */
#include "engine/platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/desktop_folders.h"
#include "engine/render/graphics_device.h"

namespace engine {

SdlPlatform::SdlPlatform() = default;

SdlPlatform::~SdlPlatform() {
    // GraphicsDevice::Shutdown ends whichever device is running, a headless one included, so it is
    // called only if this platform opened the window.
    if (open_) CloseWindow();
}

bool SdlPlatform::OpenWindow(const WindowSettings& s) {
    // A mouse is not a finger here (the mouse mapping makes its own stand-in fingers).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Has to come first: without a window the swap interval call does nothing and the drawable
    // size reads as 0 by 0.
    if (!GraphicsDevice::OpenWindow(s.title, s.width, s.height, s.resizable)) return false;
    open_ = true;
    GraphicsDevice::SetSwapInterval(1);
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    int w = 0, h = 0;
    GraphicsDevice::DrawableSize(w, h);
    float ddpi = 0;
    // An unknown density is passed on as 0.
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0) ddpi = 0;
    Application::SetHeadless(false);
    WindowOpened(w, h, ddpi);
    return true;
}

void SdlPlatform::CloseWindow() {
    fingers_.Clear();
    GraphicsDevice::Shutdown();
    open_ = false;
}

bool SdlPlatform::PumpEvents() {
    bool running = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A close request does not stop the draining: the events queued behind it are still
        // handled, and their dropped names still freed.
        if (!HandleEvent(e)) running = false;
        // SDL allocates the dropped name for the receiver, so it is freed here, after HandleEvent
        // has used it.
        if (e.type == SDL_DROPFILE || e.type == SDL_DROPTEXT) SDL_free(e.drop.file);
    }
    return running;
}

void SdlPlatform::Present() { GraphicsDevice::Present(); }

void SdlPlatform::WaitSeconds(double seconds) {
    // Rounds to the nearest millisecond: 0.0067 s becomes 7.2 and is cut to 7, while a wait under
    // half a millisecond becomes a delay of 0.
    if (seconds > 0) SDL_Delay(Uint32(seconds * 1000.0 + 0.5));
}

double SdlPlatform::NowSeconds() {
    // The counter starts at an arbitrary point, so only differences between two readings mean
    // anything.
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

FolderRoots SdlPlatform::DataFolderRoots() {
    return DesktopFolderRoots();
}

bool SdlPlatform::SetClipboardText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) == 0) return true;
    Log::Warningf("platform: the clipboard cannot be written ({0})", SDL_GetError());
    return false;
}

std::string SdlPlatform::ClipboardText() {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL hands over ownership of the text; it is copied into out first, and SDL_free accepts
    // null.
    SDL_free(text);
    return out;
}

bool SdlPlatform::OpenLink(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warningf("platform: {0} cannot be opened ({1})", url, SDL_GetError());
    return false;
}

// Ends each tracked finger as Canceled at the place Input last knew it, or at the latest
// finger-down position if Input has no such touch. The ids are dropped only after the loop has
// used them.
void SdlPlatform::CancelFingers() {
    for (int id : fingers_.Ids()) {
        const Touch* t = Input::FindTouch(id);
        Input::InjectTouch(id, TouchPhase::Canceled, t ? t->position : lastFingerPosition_);
    }
    fingers_.Clear();
}

Vector2 SdlPlatform::WindowPointToScreen(int x, int y) const {
    // SDL reports window points; the drawable may be larger on high-density screens
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    float sx = 1, sy = 1;
    if (window) {
        int ww = 1, wh = 1;
        // With an 800-point window and a 1600-pixel drawable sx is 2, so x = 100 becomes pixel
        // 200. The max with 1 keeps a zero-sized window from dividing by zero.
        SDL_GetWindowSize(window, &ww, &wh);
        sx = float(Screen::width()) / float(std::max(ww, 1));
        sy = float(Screen::height()) / float(std::max(wh, 1));
    }
    return MouseTouchMapper::WindowToScreen(float(x) * sx, float(y) * sy, Screen::height());
}

// Flips y as well: a finger a quarter of the way down a 1000-pixel screen lands at y = 750.
Vector2 SdlPlatform::FingerToScreen(float x, float y) {
    // fingers come as fractions of the window, from its top-left corner
    return {x * float(Screen::width()), (1.0f - y) * float(Screen::height())};
}

bool SdlPlatform::HandleEvent(const SDL_Event& e) {
    const bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            // The window's contents may need drawing again, so a flag is left for whoever calls
            // TakeWindowDamage.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_RESTORED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN)
                GraphicsDevice::MarkWindowDamaged();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int w = 0, h = 0;
                // Asks for the size in pixels, because the event itself carries window points.
                GraphicsDevice::DrawableSize(w, h);
                SurfaceResized(w, h);
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // no button or finger is seen lifting once the focus is gone: lift them now
                Input::mouse().CancelAll();
                CancelFingers();
                Pause(true);
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Pause(false);
            return true;
        case SDL_APP_WILLENTERBACKGROUND: Pause(true); return true;
        case SDL_APP_DIDENTERFOREGROUND: Pause(false); return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // made from a finger
            // A button that is neither right nor middle counts as left, extra side buttons
            // included.
            MouseButton b = e.button.button == SDL_BUTTON_RIGHT    ? MouseButton::Right
                            : e.button.button == SDL_BUTTON_MIDDLE ? MouseButton::Middle
                                                                   : MouseButton::Left;
            Vector2 p = WindowPointToScreen(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) Input::mouse().ButtonDown(b, p, ctrl);
            else Input::mouse().ButtonUp(b, p);
            return true;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::mouse().Move(WindowPointToScreen(e.motion.x, e.motion.y));
            return true;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            int mx = 0, my = 0;
            // The pointer's position is asked for separately and used as the place of the scroll.
            SDL_GetMouseState(&mx, &my);
            float steps = float(e.wheel.y);
            // A flipped direction means the system has inverted the sign, which is undone here.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            const Vector2 at = WindowPointToScreen(mx, my);
            // The onWheel hook goes first; returning true uses the wheel up and the mouse mapping
            // never sees it.
            if (onWheel && onWheel(steps, at)) return true;
            Input::mouse().Wheel(steps, at);
            return true;
        }
        case SDL_FINGERDOWN: {
            int id = fingers_.Down(e.tfinger.touchId, e.tfinger.fingerId);
            lastFingerPosition_ = FingerToScreen(e.tfinger.x, e.tfinger.y);
            // A negative id means the finger is not tracked, so no touch is begun for it.
            if (id >= 0) Input::InjectTouch(id, TouchPhase::Began, lastFingerPosition_);
            return true;
        }
        case SDL_FINGERMOTION: {
            int id = fingers_.Find(e.tfinger.touchId, e.tfinger.fingerId);
            if (id >= 0) Input::InjectTouch(id, TouchPhase::Moved, FingerToScreen(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_FINGERUP: {
            int id = fingers_.Up(e.tfinger.touchId, e.tfinger.fingerId);
            if (id >= 0) Input::InjectTouch(id, TouchPhase::Ended, FingerToScreen(e.tfinger.x, e.tfinger.y));
            return true;
        }
        case SDL_KEYDOWN:
            // The result of KeyPressed is returned as it is, so a key answered with false closes
            // the program just as SDL_QUIT does.
            if (e.key.keysym.sym == SDLK_ESCAPE) return KeyPressed(Key::Escape);
            if (e.key.keysym.sym == SDLK_AC_BACK) return KeyPressed(Key::Back);
            return true;
        case SDL_DROPFILE:
            // The name lives only until this event has been handled, since PumpEvents frees it
            // right afterwards.
            if (e.drop.file) FileDropped(e.drop.file);
            return true;
        default: return true;
    }
}

}  // namespace engine
