#pragma once
// The game times at which the painting scene's completion rendering starts and stops the
// recorder, for the tools that report how long a video runs (kiln video, the benchmark, tests).
//
//   RecordingClock clock;
//   clock.Watch(CompletionRecording::Current());   // after the painting scene is built
//   GameController::instance->OnOK();
//   ... frames until clock.stopped >= 0 ...
#include "capture/completion_recording.h"

namespace kiln {

struct RecordingClock {
    double started = -1;  // -1 until the recorder accepted a start
    double stopped = -1;  // -1 until the rendering stopped the recorder

    // Wraps the table's start and stop so that each notes the time; the clock must outlive
    // the table's use.
    void Watch(CompletionRecording& rec);
    void Reset() { started = stopped = -1; }
};

}  // namespace kiln
