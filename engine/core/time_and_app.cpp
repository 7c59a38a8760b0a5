/*
 * Answers static clock, application and screen calls from the single RuntimeState behind State(),
 * keeping no data of its own. Most setters just store a value for later reads; the pause setter
 * also calls into components.
 */
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime_state.h"
#include "engine/core/time.h"

namespace engine {

namespace {
TimeState& T() { return State().time; }
AppState& A() { return State().app; }
}  // namespace

float Time::time() { return float(T().inFixed ? T().fixedTime : T().time); }
float Time::deltaTime() { return float(T().inFixed ? T().fixedDeltaTime : T().deltaTime); }
float Time::unscaledTime() { return float(T().unscaledTime); }
float Time::unscaledDeltaTime() { return float(T().unscaledDeltaTime); }
float Time::fixedTime() { return float(T().fixedTime); }
float Time::fixedDeltaTime() { return float(T().fixedDeltaTime); }
// Zero, negative or NaN input keeps the previous step: after 0.02, passing 0 leaves 0.02.
void Time::SetFixedDeltaTime(float s) { T().fixedDeltaTime = s > 0 ? s : T().fixedDeltaTime; }
float Time::timeScale() { return float(T().timeScale); }
// Negative scales become 0, so -1 stops game time instead of reversing it.
void Time::SetTimeScale(float s) { T().timeScale = s < 0 ? 0 : s; }
// Reads the clock on every call, so two calls within one frame can differ.
float Time::realtimeSinceStartup() { return float(State().clock->Now() - T().realStart); }
int Time::frameCount() { return T().frameCount; }
float Time::maximumDeltaTime() { return float(T().maximumDeltaTime); }
void Time::SetMaximumDeltaTime(float s) { T().maximumDeltaTime = s > 0 ? s : T().maximumDeltaTime; }

int Application::targetFrameRate() { return A().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { A().targetFrameRate = fps; }
bool Application::isPaused() { return A().paused; }
bool Application::isFocused() { return A().focused; }

void Application::SetPaused(bool paused) {
    RuntimeState& st = State();
    if (st.app.paused == paused) return;
    // Stored before the hooks run, so isPaused() already gives the new value inside them.
    st.app.paused = paused;
    // Iterates over a copy, since a hook may change the list; components added meanwhile are not
    // told.
    std::vector<Ref<Component>> comps(st.lists[3].begin(), st.lists[3].end());
    for (auto& r : comps)
        if (Component* c = r.get()) c->OnApplicationPause(paused);
}

// Only raises a flag, so the caller carries on running.
void Application::Quit() { A().quit = true; }
bool Application::quitRequested() { return A().quit; }
std::string Application::systemLanguage() { return A().language; }
void Application::SetSystemLanguage(std::string language) { A().language = std::move(language); }
bool Application::isHeadless() { return A().headless; }
void Application::SetHeadless(bool headless) { A().headless = headless; }

int Screen::width() { return A().screenWidth; }
int Screen::height() { return A().screenHeight; }
float Screen::dpi() { return A().dpi; }
// Notifies nobody; code that depends on the size must read it again.
void Screen::SetSize(int w, int h) { A().screenWidth = w; A().screenHeight = h; }
void Screen::SetDpi(float dpi) { A().dpi = dpi; }

}  // namespace engine
