#pragma once
// The desktop platform on SDL2: a window with a GLES 3 context, SDL's events as engine input,
// vsync plus a timer for pacing, the XDG data folders, SDL's clipboard and its link opener.
//
// Input: the mouse stands in for fingers (engine/input/mouse_touch_mapper.h); a touch screen's
// or a tablet's fingers are fingers. SDL also makes mouse events out of fingers for programs
// that only read the mouse; those are skipped, so a finger is never seen twice.
#include "engine/platform/platform.h"

union SDL_Event;

namespace engine {

class SdlPlatform : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;

    bool OpenWindow(const WindowSettings& settings) override;
    void CloseWindow() override;
    bool PumpEvents() override;
    void Present() override;
    void WaitSeconds(double seconds) override;
    double NowSeconds() override;
    FolderRoots DataFolderRoots() override;
    bool SetClipboardText(const std::string& text) override;
    std::string ClipboardText() override;
    bool OpenLink(const std::string& url) override;

    // Hands one SDL event on to the engine (what PumpEvents does with each event it polls);
    // false when the event asks the program to close. Needs no window: without one, window
    // points are taken as screen pixels. A dropped file's name stays the caller's to free.
    bool HandleEvent(const SDL_Event& event);
    int fingersDown() const { return fingers_.down(); }

private:
    void CancelFingers();
    Vector2 WindowPointToScreen(int x, int y) const;
    static Vector2 FingerToScreen(float x, float y);

    FingerIds fingers_;
    Vector2 lastFingerPosition_;
    bool open_ = false;
};

}  // namespace engine
