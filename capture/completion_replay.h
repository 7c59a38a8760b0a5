#pragma once
// The completion video without the completion flow: paints the open model colour by colour
// and plays the rebuild in painting order while the video records, paced as the scene's
// completion rendering is (0.5 s, the recording starts, one physics step, the painted voxels
// reappear over 5 s, 2 s more, the end card for 1.2 s, stop). For tools that make the video of
// a model (kiln video, the benchmark) and for tests of the recording.
//
//   CompletionReplay::PaintAllColourByColour(*GameController::instance);
//   auto* replay = controllerObject.AddComponent<CompletionReplay>();
//   replay->StartCoroutine(replay->Play([](const std::string& path) { ... }));
//   ... frames until replay->finished and the video's path arrives ...
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace kiln {

class GameController;

class CompletionReplay : public engine::Component {
public:
    static constexpr float kBeforeRecording = 0.5f;
    static constexpr float kRevealSeconds = 5.0f;
    static constexpr float kAfterReveal = 2.0f;
    static constexpr float kEndCardSeconds = 1.2f;
    static constexpr float kRevealTweenSeconds = 0.3f;

    // Game times at which the recording started and stopped (set by Play).
    double recordingStarted = -1;
    double recordingStopped = -1;
    bool started = false;   // the recorder accepted the start
    bool finished = false;

    // Paints every voxel of the open model through GameController::PaintCube, colour by colour
    // in the palette's order. Returns the voxels painted.
    static int PaintAllColourByColour(GameController& gc);

    // The rebuild with the recording, through the controller's recorder service; onWritten
    // gets the finished video's path ("" for a failed one).
    engine::Routine Play(std::function<void(const std::string& path)> onWritten);
};

}  // namespace kiln
