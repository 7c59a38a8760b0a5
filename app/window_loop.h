#pragma once
// The program's loop in a window: SDL events become touches (the mouse is one finger, the right
// button or Ctrl a two-finger pan, the wheel a pinch), the runtime runs one frame at a time on
// the steady clock and the frame is shown, at the target frame rate.
#include <functional>
#include <string>

namespace kiln::app {

struct WindowOptions {
    std::string title = "Kiln";
    int width = 540;   // a phone's portrait shape at half the design size
    int height = 960;
    // Quits after this many seconds (0: until the window is closed). For checks under Xvfb.
    double quitAfterSeconds = 0;
    // Called once a frame before the runtime's frame (toasts, the home page).
    std::function<void()> everyFrame;
};

// Opens the window; false (with a log line) when there is no display to open it on.
bool OpenGameWindow(const WindowOptions& options);
// Runs until the window closes or the application quits; returns the exit code.
int RunWindowLoop(const WindowOptions& options);

}  // namespace kiln::app
