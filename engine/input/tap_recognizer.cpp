/*
 * Waits for one finger to lift and recognises the tap only if it stayed within the time and
 * distance limits throughout.
 */
#include "engine/input/tap_recognizer.h"

#include <algorithm>

namespace engine {

void TapRecognizer::Track(GestureFrame& f, const std::vector<const Touch*>& tracked, const std::vector<int>& joined) {
    const Touch& t = *tracked.front();
    maxDistance_ = std::max(maxDistance_, Vector2::Distance(t.position, g_.startPosition));
    g_.position = t.position;
    g_.delta = t.deltaPosition;
    g_.totalMove = t.position - g_.startPosition;
    g_.elapsed = f.now - g_.startTime;
    // Checked before the lift, so a finger that lifts too late fails; reaching a limit exactly
    // still passes.
    if (PixelsToCm(maxDistance_) > maxMovement || g_.elapsed > maxDuration) {
        Fail(f);
        return;
    }
    if (t.phase != TouchPhase::Ended) return;
    if (!Win(f)) return;
    holding_ = false;
    Emit(GestureState::Recognized, f);
    // Cleared only after the report has gone out.
    fingers_.clear();
}

}  // namespace engine
