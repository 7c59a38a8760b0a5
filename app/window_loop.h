#pragma once
// The program in a window: the desktop platform (engine/platform/sdl) opens the window and its
// graphics context, and the platform loop runs the game's frames in it until it closes.
#include <functional>
#include <string>

namespace engine {
class Platform;
}

namespace kiln::app {

struct WindowOptions {
    std::string title = "Kiln";
    // 0 x 0: the size the player left the window at, else portrait 9:16 fitting the display
    // (app/window_size.h); the size at closing is kept for the next run.
    int width = 0;
    int height = 0;
    // Quits after this many seconds (0: until the window is closed). For checks under Xvfb.
    double quitAfterSeconds = 0;
    // Called once a frame before the runtime's frame (toasts, the home page).
    std::function<void()> everyFrame;
    // Called once the first frame is on the screen.
    std::function<void()> firstFrameShown;
    // A file dropped on the window (unset: the platform's handler, if the program set one).
    std::function<void(const std::string& path)> fileDropped;
};

// Opens the window; false (with a log line) when there is no display to open it on.
bool OpenGameWindow(const WindowOptions& options);
// Runs until the window closes or the application quits; returns the exit code.
int RunWindowLoop(const WindowOptions& options);
// The window's platform (null before OpenGameWindow succeeded).
engine::Platform* WindowPlatform();

}  // namespace kiln::app
