#include "app/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/graphics_device.h"

namespace kiln::app {

namespace {

void UpdateScreenSize() {
    int w = 0, h = 0;
    engine::GraphicsDevice::DrawableSize(w, h);
    if (w > 0 && h > 0) engine::Screen::SetSize(w, h);
}

engine::Vector2 ToScreen(int x, int y) {
    // SDL reports window points; the drawable may be larger on high-density screens
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    int ww = 1, wh = 1;
    if (window) SDL_GetWindowSize(window, &ww, &wh);
    float sx = float(engine::Screen::width()) / float(std::max(ww, 1));
    float sy = float(engine::Screen::height()) / float(std::max(wh, 1));
    return engine::MouseTouchMapper::WindowToScreen(float(x) * sx, float(y) * sy, engine::Screen::height());
}

}  // namespace

bool OpenGameWindow(const WindowOptions& o) {
    if (!engine::GraphicsDevice::OpenWindow(o.title, o.width, o.height, true)) return false;
    UpdateScreenSize();
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) engine::Screen::SetDpi(ddpi);
    engine::Application::SetHeadless(false);
    return true;
}

int RunWindowLoop(const WindowOptions& o) {
    auto& rt = engine::Runtime::Current();
    auto start = std::chrono::steady_clock::now();
    bool running = true;
    while (running && !engine::Application::quitRequested()) {
        auto frameStart = std::chrono::steady_clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            bool ctrl = (SDL_GetModState() & KMOD_CTRL) != 0;
            switch (e.type) {
                case SDL_QUIT: running = false; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine::Application::SetPaused(true);
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine::Application::SetPaused(false);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP: {
                    engine::MouseButton b = e.button.button == SDL_BUTTON_RIGHT ? engine::MouseButton::Right
                                            : e.button.button == SDL_BUTTON_MIDDLE ? engine::MouseButton::Middle
                                                                                    : engine::MouseButton::Left;
                    auto p = ToScreen(e.button.x, e.button.y);
                    if (e.type == SDL_MOUSEBUTTONDOWN) engine::Input::mouse().ButtonDown(b, p, ctrl);
                    else engine::Input::mouse().ButtonUp(b, p);
                    break;
                }
                case SDL_MOUSEMOTION: engine::Input::mouse().Move(ToScreen(e.motion.x, e.motion.y)); break;
                case SDL_MOUSEWHEEL: {
                    int mx = 0, my = 0;
                    SDL_GetMouseState(&mx, &my);
                    engine::Input::mouse().Wheel(float(e.wheel.y), ToScreen(mx, my));
                    break;
                }
                case SDL_KEYDOWN:
                    if (e.key.keysym.sym == SDLK_ESCAPE) running = false;
                    break;
                default: break;
            }
        }
        if (o.everyFrame) o.everyFrame();
        rt.Frame();
        engine::GraphicsDevice::Present();
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (o.quitAfterSeconds > 0 && elapsed >= o.quitAfterSeconds) running = false;
        int fps = engine::Application::targetFrameRate();
        if (fps > 0) {
            auto budget = std::chrono::duration<double>(1.0 / fps);
            auto spent = std::chrono::steady_clock::now() - frameStart;
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    engine::Application::SetPaused(true);
    return 0;
}

}  // namespace kiln::app
