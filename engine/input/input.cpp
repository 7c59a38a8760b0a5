/*
 * Static front of the input service: the calls on `Input` look up the current runtime's
 * InputSystem and pass their arguments on, so no touch state is kept here. Injected events only
 * join that system's queue and show up as touches once a later frame begin takes them. The unit
 * conversions and phase names beside them need no InputSystem.
 */
#include "engine/input/input.h"

#include <stdexcept>

#include "engine/core/application.h"
#include "engine/core/runtime.h"
#include "engine/input/gesture_recognizer.h"

namespace engine {

namespace {
constexpr float kDefaultDpi = 160.0f;
float Dpi() {
    float d = Screen::dpi();
    // A zero or negative reading falls back to 160, which also keeps PixelsToCm from dividing by
    // zero.
    return d > 0 ? d : kDefaultDpi;
}
}  // namespace

// At 160 dpi, 80 pixels are half an inch, so 1.27 cm.
float PixelsToCm(float pixels) { return pixels / Dpi() * 2.54f; }
float CmToPixels(float centimetres) { return centimetres / 2.54f * Dpi(); }
Vector2 PixelsToCm(Vector2 pixels) { return {PixelsToCm(pixels.x), PixelsToCm(pixels.y)}; }

const char* ToString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "?";
}

InputSystem& Input::system() { return Runtime::Current().GetSystem<InputSystem>(); }

int Input::touchCount() { return int(system().touches().size()); }

// The reference points into the system's touch vector, which the next frame begin edits, so copy
// the Touch to keep it longer.
const Touch& Input::GetTouch(int index) {
    const auto& t = system().touches();
    if (index < 0 || size_t(index) >= t.size()) throw std::out_of_range("Input::GetTouch: no touch at this index");
    return t[size_t(index)];
}

const Touch* Input::FindTouch(int fingerId) { return system().FindTouch(fingerId); }

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 position, TouchType type) {
    TouchEvent e;
    e.fingerId = fingerId;
    e.phase = phase;
    e.position = position;
    e.type = type;
    system().Inject(e);
}

void Input::InjectTouch(const TouchEvent& event) { system().Inject(event); }
void Input::CancelAllTouches() { system().CancelAll(); }
void Input::SetPointerFilter(std::function<bool(Vector2)> uiOwns) { system().SetPointerFilter(std::move(uiOwns)); }

bool Input::IsTouchOwnedByUI(int fingerId) {
    // An id with no touch this frame counts as not owned.
    const Touch* t = FindTouch(fingerId);
    return t && t->ownedByUI;
}

void Input::SetSelectionRaycast(std::function<GameObject*(Vector2)> raycast) { system().SetSelectionRaycast(std::move(raycast)); }
MouseTouchMapper& Input::mouse() { return system().mouse(); }
void Input::SetGesturesEnabled(bool enabled) { system().SetGesturesEnabled(enabled); }
bool Input::gesturesEnabled() { return system().gesturesEnabled(); }
GestureRecognizer* Input::FindRecognizer(std::string_view messageName) { return system().FindRecognizer(messageName); }

}  // namespace engine
