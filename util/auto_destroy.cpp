/*
 * Reads durationTime once, in Start, and leaves the countdown to the engine.
 */
#include "util/auto_destroy.h"

#include "engine/core/game_object.h"

namespace kiln {

void AutoDestroy::Start() { engine::Destroy(&gameObject(), durationTime); }

}  // namespace kiln
