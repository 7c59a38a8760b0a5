#include "capture/recording_clock.h"

#include "engine/core/time.h"

namespace kiln {

void RecordingClock::Watch(CompletionRecording& rec) {
    rec.startRecordVideo = [this, start = rec.startRecordVideo] {
        const bool ok = start && start();
        if (ok) started = engine::Time::time();
        return ok;
    };
    rec.stopRecordVideo = [this, stop = rec.stopRecordVideo] {
        stopped = engine::Time::time();
        if (stop) stop();
    };
}

}  // namespace kiln
