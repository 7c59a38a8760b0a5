/*
 * Plays touch gestures frame by frame: touches are injected into Input, then the step callback
 * runs with the frame length. The press and the release each get a frame of their own, so the step
 * sees them apart from the movement. Positions follow from the frame count, not a clock, so a
 * gesture repeats exactly at a given frame rate. Two-finger gestures use firstFingerId and the id
 * after it.
 */
#include "engine/testing/gesture_driver.h"

#include <cmath>
#include <stdexcept>

#include "engine/input/input.h"

namespace engine {

GestureDriver::GestureDriver(Step step, float framesPerSecond) : step_(std::move(step)), frame_(1.0f / 60.0f) {
    SetFrameRate(framesPerSecond);
}

void GestureDriver::SetFrameRate(float framesPerSecond) {
    // Written as a negated test so that NaN is refused too.
    if (!(framesPerSecond > 0)) throw std::invalid_argument("GestureDriver: the frame rate must be positive");
    frame_ = 1.0f / framesPerSecond;
}

int GestureDriver::FramesFor(float seconds) const {
    // The small allowance keeps rounding from adding a frame: a quotient of 6.00001 gives 6, not
    // 7. Zero seconds still gives one frame.
    int n = int(std::ceil(seconds / frame_ - 1e-4f));
    return n < 1 ? 1 : n;
}

void GestureDriver::Down(int fingerId, Vector2 p) { Input::InjectTouch(fingerId, TouchPhase::Began, p); }
void GestureDriver::Move(int fingerId, Vector2 p) { Input::InjectTouch(fingerId, TouchPhase::Moved, p); }
void GestureDriver::Up(int fingerId, Vector2 p) { Input::InjectTouch(fingerId, TouchPhase::Ended, p); }
void GestureDriver::Frame() { step_(frame_); }

void GestureDriver::Wait(float seconds) {
    for (int i = FramesFor(seconds); i > 0; --i) Frame();
}

// Measures by length, not by point count: on (0,0), (10,0), (10,30) a fraction of 0.5 wants 20 of
// 40, so 10 remain for the second leg, giving (10,10). The path must not be empty.
Vector2 GestureDriver::PointAlong(const std::vector<Vector2>& path, float fraction) {
    if (path.size() == 1 || fraction <= 0) return path.front();
    if (fraction >= 1) return path.back();
    float total = 0;
    for (size_t i = 1; i < path.size(); ++i) total += Vector2::Distance(path[i - 1], path[i]);
    if (total <= 0) return path.back();
    float want = fraction * total;
    for (size_t i = 1; i < path.size(); ++i) {
        float len = Vector2::Distance(path[i - 1], path[i]);
        if (want <= len && len > 0) return path[i - 1] + (path[i] - path[i - 1]) * (want / len);
        want -= len;
    }
    return path.back();
}

void GestureDriver::Tap(Vector2 point, float holdSeconds) {
    const int id = firstFingerId;
    Down(id, point);
    Frame();
    // The press frame counts towards the hold here; LongPress runs its full count after it.
    for (int i = FramesFor(holdSeconds) - 1; i > 0; --i) Frame();
    Up(id, point);
    Frame();
}

void GestureDriver::LongPress(Vector2 point, float seconds) {
    const int id = firstFingerId;
    Down(id, point);
    Frame();
    for (int i = FramesFor(seconds); i > 0; --i) Frame();
    Up(id, point);
    Frame();
}

void GestureDriver::Drag(const std::vector<Vector2>& path, float seconds) { LongPressThenDrag(path, 0.0f, seconds); }

void GestureDriver::LongPressThenDrag(const std::vector<Vector2>& path, float pressSeconds, float dragSeconds) {
    if (path.empty()) throw std::invalid_argument("GestureDriver: a drag needs at least one point");
    const int id = firstFingerId;
    Down(id, path.front());
    Frame();
    // FramesFor(0) is 1, so without this test a plain Drag would rest for an extra frame.
    if (pressSeconds > 0)
        for (int i = FramesFor(pressSeconds); i > 0; --i) Frame();
    const int n = FramesFor(dragSeconds);
    // Starts at 1 because the press already covered the start; k = n lands on the last point,
    // where the finger lifts.
    for (int k = 1; k <= n; ++k) {
        Move(id, PointAlong(path, float(k) / float(n)));
        Frame();
    }
    Up(id, path.back());
    Frame();
}

void GestureDriver::Pinch(Vector2 center, float startGap, float endGap, float seconds) {
    const int a = firstFingerId, b = firstFingerId + 1;
    auto place = [&](float gap, bool down) {
        Vector2 half{gap * 0.5f, 0};
        if (down) {
            Down(a, center - half);
            Down(b, center + half);
        } else {
            Move(a, center - half);
            Move(b, center + half);
        }
    };
    place(startGap, true);
    Frame();
    const int n = FramesFor(seconds);
    for (int k = 1; k <= n; ++k) {
        // From gap 100 to 200 in 4 frames: 125, 150, 175, 200.
        place(startGap + (endGap - startGap) * (float(k) / float(n)), false);
        Frame();
    }
    Vector2 half{endGap * 0.5f, 0};
    Up(a, center - half);
    Up(b, center + half);
    Frame();
}

void GestureDriver::TwoFingerPan(Vector2 from, Vector2 to, float seconds, float fingerGap) {
    const int a = firstFingerId, b = firstFingerId + 1;
    const Vector2 half{fingerGap * 0.5f, 0};
    Down(a, from - half);
    Down(b, from + half);
    Frame();
    const int n = FramesFor(seconds);
    for (int k = 1; k <= n; ++k) {
        // Only the midpoint moves; the constant gap keeps the pan from containing a pinch.
        Vector2 c = from + (to - from) * (float(k) / float(n));
        Move(a, c - half);
        Move(b, c + half);
        Frame();
    }
    Up(a, to - half);
    Up(b, to + half);
    Frame();
}

}  // namespace engine
