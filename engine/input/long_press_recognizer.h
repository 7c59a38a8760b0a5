#pragma once
// A long press: one finger held still for `duration`. By default discrete: it reports
// Recognized once and then holds the finger until it lifts. With `continuousAfterPress` it
// goes on as a continuous gesture after the press: Started (Began) when the press is
// recognised, Executing on frames the finger moves, Ended when it lifts.
#include "engine/input/gesture_recognizer.h"

namespace engine {

class LongPressRecognizer : public GestureRecognizer {
public:
    float duration = 0.5f;           // seconds
    float movementTolerance = 0.3f;  // centimetres the finger may wander before the press
    bool continuousAfterPress = false;

    bool continuous() const override { return continuousAfterPress; }
    int MinFingers() const override { return 1; }
    int MaxFingers() const override { return 1; }

protected:
    void OnBeginTracking(GestureFrame& f, const std::vector<const Touch*>& touches) override { maxDistance_ = 0; }
    void Track(GestureFrame& f, const std::vector<const Touch*>& tracked, const std::vector<int>& joined) override;

private:
    float maxDistance_ = 0;
};

}  // namespace engine
