#pragma once
// Two fingers moving apart or together. Starts once the gap between them has changed by
// `threshold` centimetres from where tracking began; then reports Executing on frames the gap
// changes, with the change (gapDelta, GapDeltaCm) and the scale multiplier against the
// previous event; ends when a finger lifts or a third lands.
#include "engine/input/gesture_recognizer.h"

namespace engine {

class PinchRecognizer : public GestureRecognizer {
public:
    float threshold = 0.2f;  // centimetres of gap change

    bool continuous() const override { return true; }
    int MinFingers() const override { return 2; }
    int MaxFingers() const override { return 2; }

protected:
    void OnBeginTracking(GestureFrame& f, const std::vector<const Touch*>& touches) override;
    void Track(GestureFrame& f, const std::vector<const Touch*>& tracked, const std::vector<int>& joined) override;

private:
    float previousGap_ = 0;
};

}  // namespace engine
