/*
 * Stands in for a device by turning queued events into the base platform's notifications. The
 * Queue methods only append; PumpEvents later drains the queue in order, and its result tells the
 * caller whether to keep running. Clipboard text and opened links stay in memory and report
 * success.
 */
#include "engine/testing/headless_platform.h"

#include "engine/core/application.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(ManualClock& clock, FolderRoots folders, float dpi)
    : clock_(clock), folders_(std::move(folders)), dpi_(dpi) {}

bool HeadlessPlatform::OpenWindow(const WindowSettings& s) {
    // the GPU context starts on first use (scene tests that never draw need none)
    Application::SetHeadless(true);
    WindowOpened(s.width, s.height, dpi_);
    return true;
}

bool HeadlessPlatform::PumpEvents() {
    bool running = true;
    while (!events_.empty()) {
        Event e = std::move(events_.front());
        // The event is moved out and popped before it is handled, so a handler may queue another,
        // which this same loop then delivers. A close or a refused key only changes the result;
        // events behind it are still handed on.
        events_.pop_front();
        switch (e.kind) {
            case Event::Kind::Pause: Pause(true); break;
            case Event::Kind::Resume: Pause(false); break;
            case Event::Kind::Drop: FileDropped(e.path); break;
            case Event::Kind::Key:
                if (!KeyPressed(e.key)) running = false;
                break;
            case Event::Kind::Close: running = false; break;
        }
    }
    return running;
}

bool HeadlessPlatform::SetClipboardText(const std::string& text) {
    clipboard_ = text;
    return true;
}

bool HeadlessPlatform::OpenLink(const std::string& url) {
    links_.push_back(url);
    return true;
}

void HeadlessPlatform::QueuePause(bool paused) { events_.push_back({paused ? Event::Kind::Pause : Event::Kind::Resume, {}}); }
void HeadlessPlatform::QueueFileDrop(const std::string& path) { events_.push_back({Event::Kind::Drop, path}); }
void HeadlessPlatform::QueueKey(Key key) { events_.push_back({Event::Kind::Key, {}, key}); }
void HeadlessPlatform::QueueClose() { events_.push_back({Event::Kind::Close, {}}); }

}  // namespace engine
