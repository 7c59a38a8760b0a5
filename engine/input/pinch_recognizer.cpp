/*
 * Measures the gap and centre of two fingers each frame, starts once the gap has changed enough in
 * either direction, and then reports the change from frame to frame until a finger lifts.
 */
#include "engine/input/pinch_recognizer.h"

#include <cmath>

namespace engine {

namespace {
// Fingers that start on almost the same point give a neutral 1 instead of a huge scale.
float Ratio(float a, float b) { return b > 1e-3f ? a / b : 1.0f; }
}  // namespace

void PinchRecognizer::OnBeginTracking(GestureFrame& f, const std::vector<const Touch*>& touches) {
    g_.startGap = g_.gap = previousGap_ = Vector2::Distance(touches[0]->position, touches[1]->position);
}

void PinchRecognizer::Track(GestureFrame& f, const std::vector<const Touch*>& tracked, const std::vector<int>& joined) {
    const Touch& a = *tracked[0];
    const Touch& b = *tracked[1];
    const float gap = Vector2::Distance(a.position, b.position);
    const bool lifted = a.phase == TouchPhase::Ended || b.phase == TouchPhase::Ended;
    const Vector2 centre = (a.position + b.position) * 0.5f;
    // A frame in which a finger joins counts as no movement.
    g_.delta = joined.empty() ? (a.deltaPosition + b.deltaPosition) * 0.5f : Vector2{};
    g_.totalMove += g_.delta;
    g_.position = centre;
    g_.gap = gap;
    g_.totalScale = Ratio(gap, g_.startGap);
    g_.elapsed = f.now - g_.startTime;

    if (state() == GestureState::Possible) {
        // Kept current while undecided, so the first change after Started does not repeat what
        // Started already reported.
        previousGap_ = gap;
        if (lifted) {
            Fail(f);
            return;
        }
        // At 160 dpi, 0.2 cm is about 12.6 pixels: a gap going from 300 to 313 starts the pinch,
        // 312 does not.
        if (PixelsToCm(std::fabs(gap - g_.startGap)) + 1e-6f < threshold) return;
        if (!Win(f)) return;
        // The first report carries the gap change that reached the threshold.
        g_.gapDelta = gap - g_.startGap;
        g_.scale = Ratio(gap, g_.startGap);
        g_.delta = g_.totalMove;
        Emit(GestureState::Started, f);
        return;
    }

    g_.gapDelta = gap - previousGap_;
    g_.scale = Ratio(gap, previousGap_);
    previousGap_ = gap;
    if (lifted) {
        End(f);
        return;
    }
    if (g_.gapDelta != 0.0f) Emit(GestureState::Executing, f);
}

}  // namespace engine
