/*
 * Translates mouse buttons, motion and wheel into touch events and hands them to the sink. Button
 * gestures live in `mode_` and send their events straight from the window calls, whereas a wheel
 * pinch has its own state and is moved and lifted by OnFrame. A finger that went down has to be
 * lifted with the same id, so each path out of a gesture sends Ended or Canceled for the fingers
 * it holds.
 */
#include "engine/input/mouse_touch_mapper.h"

#include <algorithm>

namespace engine {

// On a screen 1080 pixels high, a window y of 80 becomes 1000.
Vector2 MouseTouchMapper::WindowToScreen(float x, float y, int screenHeight) { return {x, float(screenHeight) - y}; }

void MouseTouchMapper::Send(int id, TouchPhase phase, Vector2 p, TouchType type, bool filterAtCursor, Vector2 cursor) {
    TouchEvent e;
    e.fingerId = id;
    e.phase = phase;
    e.position = p;
    e.type = type;
    e.hasFilterPoint = filterAtCursor;
    e.filterPoint = cursor;
    sink_(e);
}

void MouseTouchMapper::ButtonDown(MouseButton button, Vector2 position, bool ctrlHeld) {
    if (mode_ != Mode::None || button == MouseButton::Middle) return;
    // The wheel fingers lift before new ones go down, which keeps to one mouse gesture at a time.
    if (pinchLive_) EndPinch(TouchPhase::Ended);
    cursor_ = position;
    if (button == MouseButton::Left && !ctrlHeld) {
        mode_ = Mode::OneFinger;
        Send(kPrimaryFinger, TouchPhase::Began, position, TouchType::Direct, false, position);
        return;
    }
    // Right button, or Ctrl with the left: two fingers side by side that move together. The
    // interface is asked about the cursor, not about the stand-in fingers beside it.
    mode_ = Mode::Pan;
    // Remembered because either button can start a pan; only the release of the same one ends it,
    // whether or not Ctrl is still held.
    panButton_ = button;
    // With the default gap of 80 and the cursor at (500,300), the fingers land at (460,300) and
    // (540,300).
    const Vector2 half{panFingerGap * 0.5f, 0};
    Send(kPanFingerA, TouchPhase::Began, position - half, TouchType::Simulated, true, position);
    Send(kPanFingerB, TouchPhase::Began, position + half, TouchType::Simulated, true, position);
}

// A release that does not match the running gesture only updates the cursor.
void MouseTouchMapper::ButtonUp(MouseButton button, Vector2 position) {
    if (mode_ == Mode::OneFinger && button == MouseButton::Left) {
        Send(kPrimaryFinger, TouchPhase::Ended, position, TouchType::Direct, false, position);
        mode_ = Mode::None;
    } else if (mode_ == Mode::Pan && button == panButton_) {
        const Vector2 half{panFingerGap * 0.5f, 0};
        Send(kPanFingerA, TouchPhase::Ended, position - half, TouchType::Simulated, false, position);
        Send(kPanFingerB, TouchPhase::Ended, position + half, TouchType::Simulated, false, position);
        mode_ = Mode::None;
    }
    cursor_ = position;
}

// A live wheel pinch is not moved along: it stays around the point where it began.
void MouseTouchMapper::Move(Vector2 position) {
    cursor_ = position;
    if (mode_ == Mode::OneFinger) {
        Send(kPrimaryFinger, TouchPhase::Moved, position, TouchType::Direct, false, position);
    } else if (mode_ == Mode::Pan) {
        const Vector2 half{panFingerGap * 0.5f, 0};
        Send(kPanFingerA, TouchPhase::Moved, position - half, TouchType::Simulated, false, position);
        Send(kPanFingerB, TouchPhase::Moved, position + half, TouchType::Simulated, false, position);
    }
}

void MouseTouchMapper::Wheel(float steps, Vector2 position) {
    if (mode_ != Mode::None || steps == 0.0f) return;
    if (!pinchLive_) {
        pinchLive_ = true;
        pinchCenter_ = position;
        // Starting no closer than the minimum keeps the first move from jumping just to satisfy
        // the clamp in OnFrame.
        pinchGap_ = std::max(pinchStartGap, pinchMinGap);
        pinchPending_ = 0;
        const Vector2 half{pinchGap_ * 0.5f, 0};
        Send(kPinchFingerA, TouchPhase::Began, pinchCenter_ - half, TouchType::Simulated, true, pinchCenter_);
        Send(kPinchFingerB, TouchPhase::Began, pinchCenter_ + half, TouchType::Simulated, true, pinchCenter_);
    }
    // Steps only add up here and OnFrame applies them together: two steps of 40 pixels widen a gap
    // of 300 to 380 in one move.
    pinchPending_ += steps * pixelsPerWheelStep;
    pinchIdleFrames_ = 0;
}

void MouseTouchMapper::OnFrame() {
    if (!pinchLive_) return;
    if (pinchPending_ != 0.0f) {
        // Ten steps down from 300 would give -100, so the clamp leaves 30 and the fingers never
        // cross.
        pinchGap_ = std::max(pinchGap_ + pinchPending_, pinchMinGap);
        pinchPending_ = 0;
        pinchIdleFrames_ = 0;
        const Vector2 half{pinchGap_ * 0.5f, 0};
        Send(kPinchFingerA, TouchPhase::Moved, pinchCenter_ - half, TouchType::Simulated, false, pinchCenter_);
        Send(kPinchFingerB, TouchPhase::Moved, pinchCenter_ + half, TouchType::Simulated, false, pinchCenter_);
        return;
    }
    // A frame with no new wheel steps after the last move: lift the fingers.
    if (++pinchIdleFrames_ >= 1) EndPinch(TouchPhase::Ended);
}

// Does nothing without a live pinch, so CancelAll can call it unconditionally.
void MouseTouchMapper::EndPinch(TouchPhase phase) {
    if (!pinchLive_) return;
    const Vector2 half{pinchGap_ * 0.5f, 0};
    Send(kPinchFingerA, phase, pinchCenter_ - half, TouchType::Simulated, false, pinchCenter_);
    Send(kPinchFingerB, phase, pinchCenter_ + half, TouchType::Simulated, false, pinchCenter_);
    pinchLive_ = false;
    pinchPending_ = 0;
}

// No position is passed in, so the button fingers are canceled around the last cursor seen.
// Clearing the mode makes the later button release send nothing.
void MouseTouchMapper::CancelAll() {
    if (mode_ == Mode::OneFinger) {
        Send(kPrimaryFinger, TouchPhase::Canceled, cursor_, TouchType::Direct, false, cursor_);
    } else if (mode_ == Mode::Pan) {
        const Vector2 half{panFingerGap * 0.5f, 0};
        Send(kPanFingerA, TouchPhase::Canceled, cursor_ - half, TouchType::Simulated, false, cursor_);
        Send(kPanFingerB, TouchPhase::Canceled, cursor_ + half, TouchType::Simulated, false, cursor_);
    }
    mode_ = Mode::None;
    EndPinch(TouchPhase::Canceled);
}

}  // namespace engine
