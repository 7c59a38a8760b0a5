#pragma once
// Continuous movement of one or more fingers, measured at their centroid.
//   DragRecognizer  a fixed number of fingers (1 or 2) and a movement tolerance; with two
//                   fingers it can require both to move the same way (on by default).
//   PanRecognizer   between minTouches and maxTouches fingers (fingers may join and leave
//                   within that range) and a threshold.
// Both start once the centroid has moved the tolerance / threshold (centimetres) from where
// tracking began, report Executing on frames it moves, and end when the finger count leaves
// the allowed range. The per-frame delta averages the movement of the fingers present in both
// frames, so a finger joining or leaving does not make the position jump.
#include "engine/input/gesture_recognizer.h"

namespace engine {

class MotionRecognizer : public GestureRecognizer {
public:
    bool continuous() const override { return true; }

protected:
    virtual float ThresholdCm() const = 0;
    virtual bool SameDirection() const = 0;
    void OnBeginTracking(GestureFrame& f, const std::vector<const Touch*>& touches) override;
    void Track(GestureFrame& f, const std::vector<const Touch*>& tracked, const std::vector<int>& joined) override;

private:
    bool DirectionAgrees() const;
    struct FingerMove { int id; Vector2 move; };
    std::vector<FingerMove> moves_;
};

class DragRecognizer : public MotionRecognizer {
public:
    explicit DragRecognizer(int fingers = 1, float toleranceCm = 0.1f)
        : requiredFingers(fingers), movementTolerance(toleranceCm), requireSameDirection(fingers > 1) {}

    int requiredFingers;
    float movementTolerance;    // centimetres
    bool requireSameDirection;  // two fingers only: both must move roughly the same way

    int MinFingers() const override { return requiredFingers; }
    int MaxFingers() const override { return requiredFingers; }

protected:
    float ThresholdCm() const override { return movementTolerance; }
    bool SameDirection() const override { return requireSameDirection; }
};

class PanRecognizer : public MotionRecognizer {
public:
    int minTouches = 1;
    int maxTouches = 10;
    float threshold = 0.1f;  // centimetres

    int MinFingers() const override { return minTouches; }
    int MaxFingers() const override { return maxTouches; }

protected:
    float ThresholdCm() const override { return threshold; }
    bool SameDirection() const override { return false; }
    bool AcceptsJoiningFingers() const override { return true; }
};

}  // namespace engine
