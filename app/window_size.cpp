/*
 * Chooses the size a desktop window opens at, and reads and writes the last size as a small JSON
 * file. LoadWindowSize returns the optional that FitWindow takes as its remembered size, so a
 * missing or malformed file simply leads to the default shape. FitWindow does no file work and
 * depends on nothing but its arguments.
 */
#include "app/window_size.h"

#include <algorithm>

#include "engine/io/file_util.h"
#include "engine/io/json.h"
#include "engine/io/paths.h"

namespace kiln::app {

WindowSize FitWindow(int usableWidth, int usableHeight, std::optional<WindowSize> remembered) {
    if (usableWidth <= 0 || usableHeight <= 0) {
        if (remembered) return *remembered;
        return {540, 960};
    }
    // A remembered size below either minimum is ignored as a whole, and the default shape is
    // computed instead.
    if (remembered && remembered->width >= kMinWindowWidth && remembered->height >= kMinWindowHeight)
        return {std::min(remembered->width, usableWidth), std::min(remembered->height, usableHeight)};
    // Portrait 9:16, leaving a little of the usable area around it.
    int height = usableHeight * 92 / 100;
    int width = height * 9 / 16;
    if (width > usableWidth * 92 / 100) {
        width = usableWidth * 92 / 100;
        height = width * 16 / 9;
    }
    // The minimum gives way to a smaller display. With 300 usable pixels of width, 276 is raised
    // to 300, not to 360.
    return {std::max(width, std::min(kMinWindowWidth, usableWidth)), std::max(height, std::min(kMinWindowHeight, usableHeight))};
}

std::optional<WindowSize> LoadWindowSize(const std::string& file) {
    auto text = engine::ReadAllText(file);
    if (!text) return std::nullopt;
    auto json = engine::JsonUtility::Parse(*text, file);
    if (!json || !json->is_object()) return std::nullopt;
    auto w = json->find("width"), h = json->find("height");
    if (w == json->end() || h == json->end() || !w->is_number_integer() || !h->is_number_integer()) return std::nullopt;
    WindowSize s{w->get<int>(), h->get<int>()};
    if (s.width <= 0 || s.height <= 0) return std::nullopt;
    return s;
}

bool SaveWindowSize(const std::string& file, WindowSize size) {
    engine::Json j = engine::Json::object();
    j["width"] = size.width;
    j["height"] = size.height;
    engine::CreateDirectory(engine::DirectoryName(file));
    return engine::WriteAllText(file, engine::JsonUtility::Dump(j, true));
}

std::string WindowSizeFile() { return engine::Paths::Combine(engine::Paths::PersistentDataPath(), "desktop_window.json"); }

}  // namespace kiln::app
