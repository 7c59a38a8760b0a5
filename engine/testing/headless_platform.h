#pragma once
// The platform without a display: the harness's. Its "window" is the off-screen screen of the
// given size, time is the harness's manual clock, and the system events a device would send
// (going to the background and back, a dropped file, a key, a close request) are queued by the
// test and handed on at the next frame, as a device's would be. The clipboard is a string and
// opened links are recorded.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/platform/platform.h"

namespace engine {

class HeadlessPlatform : public Platform {
public:
    HeadlessPlatform(ManualClock& clock, FolderRoots folders, float dpi);

    bool OpenWindow(const WindowSettings& settings) override;
    void CloseWindow() override {}
    bool PumpEvents() override;
    void Present() override { ++framesPresented_; }
    // Nothing waits: the harness advances its clock itself. The asked time is summed up.
    void WaitSeconds(double seconds) override { waitedSeconds_ += seconds; }
    double NowSeconds() override { return clock_.Now(); }
    FolderRoots DataFolderRoots() override { return folders_; }
    bool SetClipboardText(const std::string& text) override;
    std::string ClipboardText() override { return clipboard_; }
    bool OpenLink(const std::string& url) override;

    // System events for the next PumpEvents.
    void QueuePause(bool paused);
    void QueueFileDrop(const std::string& path);
    void QueueKey(Key key);
    void QueueClose();

    const std::vector<std::string>& linksOpened() const { return links_; }
    int framesPresented() const { return framesPresented_; }
    double waitedSeconds() const { return waitedSeconds_; }

private:
    struct Event {
        enum class Kind { Pause, Resume, Drop, Key, Close } kind;
        std::string path;
        Key key = Key::Escape;
    };
    ManualClock& clock_;
    FolderRoots folders_;
    float dpi_;
    std::deque<Event> events_;
    std::string clipboard_;
    std::vector<std::string> links_;
    int framesPresented_ = 0;
    double waitedSeconds_ = 0;
};

}  // namespace engine
