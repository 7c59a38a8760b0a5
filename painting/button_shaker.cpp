/*
 * Counts time while not paused and starts a punch rotation about z once the interval has passed
 * and the last swing has ended.
 */
#include "painting/button_shaker.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace kiln {

void ButtonShaker::Pause() {
    paused_ = true;
    if (swing_.IsActive()) swing_.Kill(true);
    transform().SetLocalEulerAngles({0, 0, 0});
}

void ButtonShaker::Resume() {
    if (!paused_) return;
    paused_ = false;
    // A full timer makes the next Update swing at once.
    timer_ = interval;
}

void ButtonShaker::Update() {
    if (paused_) return;
    timer_ += engine::Time::deltaTime();
    if (timer_ < interval || swing_.IsActive()) return;
    timer_ = 0;
    swing_ = engine::Tween::PunchRotation(transform(), {0, 0, angle}, duration, 4, 0.6f);
}

void ButtonShaker::OnDisable() {
    if (swing_.IsActive()) swing_.Kill(true);
}

}  // namespace kiln
