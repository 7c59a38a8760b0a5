/*
 * Starts a coroutine on the component that waits, then runs the task if it is set.
 */
#include "util/timer_schedule.h"

#include "engine/core/routine.h"

namespace kiln {

namespace {
// Parameters are taken by value, so the coroutine keeps its own task after Schedule returns.
engine::Routine RunAfter(float delay, TimerSchedule::Task task) {
    co_await engine::WaitForSeconds(delay);
    if (task) task();
}
}  // namespace

void TimerSchedule::Schedule(engine::Component* component, float delay, Task task) {
    behaviour = component;
    if (!component) return;
    component->StartCoroutine(RunAfter(delay, std::move(task)));
}

}  // namespace kiln
