/*
 * Holds what the ports share: the current platform pointer, the reactions to window, pause, drop
 * and key events, and the table that gives touching fingers small ids. Events are passed on to
 * Screen, Application or the program's optional callbacks.
 */
#include "engine/platform/platform.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/render/graphics.h"

namespace engine {

namespace {
Platform* g_current = nullptr;
}

Platform::~Platform() {
    // A platform that is destroyed while current uninstalls itself, so Current() does not return a
    // dangling pointer.
    if (g_current == this) g_current = nullptr;
}

Platform* Platform::Current() { return g_current; }
void Platform::SetCurrent(Platform* p) { g_current = p; }

void Platform::WindowOpened(int drawableWidth, int drawableHeight, float dpi) {
    SurfaceResized(drawableWidth, drawableHeight);
    if (dpi > 0) Screen::SetDpi(dpi);
    // The renderer exists from the first frame on, whatever the first scene holds: an
    // interface alone (no camera yet) is drawn too.
    Graphics::Get();
}

void Platform::SurfaceResized(int drawableWidth, int drawableHeight) {
    // A size with a zero or negative side is ignored and the last good one stays.
    if (drawableWidth > 0 && drawableHeight > 0) Screen::SetSize(drawableWidth, drawableHeight);
}

void Platform::Pause(bool paused) { Application::SetPaused(paused); }

void Platform::FileDropped(const std::string& path) {
    if (onFileDropped) onFileDropped(path);
    else Log::Infof("platform: a file was dropped and nothing opens it ({0})", path);
}

bool Platform::KeyPressed(Key key) {
    if (onKey && onKey(key)) return true;
    // With no handler, or one that returns false, Escape and Back give false and other keys still
    // give true.
    return key != Key::Escape && key != Key::Back;
}

int FingerIds::Find(int64_t device, int64_t finger) const {
    for (const Entry& e : used_)
        if (e.device == device && e.finger == finger) return e.id;
    return -1;
}

int FingerIds::Down(int64_t device, int64_t finger) {
    if (int id = Find(device, finger); id >= 0) return id;
    // Takes the lowest id not in use: with 0, 1 and 2 down and 1 lifted, the next finger gets 1.
    for (int id = 0; id < kMaxFingers; ++id) {
        if (std::none_of(used_.begin(), used_.end(), [id](const Entry& e) { return e.id == id; })) {
            used_.push_back({device, finger, id});
            return id;
        }
    }
    return -1;
}

std::vector<int> FingerIds::Ids() const {
    std::vector<int> ids;
    for (const Entry& e : used_) ids.push_back(e.id);
    return ids;
}

int FingerIds::Up(int64_t device, int64_t finger) {
    for (auto it = used_.begin(); it != used_.end(); ++it) {
        if (it->device == device && it->finger == finger) {
            // Copied first, because erase invalidates the iterator.
            int id = it->id;
            used_.erase(it);
            return id;
        }
    }
    return -1;
}

}  // namespace engine
