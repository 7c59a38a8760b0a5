/*
 * Drives coroutines started on a component through a hand-stepped clock and checks the frame in
 * which they resume. A routine runs to its first wait inside StartCoroutine; after that it moves
 * on only when the runtime ticks, so the tests alternate between starting, ticking and reading
 * counters or a log. The waits cover frames, game and real seconds, fixed steps, predicates and
 * nested routines. Stopping is tested through the handle, the component and the owning object. The
 * last two tests check the time stepping that the waits rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

struct Host : Component {};

class RoutineTest : public ::testing::Test {
protected:
    // Members are built in this order: rt takes the clock's address, and host is created once the
    // runtime exists.
    ManualClock clock;
    Runtime rt{&clock};
    std::vector<std::string> log;
    Host* host = GameObject::Create("host")->AddComponent<Host>();
    // Moves the clock and the runtime by the same dt, so waits on real time and on game time see
    // equal steps unless the time scale differs.
    void Frames(int n, double dt) { for (int i = 0; i < n; ++i) { clock.Advance(dt); rt.Tick(dt); } }
};

// The routine holds only a reference to the log across its waits, so the vector must live as long
// as the routine can still be resumed.
Routine Steps(std::vector<std::string>& log) {
    log.push_back("start@" + std::to_string(Time::frameCount()));
    co_await NextFrame();
    log.push_back("next@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds(0.5f);
    log.push_back("half@" + std::to_string(Time::frameCount()));
    co_await WaitForEndOfFrame();
    log.push_back("eof@" + std::to_string(Time::frameCount()));
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenResumesOnSchedule) {
    host->StartCoroutine(Steps(log));
    EXPECT_EQ(log, (std::vector<std::string>{"start@0"}));
    Frames(1, 0.1);
    EXPECT_EQ(log.back(), "next@1");
    Frames(4, 0.1);  // t = 0.5 at frame 5, 0.4 s after the wait began at t = 0.1
    EXPECT_EQ(log.size(), 2u);
    Frames(1, 0.1);  // t = 0.6 ≥ 0.1 + 0.5
    EXPECT_EQ(log[2], "half@6");
    EXPECT_EQ(log[3], "eof@6") << "end of frame resumes in the same frame";
}

// The frame has a zero delta, so time stands still and only the arrival of a new frame can end the
// wait.
TEST_F(RoutineTest, ZeroSecondsWaitsForTheNextFrame) {
    bool ran = false;
    auto r = [&]() -> Routine {
        co_await WaitForSeconds(0);
        ran = true;
    };
    host->StartCoroutine(r());
    EXPECT_FALSE(ran);
    Frames(1, 0.0);
    EXPECT_TRUE(ran);
}

TEST_F(RoutineTest, ScaledAndRealTimeWaitsDiffer) {
    bool game = false, real = false;
    // Captures live in the lambda object, not in the coroutine's frame, so g and r are named
    // locals that outlast the waits.
    auto g = [&]() -> Routine { co_await WaitForSeconds(1.0f); game = true; };
    auto r = [&]() -> Routine { co_await WaitForSecondsRealtime(1.0f); real = true; };
    host->StartCoroutine(g());
    host->StartCoroutine(r());
    Time::SetTimeScale(0.5f);
    // 11 frames give 1.1 s of real time but 0.55 s at half scale; 10 more bring game time to 1.05
    // s, past the 1 s wait.
    Frames(11, 0.1);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game) << "game time advanced only 0.55 s";
    Frames(10, 0.1);
    EXPECT_TRUE(game);
}

TEST_F(RoutineTest, StoppedByDeactivationDestroyAndExplicitStop) {
    int ticks = 0;
    auto loop = [&]() -> Routine {
        // The count rises after the wait, so it counts resumptions and stays unchanged at the
        // start itself.
        for (;;) { co_await NextFrame(); ++ticks; }
    };
    host->StartCoroutine(loop());
    Frames(2, 0.02);
    EXPECT_EQ(ticks, 2);
    host->gameObject().SetActive(false);
    host->gameObject().SetActive(true);
    Frames(2, 0.02);
    EXPECT_EQ(ticks, 2) << "deactivation stops routines for good";

    Coroutine c = host->StartCoroutine(loop());
    Frames(1, 0.02);
    EXPECT_EQ(ticks, 3);
    host->StopCoroutine(c);
    EXPECT_FALSE(c.running());
    Frames(1, 0.02);
    EXPECT_EQ(ticks, 3);

    host->StartCoroutine(loop());
    host->StartCoroutine(loop());
    Frames(1, 0.02);
    EXPECT_EQ(ticks, 5);
    host->StopAllCoroutines();
    Frames(1, 0.02);
    EXPECT_EQ(ticks, 5);

    host->StartCoroutine(loop());
    Destroy(&host->gameObject());
    Frames(3, 0.02);
    EXPECT_EQ(ticks, 5) << "no step after the destroy request";
}

// Unlike deactivating the object, disabling the component leaves its routines running.
TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
    int ticks = 0;
    auto loop = [&]() -> Routine { for (;;) { co_await NextFrame(); ++ticks; } };
    host->StartCoroutine(loop());
    host->SetEnabled(false);
    Frames(2, 0.02);
    EXPECT_EQ(ticks, 2);
}

TEST_F(RoutineTest, InactiveObjectCannotStartARoutine) {
    host->gameObject().SetActive(false);
    auto r = []() -> Routine { co_return; };
    EXPECT_FALSE(host->StartCoroutine(r()));
    EXPECT_TRUE(Log::Contains("inactive"));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAsAStep) {
    auto inner = [&](std::string name) -> Routine {
        log.push_back(name + "+");
        co_await WaitForSeconds(0.1f);
        log.push_back(name + "-");
    };
    auto outer = [&]() -> Routine {
        co_await inner("a");
        co_await inner("b");
        log.push_back("done");
    };
    host->StartCoroutine(outer());
    EXPECT_EQ(log, (std::vector<std::string>{"a+"}));
    // At t = 0.12 the 0.1 s wait of a is over, and the outer routine starts b in the same tick.
    // That wait is due at 0.22, so it ends on the frame at 0.24.
    Frames(2, 0.06);
    EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+"}));
    Frames(2, 0.06);
    EXPECT_EQ(log.back(), "done");
}

TEST_F(RoutineTest, StoppingAnOuterRoutineFreesItsInnerOne) {
    // Counts living instances, which shows whether the locals of a suspended routine were
    // destroyed when it was stopped.
    struct Probe {
        int* alive;
        explicit Probe(int* a) : alive(a) { ++*alive; }
        ~Probe() { --*alive; }
    };
    int alive = 0;
    auto inner = [&]() -> Routine { Probe p(&alive); co_await WaitForSeconds(10); };
    auto outer = [&]() -> Routine { Probe p(&alive); co_await inner(); };
    Coroutine c = host->StartCoroutine(outer());
    EXPECT_EQ(alive, 2);
    host->StopCoroutine(c);
    EXPECT_EQ(alive, 0);
}

TEST_F(RoutineTest, FixedUpdateWaitsAndUntil) {
    int fixedResumes = 0;
    bool flag = false, through = false;
    auto f = [&]() -> Routine { for (;;) { co_await WaitForFixedUpdate(); ++fixedResumes; } };
    auto u = [&]() -> Routine { co_await WaitUntil([&] { return flag; }); through = true; };
    host->StartCoroutine(f());
    host->StartCoroutine(u());
    // 0.05 s holds two steps of 0.02 s; the remaining 0.01 s is carried over.
    Frames(1, 0.05);  // two fixed steps
    EXPECT_EQ(fixedResumes, 2);
    EXPECT_FALSE(through);
    flag = true;
    Frames(1, 0.01);
    EXPECT_TRUE(through);
}

TEST_F(RoutineTest, FixedStepsAccumulateOverUnevenFrames) {
    struct Counter : Component {
        int n = 0;
        void FixedUpdate() override { ++n; EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f); }
    };
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    const double frames[] = {0.013, 0.031, 0.007, 0.049, 0.0, 0.02, 0.1};
    double total = 0;
    for (double dt : frames) {
        rt.Tick(dt);
        total += dt;
        // The running totals give 0, 2, 2, 5, 5, 6 and 11 steps. The small addition keeps a sum
        // such as 0.1, which may land just below its exact value, from truncating to 4 instead of
        // 5.
        EXPECT_EQ(c->n, int((total + 1e-9) / 0.02)) << "after " << total << " s";
    }
    EXPECT_NEAR(Time::fixedTime(), c->n * 0.02, 1e-6);
}

TEST_F(RoutineTest, LongFramesAreClampedToTheMaximumDelta) {
    rt.Tick(5.0);
    EXPECT_NEAR(Time::deltaTime(), 1.0 / 3.0, 1e-6);
    EXPECT_EQ(Time::frameCount(), 1);
}

}  // namespace
