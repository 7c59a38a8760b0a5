/*
 * Drives tweens through a runtime whose clock moves only when a test calls Tick, then checks the
 * values, callbacks and handles they leave behind. A tween reads its start value when its delay is
 * over and writes through its target or setter on later frames, so the number and length of ticks
 * decide every expected figure. Tween handles do not keep a tween alive: many tests drop the
 * handle and the tween still plays. Tests on the manager count its records, which are reused after
 * small bursts and given back after a huge one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

using namespace engine;

namespace {

// GoogleTest builds a new fixture for each test, so each one begins with its own clock, runtime
// and empty scene.
class TweenTest : public ::testing::Test {
protected:
    // Declared before rt because rt takes its address; members are built in this order and
    // destroyed in reverse, so the clock outlives the runtime.
    ManualClock clock;
    Runtime rt{&clock};

    // Ticks of up to 0.5 s are used below, and a lower cap would cut them short and shift every
    // expected position.
    TweenTest() { Time::SetMaximumDeltaTime(1.0f); }  // frames here may be long
    Transform& Make(const std::string& name = "obj") { return GameObject::Create(name)->transform(); }
    void Run(double seconds, double dt = 1.0 / 60.0) {
        // Adding 0.5 rounds to the nearest frame count. Without it a quotient such as 26.9999 for
        // 0.45 s at 60 frames per second would be cut to 26 instead of 27.
        int frames = int(seconds / dt + 0.5);
        for (int i = 0; i < frames; ++i) rt.Tick(dt);
    }
};

// Compares each axis on its own, so a failure names the axis. Use it for values in mid-flight; end
// values are compared with EXPECT_EQ because a finished tween must write them exactly.
void ExpectVec(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(TweenTest, MoveFollowsItsEaseAndLandsExactlyOnTheEndInTheFrameTheDurationIsReached) {
    Transform& t = Make();
    t.SetPosition({1, 2, 3});
    int completes = 0;
    Tween tw = Tween::Move(t, {11, 2, -7}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completes; });

    // Uneven steps show that progress follows elapsed time, not the number of frames.
    const double frames[] = {0.1, 0.37, 0.2, 0.33};  // uneven, adding up to the duration
    double elapsed = 0;
    for (size_t i = 0; i < std::size(frames); ++i) {
        rt.Tick(frames[i]);
        elapsed += frames[i];
        // The last frame is left out here since the duration is reached in it; the exact
        // comparison after the loop covers it.
        if (i + 1 < std::size(frames)) {
            float u = float(elapsed);
            // With linear ease and 1 s duration, u is the elapsed time. After the first frame u is
            // 0.1, giving x = 1 + 1 = 2 and z = 3 - 1 = 2.
            ExpectVec(t.position(), {1 + 10 * u, 2, 3 - 10 * u}, 1e-4f);
            EXPECT_TRUE(tw.IsActive());
            EXPECT_EQ(completes, 0);
        }
    }
    EXPECT_EQ(t.position(), Vector3(11, 2, -7)) << "exactly the end value";
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tw.IsActive());
    // Runs on past the end to show that OnComplete does not fire a second time and nothing moves
    // the object again.
    Run(0.5);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(t.position(), Vector3(11, 2, -7));
}

// At a quarter of the way OutQuad gives 1 - 0.75 * 0.75 = 0.4375, while InQuad gives 0.25 * 0.25 =
// 0.0625. A linear tween would give 0.25, so neither figure can pass by accident.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndSetEaseShapesTheCurve) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    Tween::LocalMoveX(a, 1.0f, 1.0f);
    Tween::LocalMoveX(b, 1.0f, 1.0f).SetEase(Ease::InQuad);
    rt.Tick(0.25);
    EXPECT_NEAR(a.localPosition().x, 0.4375f, 1e-5f);
    EXPECT_NEAR(b.localPosition().x, 0.0625f, 1e-5f);
}

// Runs a callback from inside a component's Update, which lets a test create a tween in the middle
// of a frame rather than between ticks.
struct Spawner : Component {
    std::function<void()> onFrame;
    int frame = 0;
    void Update() override {
        ++frame;
        // Fires in the first Update only; later frames would otherwise replace the tween under
        // test with a new one.
        if (frame == 1 && onFrame) onFrame();
    }
};

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsInTheNextFrame) {
    Transform& t = Make();
    auto* s = t.gameObject().AddComponent<Spawner>();
    Tween tw;
    // The lambda stores the handle in a local by reference, so tw has to stay in scope for as long
    // as the spawner may run.
    s->onFrame = [&] { tw = Tween::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear); };
    rt.Tick(0.25);  // Start, then Update makes the tween
    EXPECT_TRUE(tw.IsActive());
    EXPECT_FALSE(tw.IsStarted());
    EXPECT_EQ(t.localPosition().x, 0.0f) << "the frame it was made in does not count";
    rt.Tick(0.25);
    // One counted frame of 0.25 s out of 1 s. Had the creating frame counted as well, x would be
    // 0.5.
    EXPECT_NEAR(t.localPosition().x, 0.25f, 1e-6f);
}

TEST_F(TweenTest, DelayWaitsThenStartsFromTheValueAtThatMoment) {
    Transform& t = Make();
    std::vector<std::string> log;
    Tween::LocalMoveX(t, 10.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f)
        .OnStart([&] { log.push_back("start@" + std::to_string(Time::frameCount())); })
        .OnComplete([&] { log.push_back("done@" + std::to_string(Time::frameCount())); });
    // An eighth of a second is exact in binary, so four ticks add up to exactly 0.5 and the delay
    // ends on a known frame.
    const double dt = 0.125;
    for (int i = 0; i < 3; ++i) rt.Tick(dt);  // 0.375 s: still waiting
    EXPECT_TRUE(log.empty());
    t.SetLocalPosition({2, 0, 0});  // someone moves it during the delay
    rt.Tick(dt);                    // 0.5 s: the delay ends, the tween begins from x = 2
    // The fourth tick uses up the delay with no time left over, so OnStart fires but x stays at 2.
    EXPECT_EQ(log, std::vector<std::string>{"start@4"});
    EXPECT_EQ(t.localPosition().x, 2.0f);
    rt.Tick(dt);
    rt.Tick(dt);  // 0.75 s: halfway
    // The end value 10 is absolute and the start was read as 2, so halfway is 2 + 8 * 0.5 = 6. A
    // start read at creation would give 5.
    EXPECT_NEAR(t.localPosition().x, 6.0f, 1e-5f);
    rt.Tick(dt);
    rt.Tick(dt);
    EXPECT_EQ(t.localPosition().x, 10.0f);
    // Four more ticks cover the 0.5 s duration, which puts completion at frame 4 + 4 = 8.
    EXPECT_EQ(log, (std::vector<std::string>{"start@4", "done@8"}));
}

// The delay takes 0.1 s of the 0.35 s frame and the remaining 0.25 s is played at once. Dropping
// that remainder would make delayed tweens late by up to a frame.
TEST_F(TweenTest, AFrameThatEndsTheDelayAlsoPlaysTheRestOfThatFrame) {
    Transform& t = Make();
    Tween::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.1f);
    rt.Tick(0.35);
    EXPECT_NEAR(t.localPosition().x, 0.25f, 1e-5f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndForever) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    Transform& c = Make("c");
    int stepsA = 0, doneA = 0;
    Tween::LocalMoveX(a, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Restart)
        .OnStepComplete([&] { ++stepsA; }).OnComplete([&] { ++doneA; });
    Tween::LocalMoveX(b, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
    Tween forever = Tween::LocalMoveX(c, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);

    const double dt = 0.125;
    // 0.625 s is one loop of 0.5 s plus 0.125 s, a quarter of the second. Restart counts up to
    // 0.25, yoyo counts down from 1 to 0.75.
    for (int i = 0; i < 5; ++i) rt.Tick(dt);  // 0.625 s: second loop, a quarter in
    EXPECT_NEAR(a.localPosition().x, 0.25f, 1e-5f) << "restart begins again at the start";
    EXPECT_NEAR(b.localPosition().x, 0.75f, 1e-5f) << "yoyo comes back";
    EXPECT_EQ(stepsA, 1);
    for (int i = 0; i < 3; ++i) rt.Tick(dt);  // 1.0 s
    EXPECT_EQ(b.localPosition().x, 0.0f) << "two yoyo loops end at the start";
    for (int i = 0; i < 4; ++i) rt.Tick(dt);  // 1.5 s
    EXPECT_EQ(a.localPosition().x, 1.0f);
    // The step callback fires for the last loop too, so three loops give three steps and a single
    // OnComplete.
    EXPECT_EQ(stepsA, 3);
    EXPECT_EQ(doneA, 1);
    // An endless tween has no total length and reports -1, so code that adds up durations must
    // check for it.
    EXPECT_EQ(forever.Duration(), -1.0f);
    Run(10.0, dt);
    EXPECT_TRUE(forever.IsPlaying());
    EXPECT_GE(c.localPosition().x, 0.0f);
    EXPECT_LE(c.localPosition().x, 1.0f);
    forever.Complete();
    EXPECT_FALSE(forever.IsActive());
    // Either end is accepted because a yoyo loop finishes at 1 or at 0 depending on its direction
    // when Complete is called.
    EXPECT_TRUE(c.localPosition().x == 0.0f || c.localPosition().x == 1.0f) << "ends at the end of its current loop";
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScale) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    Tween::LocalMoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on unscaled time; its twin keeps the default and stands
    // still while the scale is 0.
    Tween::LocalMoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    rt.Tick(0.5);
    // The scale is put back after the one tick that needs it.
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(a.localPosition().x, 0.0f);
    EXPECT_NEAR(b.localPosition().x, 0.5f, 1e-6f);
}

// Kill alone leaves the value where it is and fires only OnKill. Kill(true) first writes the end
// value and fires OnComplete, then OnKill, so a kill handler can count on completion having run.
TEST_F(TweenTest, KillStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    std::vector<std::string> log;
    Tween ta = Tween::LocalMoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear)
                   .OnComplete([&] { log.push_back("a complete"); }).OnKill([&] { log.push_back("a kill"); });
    Tween tb = Tween::LocalMoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear)
                   .OnComplete([&] { log.push_back("b complete"); }).OnKill([&] { log.push_back("b kill"); });
    rt.Tick(0.25);
    ta.Kill();
    tb.Kill(true);
    EXPECT_NEAR(a.localPosition().x, 0.25f, 1e-6f);
    EXPECT_EQ(b.localPosition().x, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"a kill", "b complete", "b kill"}));
    EXPECT_FALSE(ta.IsActive());
    EXPECT_FALSE(tb.IsActive());
    // a dead handle does nothing
    ta.SetEase(Ease::OutBack).SetDelay(1).OnComplete([&] { log.push_back("late"); });
    ta.Kill(true);
    ta.Play();
    Run(1.0);
    EXPECT_NEAR(a.localPosition().x, 0.25f, 1e-6f);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenTest, CompletingATweenThatHasNotStartedReadsItsStartAndEnds) {
    Transform& t = Make();
    t.SetLocalScale({2, 2, 2});
    bool done = false;
    // With a delay of 3 s and no tick at all, Complete has to read the start and write the end
    // within the call itself.
    Tween tw = Tween::Scale(t, 0.5f, 1.0f).SetDelay(3).OnComplete([&] { done = true; });
    tw.Complete();
    EXPECT_TRUE(done);
    EXPECT_EQ(t.localScale(), Vector3(0.5f, 0.5f, 0.5f));
}

TEST_F(TweenTest, KillTweensOfATargetLeavesOtherTweensAlone) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    Tween::LocalMoveX(a, 1.0f, 1.0f);
    Tween::Scale(a, 3.0f, 1.0f);
    Tween other = Tween::LocalMoveX(b, 1.0f, 1.0f);
    rt.Tick(0.1);
    EXPECT_TRUE(Tween::IsTweening(a));
    // Returns how many tweens it ended, here the move and the scale on a; the tween on b is not
    // counted.
    EXPECT_EQ(Tween::KillTweensOf(a), 2);
    EXPECT_FALSE(Tween::IsTweening(a));
    // Taken after the kill, so any later write by either tween shows up as a difference.
    Vector3 pos = a.localPosition(), scale = a.localScale();
    Run(1.0);
    EXPECT_EQ(a.localPosition(), pos);
    EXPECT_EQ(a.localScale(), scale);
    EXPECT_EQ(b.localPosition().x, 1.0f);
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

// Covers two ways of losing a target: before the tween's first frame, and in mid-play. Both end
// the tween and OnKill still fires, but OnComplete must not, since the end was never reached.
TEST_F(TweenTest, ATweenOnADestroyedObjectStopsWithoutCompleting) {
    Transform& t = Make();
    bool completed = false, killed = false;
    Tween tw = Tween::LocalMoveX(t, 1.0f, 1.0f).OnComplete([&] { completed = true; }).OnKill([&] { killed = true; });
    Transform& g = Make("gone");
    Tween gone = Tween::Scale(g, 2.0f, 1.0f);
    DestroyImmediate(&g.gameObject());  // gone before the tween's first frame
    rt.Tick(0.25);
    Destroy(&t.gameObject());  // removed at the end of this frame
    // Destroy takes effect at the end of this frame, so the object is still there when the frame
    // starts; the next tick is the first one without it.
    rt.Tick(0.25);
    rt.Tick(0.25);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_FALSE(gone.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_TRUE(killed);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    tw.Kill(true);  // harmless
}

TEST_F(TweenTest, LinkedTargetsStopGenericTweens) {
    auto* holder = GameObject::Create("holder");
    float value = 0;
    // A getter and setter pair names no object, so SetTarget ties the tween's life to holder.
    // Without that link it would go on writing to value after holder is gone.
    Tween tw = Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f).SetTarget(holder);
    rt.Tick(0.25);
    float seen = value;
    EXPECT_GT(seen, 0.0f);
    DestroyImmediate(holder);
    rt.Tick(0.25);
    EXPECT_EQ(value, seen);
    EXPECT_FALSE(tw.IsActive());
}

// Callbacks run while tweens are being updated, so ending others, ending oneself and adding new
// ones must all work in the middle of that pass.
TEST_F(TweenTest, CallbacksMayChainKillAndCompleteTweens) {
    Transform& t = Make();
    Transform& other = Make("other");
    std::vector<std::string> log;
    Tween victim = Tween::LocalMoveX(other, 5.0f, 10.0f);
    Tween::LocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        log.push_back("first done");
        victim.Kill();
        Tween::LocalMoveY(t, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { log.push_back("second done"); });
    });
    // a tween that completes itself from its own update, and one that kills itself
    Transform& self = Make("self");
    // Declared first and assigned afterwards because the callback captures the handle by reference
    // and needs it to exist; the callback runs later, in a tick, when the handle is set.
    Tween selfComplete;
    selfComplete = Tween::LocalMoveZ(self, 4.0f, 10.0f).OnUpdate([&] { selfComplete.Complete(); })
                       .OnComplete([&] { log.push_back("self complete"); });
    Tween selfKill;
    selfKill = Tween::Scale(self, 9.0f, 10.0f).OnUpdate([&] { selfKill.Kill(); });

    const double dt = 0.125;
    for (int i = 0; i < 4; ++i) rt.Tick(dt);
    // The self-completing tween ends in its first update, long before the 0.5 s move finishes on
    // the fourth tick, which fixes the order of the log.
    EXPECT_EQ(log, (std::vector<std::string>{"self complete", "first done"}));
    EXPECT_EQ(self.localPosition().z, 4.0f);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(t.localPosition().y, 0.0f) << "the chained tween starts the frame after it was made";
    rt.Tick(dt);
    EXPECT_NEAR(t.localPosition().y, 0.25f, 1e-6f);
    for (int i = 0; i < 3; ++i) rt.Tick(dt);
    EXPECT_EQ(t.localPosition().y, 1.0f);
    EXPECT_EQ(log.back(), "second done");
    // Nothing is left: the victim and the self-killing tween were killed, and the others
    // completed.
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, PunchScaleSwingsOutAndBackAndEndsExactlyAtItsStart) {
    Transform& t = Make();
    t.SetLocalScale({2, 2, 2});
    // One swing with elasticity 1: out to 2 + 0.3 = 2.3, back past 2 by less than 0.3, then home.
    Tween::PunchScale(t, {0.3f, 0.3f, 0.3f}, 0.4f, 1, 1.0f);
    float maxX = 0, minX = 10;
    const double dt = 0.4 / 80;
    // Stops one frame short of the 80 that make up 0.4 s, so the exact return to the start is
    // checked on the final tick alone.
    for (int i = 0; i < 79; ++i) {
        rt.Tick(dt);
        maxX = std::max(maxX, t.localScale().x);
        minX = std::min(minX, t.localScale().x);
    }
    EXPECT_NEAR(maxX, 2.3f, 1e-3f) << "the first swing reaches the full punch";
    EXPECT_LT(minX, 2.0f - 0.1f) << "elasticity 1 swings back past the start";
    EXPECT_GT(minX, 2.0f - 0.3f) << "and the swing back is damped";
    rt.Tick(dt);
    EXPECT_EQ(t.localScale(), Vector3(2, 2, 2));
}

TEST_F(TweenTest, PunchVibratoCountsSwingsAndZeroElasticityNeverUndershoots) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    Tween::PunchPosition(a, {0, 1, 0}, 1.0f, 5, 1.0f);
    Tween::PunchPosition(b, {0, 1, 0}, 1.0f, 5, 0.0f);
    int peaks = 0;
    float prev = 0, prevSlope = 0, minB = 0;
    for (int i = 0; i < 1000; ++i) {
        rt.Tick(0.001);
        float y = a.localPosition().y;
        float slope = y - prev;
        // A peak is where the slope turns from rising to not rising while above the rest position.
        // The y > 0 test leaves out turning points below it.
        if (prevSlope > 0 && slope <= 0 && y > 0) ++peaks;
        prevSlope = slope;
        prev = y;
        minB = std::min(minB, b.localPosition().y);
    }
    EXPECT_EQ(peaks, 5);
    // With zero elasticity the swings come back to the start but never cross it, so the lowest
    // value stays at 0 or above.
    EXPECT_GE(minB, 0.0f);
    EXPECT_EQ(a.localPosition(), Vector3());
    EXPECT_EQ(b.localPosition(), Vector3());
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndReturns) {
    Transform& t = Make();
    t.SetLocalPosition({5, 5, 5});
    Tween::ShakePosition(t, 0.5f, {1, 2, 0}, 20);
    bool moved = false;
    // 0.5 s is 30 frames; the bounds are checked on the first 29 and the return on the last.
    for (int i = 0; i < 29; ++i) {
        rt.Tick(1.0 / 60.0);
        Vector3 d = t.localPosition() - Vector3(5, 5, 5);
        EXPECT_LE(std::fabs(d.x), 1.0f + 1e-5f);
        EXPECT_LE(std::fabs(d.y), 2.0f + 1e-5f);
        // An axis with zero strength must not move at all, so this one is compared exactly.
        EXPECT_EQ(d.z, 0.0f);
        // A squared offset above 0.01 means more than 0.1 units, enough to rule out a shake that
        // does nothing.
        moved = moved || d.sqrMagnitude() > 0.01f;
    }
    EXPECT_TRUE(moved);
    rt.Tick(1.0 / 60.0);
    EXPECT_EQ(t.localPosition(), Vector3(5, 5, 5));
}

TEST_F(TweenTest, RotationsTakeTheShortWayOrSpinPast360) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    a.SetLocalEulerAngles({0, 10, 0});
    Tween::LocalRotate(a, {0, 350, 0}, 1.0f).SetEase(Ease::Linear);
    Tween::LocalRotate(b, {0, 720, 0}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    rt.Tick(0.5);
    // An angle near zero may read as 0.0001 or as 359.9999, so the expected value switches to 360
    // when the reading is above 180.
    EXPECT_NEAR(a.localEulerAngles().y, 0.0f + (a.localEulerAngles().y > 180 ? 360.0f : 0.0f), 1e-3f)
        << "halfway between 10 and -10 is 0";
    EXPECT_NEAR(b.localEulerAngles().y, 0.0f + (b.localEulerAngles().y > 180 ? 360.0f : 0.0f), 1e-2f)
        << "halfway through two full turns";
    rt.Tick(0.25);
    // Three quarters of 720 degrees is 540, which reads as 180. The short way would not turn at
    // all, as 720 degrees is the same orientation as 0.
    EXPECT_NEAR(b.localEulerAngles().y, 180.0f, 1e-2f);
    rt.Tick(0.25);
    Quaternion end = Quaternion::Euler(0, 350, 0);
    EXPECT_EQ(a.localRotation(), end.normalized()) << "exactly the end orientation";

    Transform& c = Make("c");
    Quaternion q = Quaternion::AngleAxis(90, {1, 0, 0});
    // OutBack overshoots before it settles, yet the last frame must still write the normalized
    // target exactly.
    Tween::LocalRotateQuaternion(c, q, 0.3f).SetEase(Ease::OutBack);
    Transform& d = Make("d");
    Tween::RotateQuaternion(d, q, 0.3f);
    Run(0.3);
    EXPECT_EQ(c.localRotation(), q.normalized());
    EXPECT_NEAR(Quaternion::Angle(d.rotation(), q), 0.0f, 1e-3f);
}

TEST_F(TweenTest, GenericValuesColoursAlphaAndPlainFloats) {
    Color colour{1, 0, 0, 1};
    Vector2 v2{0, 0};
    float plain = -1;
    Tween::To([&] { return colour; }, [&](Color c) { colour = c; }, Color{0, 0, 1, 1}, 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{4, -4}, 1.0f).SetEase(Ease::Linear);
    Tween::Value(10, 20, 1.0f, [&](float f) { plain = f; }).SetEase(Ease::Linear);
    rt.Tick(0.5);
    EXPECT_NEAR(colour.r, 0.5f, 1e-6f);
    EXPECT_NEAR(colour.b, 0.5f, 1e-6f);
    EXPECT_NEAR(v2.x, 2.0f, 1e-6f);
    EXPECT_NEAR(plain, 15.0f, 1e-5f);
    rt.Tick(0.5);
    EXPECT_EQ(colour, (Color{0, 0, 1, 1}));
    EXPECT_EQ(plain, 20.0f);

    // Alpha only: a colour change made by someone else during the fade is kept.
    Color image{0.2f, 0.4f, 0.6f, 1};
    // The setter receives a whole colour, so the tween has to take the other channels from the
    // current value on each frame; otherwise the red of 0.9 set below would be overwritten.
    Tween::ToAlpha([&] { return image; }, [&](Color c) { image = c; }, 0.0f, 1.0f).SetEase(Ease::Linear);
    rt.Tick(0.5);
    image.r = 0.9f;
    rt.Tick(0.25);
    EXPECT_NEAR(image.a, 0.25f, 1e-6f);
    EXPECT_EQ(image.r, 0.9f);
    EXPECT_EQ(image.g, 0.4f);
}

TEST_F(TweenTest, RelativeAndFrom) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    a.SetLocalPosition({1, 1, 1});
    b.SetLocalScale({1, 1, 1});
    // Relative adds the given value to the start: (1, 1, 1) + (0, 2, 0) = (1, 3, 1).
    Tween::LocalMove(a, {0, 2, 0}, 0.5f).SetRelative();
    // From swaps the ends: the tween plays from 0 back to the scale the object had, here 1.
    Tween::Scale(b, 0.0f, 0.5f).From();
    EXPECT_EQ(b.localScale(), Vector3()) << "From jumps to the given value at once";
    Run(0.5);
    EXPECT_EQ(a.localPosition(), Vector3(1, 3, 1));
    EXPECT_EQ(b.localScale(), Vector3(1, 1, 1));
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsDelay) {
    int calls = 0;
    Tween::DelayedCall(0.5f, [&] { ++calls; });
    // 27 frames make 0.45 s, just short of the delay; the next 6 pass 0.5 s.
    Run(0.45);
    EXPECT_EQ(calls, 0);
    Run(0.1);
    EXPECT_EQ(calls, 1);
    Run(1.0);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, PauseHoldsATweenAndPlayResumesIt) {
    Transform& t = Make();
    Tween tw = Tween::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear);
    rt.Tick(0.25);
    tw.Pause();
    EXPECT_FALSE(tw.IsPlaying());
    EXPECT_TRUE(tw.IsActive());
    // Paused time is lost to the tween, so the 0.5 s here adds nothing: 0.25 before and 0.25 after
    // give 0.5.
    rt.Tick(0.5);
    EXPECT_NEAR(t.localPosition().x, 0.25f, 1e-6f);
    tw.Play();
    rt.Tick(0.25);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 1e-6f);
}

TEST_F(TweenTest, RecordsAreReusedAcrossRepeatedBursts) {
    auto& manager = rt.GetSystem<TweenManager>();
    std::vector<Transform*> objects;
    for (int i = 0; i < 200; ++i) objects.push_back(&Make("v" + std::to_string(i)));
    auto burst = [&] {
        for (Transform* t : objects) {
            Sequence s = Tween::NewSequence();
            // Each object takes four records: the sequence, two scales and the callback, which
            // makes 800 for 200 objects.
            s.Append(Tween::Scale(*t, 0.2f, 0.1f)).AppendCallback([] {}).Append(Tween::Scale(*t, 1.0f, 0.1f));
        }
        Run(0.3);
    };
    burst();
    size_t records = manager.recordCount();
    EXPECT_EQ(records, 200u * 4u);
    // Each burst lasts 0.2 s and is run for 0.3 s, so the next one finds every record free and the
    // total must not grow.
    for (int i = 0; i < 5; ++i) burst();
    EXPECT_EQ(manager.recordCount(), records);
    EXPECT_EQ(manager.freeRecordCount(), records);
}

// A burst far larger than usual (a tween per voxel of a model) gives its records back once no
// tween is left; the handles of that burst stay dead, also when new tweens take their slots.
TEST_F(TweenTest, ABigBurstGivesItsRecordsBackOnceNoTweenIsLeft) {
    auto& manager = rt.GetSystem<TweenManager>();
    Transform& t = Make();
    std::vector<Tween> burst;
    // Durations from 0.1 to 0.1006 s, all over well before the first check at 0.5 s.
    for (int i = 0; i < 20000; ++i) burst.push_back(Tween::Value(0, 1, 0.1f + 0.0001f * float(i % 7), [](float) {}));
    // A single live tween is enough to hold back the release, as records in use must keep their
    // place.
    Tween longLived = Tween::LocalMoveX(t, 5.0f, 1.0f);
    Run(0.5);
    EXPECT_GE(manager.recordCount(), 20000u) << "one tween still plays: the records stay";
    EXPECT_TRUE(longLived.IsActive());
    Run(0.6);
    EXPECT_FALSE(longLived.IsActive());
    EXPECT_EQ(manager.recordCount(), 0u);
    int moved = 0;
    // Made after the records were given back, so it takes a slot that one of the old handles may
    // still point to.
    Tween fresh = Tween::Value(0, 1, 1.0f, [&](float) { ++moved; });
    for (Tween& old : burst) {
        EXPECT_FALSE(old.IsActive());
        // Killing a stale handle must not reach the tween now in its slot; fresh staying active
        // and still calling its setter proves it.
        old.Kill();
    }
    longLived.Kill();
    EXPECT_TRUE(fresh.IsActive());
    Run(0.1);
    EXPECT_GT(moved, 0);
    EXPECT_EQ(Tween::ActiveCount(), 1);
}

TEST(TweenHandles, AHandleFromAnotherRuntimeIsInert) {
    ManualClock clock;
    Tween old;
    {
        // The inner scope destroys the first runtime while its handle lives on outside.
        Runtime first(&clock);
        old = Tween::Value(0, 1, 1, [](float) {});
        EXPECT_TRUE(old.IsActive());
    }
    Runtime second(&clock);
    Tween fresh = Tween::Value(0, 1, 1, [](float) {});
    EXPECT_FALSE(old.IsActive()) << "same slot, other runtime";
    // A handle has to tell its own runtime's tween from one in the same slot of another; a slot
    // number alone would kill fresh here.
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
}

}  // namespace

namespace {

// Leaves the frame cap as it is, since no tick here is longer than 0.125 s.
class TweenDelayTest : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};
};

TEST_F(TweenDelayTest, PausingDuringADelayKeepsWhatIsLeftOfIt) {
    Transform& t = GameObject::Create("a")->transform();
    Tween tw = Tween::LocalMoveX(t, 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    const double dt = 0.125;
    for (int i = 0; i < 2; ++i) rt.Tick(dt);  // 0.25 s of the delay gone
    tw.Pause();
    // One second of pause, far more than the 0.25 s of delay left, so a delay that kept running
    // would show up as a started tween.
    for (int i = 0; i < 8; ++i) rt.Tick(dt);
    EXPECT_EQ(t.localPosition().x, 0.0f);
    tw.Play();
    rt.Tick(dt);
    EXPECT_FALSE(tw.IsStarted());
    rt.Tick(dt);  // the rest of the delay is over
    EXPECT_TRUE(tw.IsStarted());
    // The delay ends exactly at the end of this frame, so the tween has started but has no time
    // left to move.
    EXPECT_EQ(t.localPosition().x, 0.0f);
    rt.Tick(dt);
    EXPECT_NEAR(t.localPosition().x, 0.25f, 1e-5f);
}

TEST_F(TweenDelayTest, TweensKilledOrCompletedInTheirDelayEndAndFreeTheirRecords) {
    auto& manager = rt.GetSystem<TweenManager>();
    Transform& t = GameObject::Create("a")->transform();
    int completes = 0;
    std::vector<Tween> tweens;
    for (int i = 0; i < 10; ++i)
        tweens.push_back(Tween::LocalMoveX(t, float(i), 0.5f).SetDelay(100.0f + float(i)).OnComplete([&] { ++completes; }));
    rt.Tick(0.1);
    EXPECT_EQ(Tween::ActiveCount(), 10);
    EXPECT_TRUE(Tween::IsTweening(t));
    // Completing during the delay jumps straight to this tween's end value, 9, and leaves nine for
    // KillTweensOf.
    tweens[9].Complete();
    EXPECT_EQ(t.localPosition().x, 9.0f);
    EXPECT_EQ(Tween::KillTweensOf(t), 9);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
    // The counts are compared after one more tick, which gives the manager a frame to clear away
    // the ended tweens.
    rt.Tick(0.1);
    EXPECT_EQ(manager.freeRecordCount(), manager.recordCount());
}

TEST_F(TweenDelayTest, ChangingTheDelayOfASleepingTweenRetimesIt) {
    Transform& t = GameObject::Create("a")->transform();
    Tween tw = Tween::LocalMoveX(t, 1.0f, 0.25f).SetEase(Ease::Linear).SetDelay(10.0f);
    rt.Tick(0.125);
    // The new delay counts from this call, not from creation: it ends at 0.125 + 0.25 = 0.375 s,
    // the third tick. Counted from creation it would have ended on the second.
    tw.SetDelay(0.25f);  // from now
    rt.Tick(0.125);
    EXPECT_FALSE(tw.IsStarted());
    rt.Tick(0.125);
    EXPECT_TRUE(tw.IsStarted());
    rt.Tick(0.125);
    rt.Tick(0.125);
    EXPECT_EQ(t.localPosition().x, 1.0f);
}

}  // namespace
