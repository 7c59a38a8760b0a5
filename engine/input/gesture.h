#pragma once
// What a recogniser reports: its state and one gesture record per event.
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {

class GameObject;
class GestureRecognizer;

// The life of one gesture attempt:
//   Ready       no fingers tracked
//   Possible    fingers tracked, not recognised yet (nothing is reported)
//   Started     a continuous gesture (drag, pan, pinch) was recognised: its first event.
//               `Began` is the same state under the name code-built recognisers use.
//   Executing   a continuous gesture goes on (reported on frames where its fingers moved)
//   Recognized  a discrete gesture (tap, long press) happened: reported once
//   Ended       a continuous gesture finished: its fingers lifted, or the finger count left
//               the allowed range
//   Failed      the attempt ended without being recognised (fingers lifted too early, moved too
//               far, another recogniser won them), or a running gesture lost a finger to a
//               cancel. Continuous recognisers report it; discrete ones fail silently.
// Disabling a recogniser (or switching gestures off) resets it to Ready without an event.
enum class GestureState : uint8_t {
    Ready,
    Possible,
    Started,
    Began = Started,
    Executing,
    Recognized,
    Ended,
    Failed,
};

// The three states code-built recognisers report, mapped from GestureState:
//   Started → Began; Executing → Executing; Recognized and Ended → Ended;
//   Failed → Ended when the attempt had been reported as begun, otherwise None.
enum class GesturePhase : uint8_t { None, Began, Executing, Ended };

const char* ToString(GestureState state);

struct Gesture {
    GestureRecognizer* recognizer = nullptr;
    GestureState state = GestureState::Ready;
    bool began = false;            // a Started or Recognized event was reported for this attempt

    std::vector<int> fingerIds;
    int fingerCount = 0;

    // Screen pixels, origin bottom-left. For several fingers the position is their centroid.
    Vector2 startPosition;         // where the attempt's fingers were when it began tracking them
    Vector2 position;              // now
    Vector2 delta;                 // movement reported with this event (the first event of a
                                   // continuous gesture carries the whole movement so far, so
                                   // the deltas of one gesture add up to its total movement)
    Vector2 totalMove;             // sum of the movement since tracking began
    float startTime = 0;           // unscaled time the attempt began tracking
    float elapsed = 0;             // seconds since then

    // Two-finger gestures: distance between the fingers, in pixels.
    float startGap = 0;
    float gap = 0;
    float gapDelta = 0;            // change reported with this event (first event: since start)
    float scale = 1;               // gap / gap at the previous event (first event: / startGap)
    float totalScale = 1;          // gap / startGap

    // What the selection lookup found under startPosition, if a lookup was set.
    Ref<GameObject> selection;

    GesturePhase phase() const;
    Vector2 DeltaCm() const;
    Vector2 TotalMoveCm() const;
    float GapCm() const;
    float GapDeltaCm() const;
};

}  // namespace engine
