#pragma once
// The device the engine runs on, behind one interface. Everything the engine needs from the
// operating system's window, input and lifecycle goes through a Platform; the program's loop
// (platform_loop.h) drives it. Nothing outside the implementations touches the system's
// windowing library.
//
// A port is one class derived from Platform, in one file, filling in:
//   OpenWindow      the window (or the app's surface) and its GLES 3 context; then calls
//                   WindowOpened() so the screen size, the dots per inch and the renderer are
//                   set before the first frame
//   CloseWindow     the reverse
//   PumpEvents      the system's events since the last frame, handed on as engine calls:
//                     fingers       Input::InjectTouch, one small id per finger while it is down
//                                   (FingerIds below), positions in screen pixels from the
//                                   bottom-left corner
//                     mouse, wheel  Input::mouse() (the mouse stands in for fingers)
//                     keys          KeyPressed(Key::...)
//                     a dropped file            FileDropped(path)
//                     going to the background   Pause(true); back: Pause(false) (every active
//                                               component hears OnApplicationPause)
//                     a resized surface         SurfaceResized()
//                   returns false once the system asks the program to close
//   Present         shows the frame just drawn
//   WaitSeconds     frame pacing: Present may wait for the display (vsync); the loop waits
//                   out what is left of a frame's budget with WaitSeconds, a timer
//   NowSeconds      a steady clock
//   DataFolderRoots where persistent data, the temporary cache and saved media go
//   clipboard, OpenLink
//                   the system clipboard, and opening a web address or a file in the system's
//                   viewer
// Implementations: SdlPlatform (engine/platform/sdl, the desktop), HeadlessPlatform
// (engine/testing, no display: tests and batch runs). An Android port answers the same calls
// from its native activity: MotionEvent pointers as fingers, onPause/onResume as Pause, the
// EGL window surface as the window, getFilesDir/getCacheDir as folders, ClipboardManager and
// an ACTION_VIEW intent through JNI.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/io/paths.h"
#include "engine/math/vector.h"

namespace engine {

struct WindowSettings {
    std::string title = "Kiln";
    int width = 540;  // a phone's portrait shape at half the design size
    int height = 960;
    bool resizable = true;
};

enum class Key { Escape, Back };

class Platform {
public:
    virtual ~Platform();

    virtual bool OpenWindow(const WindowSettings& settings) = 0;
    virtual void CloseWindow() = 0;
    virtual bool PumpEvents() = 0;
    virtual void Present() = 0;
    virtual void WaitSeconds(double seconds) = 0;
    virtual double NowSeconds() = 0;
    virtual FolderRoots DataFolderRoots() = 0;
    virtual bool SetClipboardText(const std::string& text) = 0;
    virtual std::string ClipboardText() = 0;
    virtual bool OpenLink(const std::string& url) = 0;

    // What the program does with events that are not input (set by the program; all optional).
    // onKey returns true when it handled the key; an unhandled Escape or Back closes the program.
    std::function<bool(Key)> onKey;
    std::function<void(const std::string& path)> onFileDropped;
    // The mouse wheel, before it becomes a pinch: true when the program used the steps
    // (positive: turned up/away) itself, at `position` in screen pixels.
    std::function<bool(float steps, Vector2 position)> onWheel;

    // The platform the program runs on (null when none was installed).
    static Platform* Current();
    // Installs `p` (or none) as the current platform. The caller keeps ownership.
    static void SetCurrent(Platform* p);

    // For implementations: what every port does on these events.
    void WindowOpened(int drawableWidth, int drawableHeight, float dpi);
    void SurfaceResized(int drawableWidth, int drawableHeight);
    void Pause(bool paused);
    void FileDropped(const std::string& path);
    // Handles a key; false when the program should close.
    bool KeyPressed(Key key);
};

// Fingers of a touch screen as small ids for the input system: a system's finger ids are large
// or reused across devices, so each (device, finger) pair gets the lowest free id while it is
// down. Ids start at 0 and stay below the mouse's stand-in fingers.
class FingerIds {
public:
    static constexpr int kMaxFingers = 32;
    // The id of a finger going down (a finger already down keeps its id); -1 when full.
    int Down(int64_t device, int64_t finger);
    // The id of a finger that is down, or -1.
    int Find(int64_t device, int64_t finger) const;
    // Frees the finger's id; returns it, or -1 when it was not down.
    int Up(int64_t device, int64_t finger);
    // The ids of the fingers that are down.
    std::vector<int> Ids() const;
    void Clear() { used_.clear(); }
    int down() const { return int(used_.size()); }

private:
    struct Entry {
        int64_t device, finger;
        int id;
    };
    std::vector<Entry> used_;
};

}  // namespace engine
