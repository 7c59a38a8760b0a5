#pragma once
// The game times at which the painting scene's completion rendering starts and stops the
// recorder, for the tools that report how long a video runs (kiln video, the benchmark, tests).
//
//   RecordingClock clock;
//   clock.Watch(*GameController::instance);   // after the painting scene is built
//   GameController::instance->OnOK();
//   ... frames until clock.stopped >= 0 ...
namespace kiln {

class GameController;

struct RecordingClock {
    double started = -1;  // -1 until the recorder accepted a start
    double stopped = -1;  // -1 until the rendering stopped the recorder

    // Puts itself between the scene and its recorder so that each start and stop notes the
    // time; the clock must outlive the scene's use of the recorder.
    void Watch(GameController& gc);
    void Reset() { started = stopped = -1; }
};

}  // namespace kiln
