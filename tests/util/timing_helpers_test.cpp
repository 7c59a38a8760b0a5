/*
 * Checks the delayed-task, auto-hide and auto-destroy helpers by ticking a runtime on a manual
 * clock, so elapsed time is a number of frames and not real time. Each test creates its objects,
 * advances frames through the fixture, and compares counters, active flags or a reference just
 * before and just after the expected moment.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "util/auto_deactive.h"
#include "util/auto_destroy.h"
#include "util/timer_schedule.h"

using namespace engine;
using kiln::AutoDeactive;
using kiln::AutoDestroy;
using kiln::TimerSchedule;

namespace {

struct Owner : Component {};

class TimingHelpers : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};
    void Frames(int n, double dt) { for (int i = 0; i < n; ++i) rt.Tick(dt); }
};

TEST_F(TimingHelpers, ScheduledTaskRunsOnceAfterItsDelay) {
    auto* owner = GameObject::Create("o")->AddComponent<Owner>();
    int runs = 0;
    TimerSchedule::Schedule(owner, 0.3f, [&] { ++runs; });
    EXPECT_EQ(TimerSchedule::behaviour, owner);
    Frames(2, 0.1);
    EXPECT_EQ(runs, 0);
    Frames(1, 0.1);
    EXPECT_EQ(runs, 1);
    // One more second covers the 0.3 s delay three times over, so a repeating task would show up
    // as extra runs.
    Frames(10, 0.1);
    EXPECT_EQ(runs, 1);
}

TEST_F(TimingHelpers, ZeroDelayRunsOnTheNextRoutineStepNotAtOnce) {
    auto* owner = GameObject::Create("o")->AddComponent<Owner>();
    int runs = 0;
    TimerSchedule::Schedule(owner, 0.0f, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    // A frame of length 0 leaves the clock where it was, so the routine step alone must trigger
    // the task.
    Frames(1, 0.0);
    EXPECT_EQ(runs, 1);
}

TEST_F(TimingHelpers, TaskOfADeactivatedOrDestroyedOwnerNeverRuns) {
    auto* a = GameObject::Create("a")->AddComponent<Owner>();
    auto* b = GameObject::Create("b")->AddComponent<Owner>();
    auto* c = GameObject::Create("c")->AddComponent<Owner>();
    int ranA = 0, ranB = 0, ranC = 0;
    TimerSchedule::Schedule(a, 0.2f, [&] { ++ranA; });
    TimerSchedule::Schedule(b, 0.2f, [&] { ++ranB; });
    TimerSchedule::Schedule(c, 0.2f, [&] { ++ranC; });
    EXPECT_EQ(TimerSchedule::behaviour, c) << "every call replaces the last behaviour";
    Frames(1, 0.1);
    // Off and on again between two frames: reactivation must not revive the task that was pending.
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    Destroy(b);
    Frames(5, 0.1);
    EXPECT_EQ(ranA, 0);
    EXPECT_EQ(ranB, 0);
    EXPECT_EQ(ranC, 1) << "pending tasks are independent of each other";
}

TEST_F(TimingHelpers, AutoDeactiveHidesAfterLifeTimeAndRestartsOnReactivation) {
    auto* go = GameObject::Create("toast");
    auto* ad = go->AddComponent<AutoDeactive>();
    ad->lifeTime = 0.5f;
    Frames(3, 0.1);  // first Update comes after Start, frame 1 starts the component
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FLOAT_EQ(ad->timer, 0.0f) << "a fresh countdown";
    // Four frames count 0.4 s of the 0.5 s life time, and the fifth hides the object. Time kept
    // from before the reactivation would hide it within these four.
    Frames(4, 0.1);
    EXPECT_TRUE(go->activeSelf());
    Frames(1, 0.1);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FLOAT_EQ(ad->timer, 0.0f);
    EXPECT_FALSE(ad->timerEnable);
}

TEST_F(TimingHelpers, AutoDestroyDestroysAfterItsDuration) {
    auto* go = GameObject::Create("fx");
    EXPECT_FLOAT_EQ(go->AddComponent<AutoDestroy>()->durationTime, 3.0f);
    // The reference turns false once the object is destroyed, which the raw pointer cannot show.
    Ref<GameObject> ref(go);
    Frames(29, 0.1);  // starts in frame 1 at t = 0.1: gone at t ≥ 3.1
    EXPECT_TRUE(ref);
    Frames(2, 0.1);
    EXPECT_FALSE(ref);
}

}  // namespace
