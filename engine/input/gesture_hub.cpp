/*
 * Forwards the component's enabling, disabling and destruction to the input system's one gesture
 * switch, so with several hubs the latest call decides for all.
 */
#include "engine/input/gesture_hub.h"

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"

namespace engine {

void GestureHub::OnEnable() { Runtime::Current().GetSystem<InputSystem>().SetGesturesEnabled(true); }

void GestureHub::OnDisable() {
    if (auto* s = Runtime::Current().FindSystem<InputSystem>()) s->SetGesturesEnabled(false);
}

void GestureHub::OnDestroy() {
    if (auto* s = Runtime::Current().FindSystem<InputSystem>()) s->SetGesturesEnabled(true);
}

}  // namespace engine
