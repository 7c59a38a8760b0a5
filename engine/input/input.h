#pragma once
// Touches of the current frame, and the ways in: the platform (or a test) injects touch
// events, the desktop window feeds the mouse, the interface sets the pointer filter.
//
//   for (int i = 0; i < engine::Input::touchCount(); ++i) {
//       const engine::Touch& t = engine::Input::GetTouch(i);
//       ...
//   }
//   engine::Input::InjectTouch(0, engine::TouchPhase::Began, {540, 960});
//
// Everything here works on the current runtime's InputSystem (created on first use).
#include <functional>
#include <string_view>

#include "engine/input/input_system.h"
#include "engine/input/touch.h"

namespace engine {

class GameObject;
class GestureRecognizer;

class Input {
public:
    static InputSystem& system();

    // Fingers of this frame, in the order they went down (including those that lift this
    // frame and those the interface owns).
    static int touchCount();
    // Throws std::out_of_range outside [0, touchCount()).
    static const Touch& GetTouch(int index);
    static const Touch* FindTouch(int fingerId);

    // Queues a touch event for the next frame.
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position, TouchType type = TouchType::Direct);
    static void InjectTouch(const TouchEvent& event);
    static void CancelAllTouches();

    // `uiOwns(point)` is asked once per finger, where it goes down; a finger it claims never
    // reaches the gesture recognisers, for its whole life. Pass an empty function to remove it.
    static void SetPointerFilter(std::function<bool(Vector2)> uiOwns);
    static bool IsTouchOwnedByUI(int fingerId);
    // The default lookup of the object under a point, for gesture selections.
    static void SetSelectionRaycast(std::function<GameObject*(Vector2)> raycast);

    // The desktop mouse as touches.
    static MouseTouchMapper& mouse();

    static void SetGesturesEnabled(bool enabled);
    static bool gesturesEnabled();
    static GestureRecognizer* FindRecognizer(std::string_view messageName);
};

}  // namespace engine
