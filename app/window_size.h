#pragma once
// The window's size on the desktop: the phone's portrait shape (9:16) as large as fits the
// display's usable area, or the size the player last left it at (kept in a small file), never
// larger than that area.
#include <optional>
#include <string>

namespace kiln::app {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

inline constexpr int kMinWindowWidth = 360, kMinWindowHeight = 400;

// The size to open at in a usable area of usableWidth x usableHeight (0 x 0: unknown).
WindowSize FitWindow(int usableWidth, int usableHeight, std::optional<WindowSize> remembered);
// The size kept in `file`, if any (a damaged file is no size, with a log line).
std::optional<WindowSize> LoadWindowSize(const std::string& file);
bool SaveWindowSize(const std::string& file, WindowSize size);
// <persistent>/desktop_window.json
std::string WindowSizeFile();

}  // namespace kiln::app
