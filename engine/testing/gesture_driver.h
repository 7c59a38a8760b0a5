#pragma once
// Synthetic touch streams for scene tests: each gesture injects its touch events frame by frame
// and advances the world through `step` (one frame of the given length), so the recognisers
// see what a person's fingers would produce. Durations are kept in seconds whatever the frame
// rate; paths are followed at an even speed and end exactly at their last point.
//
//   engine::GestureDriver g([&](float dt) { runtime.Tick(dt); }, 60);
//   g.Tap({540, 960});
//   g.Drag({{300, 900}, {700, 900}}, 0.4f);
//   g.Pinch({540, 960}, 200, 500, 0.5f);
//
// Positions are screen pixels, origin bottom-left. Each gesture ends with its fingers lifted and
// the lift processed.
#include <functional>
#include <vector>

#include "engine/math/vector.h"

namespace engine {

class GestureDriver {
public:
    using Step = std::function<void(float seconds)>;
    explicit GestureDriver(Step step, float framesPerSecond = 60.0f);

    void SetFrameRate(float framesPerSecond);
    float frameSeconds() const { return frame_; }

    void Tap(Vector2 point, float holdSeconds = 0.08f);
    void LongPress(Vector2 point, float seconds = 1.0f);
    // One finger along the path (at least one point), in `seconds`.
    void Drag(const std::vector<Vector2>& path, float seconds);
    // Holds still at path[0] for `pressSeconds`, then drags along the path in `dragSeconds`.
    void LongPressThenDrag(const std::vector<Vector2>& path, float pressSeconds, float dragSeconds);
    // Two fingers on a horizontal line through `center`, their gap going from startGap to endGap.
    void Pinch(Vector2 center, float startGap, float endGap, float seconds);
    // Two fingers `fingerGap` apart whose midpoint moves from `from` to `to`.
    void TwoFingerPan(Vector2 from, Vector2 to, float seconds, float fingerGap = 150.0f);
    // Frames without touches.
    void Wait(float seconds);

    // The building blocks: events go to the current runtime's input queue.
    void Down(int fingerId, Vector2 p);
    void Move(int fingerId, Vector2 p);
    void Up(int fingerId, Vector2 p);
    void Frame();
    // Whole frames until at least `seconds` have passed (at least one frame).
    int FramesFor(float seconds) const;

    // Finger ids the gestures use: firstFingerId and firstFingerId + 1.
    int firstFingerId = 0;

private:
    static Vector2 PointAlong(const std::vector<Vector2>& path, float fraction);
    Step step_;
    float frame_;
};

}  // namespace engine
