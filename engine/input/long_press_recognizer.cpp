/*
 * Follows one finger through two stages: while Possible it waits for the time to run out within
 * the movement limit, and after that it watches for the lift, reporting moves only in continuous
 * mode.
 */
#include "engine/input/long_press_recognizer.h"

#include <algorithm>

namespace engine {

void LongPressRecognizer::Track(GestureFrame& f, const std::vector<const Touch*>& tracked, const std::vector<int>& joined) {
    const Touch& t = *tracked.front();
    g_.position = t.position;
    g_.delta = t.deltaPosition;
    g_.totalMove = t.position - g_.startPosition;
    g_.elapsed = f.now - g_.startTime;

    if (state() == GestureState::Possible) {
        // Keeps the furthest distance, so a finger that strays and comes back still fails.
        maxDistance_ = std::max(maxDistance_, Vector2::Distance(t.position, g_.startPosition));
        if (PixelsToCm(maxDistance_) > movementTolerance || t.phase == TouchPhase::Ended) {
            Fail(f);
            return;
        }
        // The small margin absorbs float rounding: with a duration of 0.5, an elapsed time of
        // 0.499995 counts as reached.
        if (g_.elapsed + 1e-5f < duration) return;
        if (!Win(f)) return;
        holding_ = true;
        g_.delta = g_.totalMove;  // the first report carries what the finger wandered so far
        Emit(continuousAfterPress ? GestureState::Started : GestureState::Recognized, f);
        return;
    }

    // Recognised, finger still down.
    if (t.phase == TouchPhase::Ended) {
        if (continuousAfterPress) End(f);
        else Release(f);
        return;
    }
    if (continuousAfterPress && t.deltaPosition != Vector2{}) Emit(GestureState::Executing, f);
}

}  // namespace engine
