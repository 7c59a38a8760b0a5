#pragma once
// Runs a callback once after a delay of game time, as a routine of the given component: if the
// component's object is deactivated or destroyed first, the callback never runs.
#include <functional>

#include "engine/core/component.h"

namespace kiln {

class TimerSchedule {
public:
    using Task = std::function<void()>;

    // The component on which the most recent task was scheduled.
    static inline engine::Component* behaviour = nullptr;

    static void Schedule(engine::Component* component, float delay, Task task);
};

}  // namespace kiln
