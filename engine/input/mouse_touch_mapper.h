#pragma once
// Desktop stand-in for a touch screen. The window code calls these with plain values
// (positions in screen pixels, origin bottom-left; WindowToScreen flips a top-left window
// position):
//   left button                 one finger (id kPrimaryFinger)
//   right button drag, or left with Ctrl held
//                               two fingers side by side around the cursor that move together
//                               (a two-finger pan)
//   wheel                       two fingers around the cursor that move apart (wheel up) or
//                               together (wheel down) by pixelsPerWheelStep per step, over the
//                               next frame or two, then lift (a pinch)
// One mouse gesture runs at a time: a button pressed while another mouse gesture is held is
// ignored, the wheel is ignored while a button is held, and a button press ends a wheel pinch.
#include <functional>

#include "engine/input/touch.h"

namespace engine {

enum class MouseButton { Left, Right, Middle };

class MouseTouchMapper {
public:
    static constexpr int kPrimaryFinger = 100;
    static constexpr int kPanFingerA = 101, kPanFingerB = 102;
    static constexpr int kPinchFingerA = 103, kPinchFingerB = 104;

    explicit MouseTouchMapper(std::function<void(const TouchEvent&)> sink) : sink_(std::move(sink)) {}

    float panFingerGap = 80;        // pixels between the two pan fingers
    float pinchStartGap = 300;      // pixels between the two wheel fingers when they go down
    float pinchMinGap = 30;         // the wheel fingers never come closer than this
    float pixelsPerWheelStep = 40;  // change of the finger gap per wheel step

    void ButtonDown(MouseButton button, Vector2 position, bool ctrlHeld = false);
    void ButtonUp(MouseButton button, Vector2 position);
    void Move(Vector2 position);
    // Positive steps: wheel turned up/away (fingers apart, zoom in); negative: towards the user.
    void Wheel(float steps, Vector2 position);
    // Lifts every finger the mouse holds as Canceled (window lost focus).
    void CancelAll();
    // Called by the input system at the start of every frame: advances a wheel pinch.
    void OnFrame();

    bool oneFingerDown() const { return mode_ == Mode::OneFinger; }
    bool panning() const { return mode_ == Mode::Pan; }
    bool pinching() const { return pinchLive_; }
    // Where the mouse was last seen, pressed or not (screen pixels, origin bottom-left).
    Vector2 cursor() const { return cursor_; }

    // A window position with its origin at the top-left corner, as screen pixels (origin
    // bottom-left) for a screen `screenHeight` pixels high.
    static Vector2 WindowToScreen(float x, float y, int screenHeight);

private:
    enum class Mode { None, OneFinger, Pan };
    void Send(int id, TouchPhase phase, Vector2 p, TouchType type, bool filterAtCursor, Vector2 cursor);
    void EndPinch(TouchPhase phase);

    std::function<void(const TouchEvent&)> sink_;
    Mode mode_ = Mode::None;
    MouseButton panButton_ = MouseButton::Right;
    Vector2 cursor_;
    bool pinchLive_ = false;
    Vector2 pinchCenter_;
    float pinchGap_ = 0;
    float pinchPending_ = 0;
    int pinchIdleFrames_ = 0;
};

}  // namespace engine
