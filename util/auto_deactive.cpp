/*
 * Adds up frame time from each OnEnable and switches the object off in the first Update at or past
 * lifeTime.
 */
#include "util/auto_deactive.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace kiln {

void AutoDeactive::OnEnable() {
    timer = 0.0f;
    timerEnable = true;
}

void AutoDeactive::Update() {
    if (!timerEnable) return;
    timer += engine::Time::deltaTime();
    if (timer >= lifeTime) {
        timer = 0.0f;
        timerEnable = false;
        gameObject().SetActive(false);
    }
}

}  // namespace kiln
