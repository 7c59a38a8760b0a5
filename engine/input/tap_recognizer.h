#pragma once
// A tap: one finger down and up again quickly, without moving far. Discrete: reports
// Recognized once, on the frame the finger lifts.
#include "engine/input/gesture_recognizer.h"

namespace engine {

class TapRecognizer : public GestureRecognizer {
public:
    float maxDuration = 0.3f;  // seconds between down and up
    float maxMovement = 0.3f;  // centimetres the finger may wander from where it went down

    bool continuous() const override { return false; }
    int MinFingers() const override { return 1; }
    int MaxFingers() const override { return 1; }

protected:
    void OnBeginTracking(GestureFrame& f, const std::vector<const Touch*>& touches) override { maxDistance_ = 0; }
    void Track(GestureFrame& f, const std::vector<const Touch*>& tracked, const std::vector<int>& joined) override;

private:
    float maxDistance_ = 0;
};

}  // namespace engine
