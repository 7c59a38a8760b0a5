/*
 * Checks where the items of a sequence land on its timeline and what happens when it is delayed,
 * looped, nested, killed or loses a target. The tests build a sequence, advance the runtime by
 * hand and compare a log of callbacks or the transforms themselves. Log entries carry the frame
 * number, so both the order and the frame of an event are fixed. Many steps are binary fractions
 * such as 1/16 s, which add up without rounding and let an item end exactly on a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

// Fixture with a hand-driven runtime and an event log. The clock is declared before the runtime,
// which is built from its address and must be destroyed first.
class SequenceTest : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};
    std::vector<std::string> log;

    // Lifts the limit on one frame's delta time so that single ticks of 1 or 2 seconds reach the
    // tweens whole.
    SequenceTest() { Time::SetMaximumDeltaTime(10.0f); }
    Transform& Make(const std::string& name) { return GameObject::Create(name)->transform(); }
    // Tags an event with the current frame, as in "A start@2".
    std::string At(const std::string& what) { return what + "@" + std::to_string(Time::frameCount()); }
    // A linear local x move that logs its start and end with the frame number.
    Tween Logged(Transform& t, const std::string& name, float duration) {
        // The callbacks run long after this method has returned, so they hold their own copy of
        // the name; the log is reached through the fixture, which outlives them.
        return Tween::LocalMoveX(t, 1.0f, duration)
            .SetEase(Ease::Linear)
            .OnStart([this, name] { log.push_back(At(name + " start")); })
            .OnComplete([this, name] { log.push_back(At(name + " done")); });
    }
    // Every kind of item: append, join, insert, intervals and callbacks.
    Sequence BuildTimeline() {
        // The times beside the items are those before the final PrependInterval. That call moves
        // everything already placed: B ends up at 0.375 to 0.875, and "mid", inserted at 0.5,
        // fires at 0.625.
        Sequence s = Tween::NewSequence();
        s.Append(Logged(Make("a"), "A", 0.25f))           // [0, 0.25]
            .Append(Logged(Make("b"), "B", 0.5f))         // [0.25, 0.75]
            .Join(Logged(Make("c"), "C", 0.25f))          // [0.25, 0.5]
            .Insert(0.125f, Logged(Make("d"), "D", 0.125f))  // [0.125, 0.25]
            .AppendInterval(0.25f)                        // length 1.0
            .AppendCallback([this] { log.push_back(At("end")); })
            .InsertCallback(0.5f, [this] { log.push_back(At("mid")); })
            .PrependInterval(0.125f)                      // everything 0.125 later; length 1.125
            .OnComplete([this] { log.push_back(At("seq done")); });
        return s;
    }
};

TEST_F(SequenceTest, ItemsStartAndEndInTheFramesTheirPlaceOnTheTimelineSays) {
    Sequence s = BuildTimeline();
    EXPECT_FLOAT_EQ(s.Duration(), 1.125f);
    for (int f = 0; f < 20; ++f) rt.Tick(0.0625);  // exact binary steps: frame f ends at f / 16 s
    // An item belongs to the frame whose end reaches its time: A starts at 0.125 s, which is frame
    // 2, and the whole ends at 1.125 s, frame 18. At 0.375 s several events meet in frame 6, and
    // there the tweens that end report before those that start.
    EXPECT_EQ(log, (std::vector<std::string>{"A start@2", "D start@4", "A done@6", "D done@6", "B start@6",
                                             "C start@6", "C done@10", "mid@10", "B done@14", "end@18",
                                             "seq done@18"}));
    EXPECT_EQ(GameObject::Find("b")->transform().localPosition().x, 1.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, OneLongFrameStillRunsEverythingInTimelineOrder) {
    Sequence s = BuildTimeline();
    // One tick passes the whole 1.125 s. The events keep the order of their times, not the order
    // in which the items were added: D was added after B and C but starts before them.
    rt.Tick(2.0);
    EXPECT_EQ(log, (std::vector<std::string>{"A start@1", "D start@1", "A done@1", "D done@1", "B start@1",
                                             "C start@1", "C done@1", "mid@1", "B done@1", "end@1", "seq done@1"}));
    EXPECT_FALSE(s.IsActive());
    for (const char* n : {"a", "b", "c", "d"}) EXPECT_EQ(GameObject::Find(n)->transform().localPosition().x, 1.0f) << n;
}

TEST_F(SequenceTest, NestedTweensReadTheirStartWhenTheyBeginAndTheSequenceDelayHolds) {
    // The painted-voxel pop: shrink, swap the look, grow back, after a wave delay.
    Transform& v = Make("voxel");
    bool swapped = false;
    Sequence s = Tween::NewSequence();
    s.Append(Tween::Scale(v, 0.2f, 0.15f).SetEase(Ease::Linear))
        .AppendCallback([&] { swapped = true; })
        .Append(Tween::Scale(v, 1.0f, 0.15f).SetEase(Ease::Linear))
        .SetDelay(0.1f);
    const double dt = 0.025;
    for (int i = 0; i < 4; ++i) rt.Tick(dt);  // 0.1 s: the delay ends exactly now
    EXPECT_EQ(v.localScale().x, 1.0f);
    for (int i = 0; i < 3; ++i) rt.Tick(dt);  // 0.075 s in: halfway down
    EXPECT_NEAR(v.localScale().x, 0.6f, 1e-4f);
    EXPECT_FALSE(swapped);
    for (int i = 0; i < 3; ++i) rt.Tick(dt);  // 0.15 s in: at the bottom
    EXPECT_TRUE(swapped);
    EXPECT_NEAR(v.localScale().x, 0.2f, 1e-4f);
    // Now 0.225 s in, halfway through growing from 0.2 to 1, which is 0.6. Had the second tween
    // read its start while the sequence was being built, it would run from 1 to 1 and the scale
    // would be 1 here.
    for (int i = 0; i < 3; ++i) rt.Tick(dt);
    EXPECT_NEAR(v.localScale().x, 0.6f, 1e-4f) << "the second tween starts from 0.2, not from 1";
    for (int i = 0; i < 3; ++i) rt.Tick(dt);
    EXPECT_EQ(v.localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ANestedTweensOwnDelayShiftsItOnTheTimelineAndAnEaseShapesTheWhole) {
    Transform& a = Make("a");
    Sequence s = Tween::NewSequence();
    s.Append(Logged(a, "A", 0.25f).SetDelay(0.25f)).AppendCallback([this] { log.push_back(At("cb")); });
    // The delay of 0.25 s and the move of 0.25 s both count towards the length, so A starts in
    // frame 4 and ends in frame 8.
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    for (int i = 0; i < 8; ++i) rt.Tick(0.0625);
    EXPECT_EQ(log, (std::vector<std::string>{"A start@4", "A done@8", "cb@8"}));

    Transform& b = Make("b");
    Sequence eased = Tween::NewSequence();
    // The ease on the sequence bends its clock, not the nested tween: after 0.5 s of 1 s the clock
    // reads 0.5² = 0.25, and the linear move inside follows it to x = 0.25.
    eased.Append(Tween::LocalMoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear)).SetEase(Ease::InQuad);
    for (int i = 0; i < 8; ++i) rt.Tick(0.0625);
    EXPECT_NEAR(b.localPosition().x, 0.25f, 1e-5f) << "half the time, InQuad of the sequence's clock";
}

TEST_F(SequenceTest, KillStopsNestedTweensAndKillWithCompleteFinishesThemInOrder) {
    Transform& a = Make("a");
    Sequence s1 = Tween::NewSequence();
    s1.Append(Tween::LocalMoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear)).AppendCallback([&] { log.push_back("s1 cb"); });
    Sequence s2 = BuildTimeline();
    rt.Tick(0.5);
    float x = a.localPosition().x;
    // A plain kill leaves the target where it is and drops the callback still to come. Kill(true)
    // on the other sequence runs what is left of its timeline at once, so its remaining events
    // still carry frame 1.
    s1.Kill();
    s2.Kill(true);
    EXPECT_EQ(log, (std::vector<std::string>{"A start@1", "D start@1", "A done@1", "D done@1", "B start@1",
                                             "C start@1", "C done@1", "mid@1", "B done@1", "end@1", "seq done@1"}));
    rt.Tick(1.0);
    EXPECT_EQ(a.localPosition().x, x);
    // The eleven entries all come from s2; the callback of s1 would have been the twelfth.
    EXPECT_EQ(log.size(), 11u) << "the killed sequence runs no more callbacks";
    for (const char* n : {"b", "c", "d"}) EXPECT_EQ(GameObject::Find(n)->transform().localPosition().x, 1.0f) << n;
}

TEST_F(SequenceTest, LoopsRestartTheTimelineAndYoyoPlaysItBack) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    int restartCalls = 0, yoyoCalls = 0, steps = 0;
    Sequence r = Tween::NewSequence();
    r.Append(Tween::LocalMoveX(a, 1.0f, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(0.25f, [&] { ++restartCalls; })
        .SetLoops(3, LoopType::Restart)
        .OnStepComplete([&] { ++steps; });
    Sequence y = Tween::NewSequence();
    y.Append(Tween::LocalMoveX(b, 1.0f, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(0.25f, [&] { ++yoyoCalls; })
        .SetLoops(2, LoopType::Yoyo);
    const double dt = 0.125;
    // Both are 0.125 s into their second pass of 0.5 s. Restart has begun again from 0 and stands
    // at 0.25, while Yoyo runs back from 1 and stands at 0.75.
    for (int i = 0; i < 5; ++i) rt.Tick(dt);  // 0.625 s
    EXPECT_NEAR(a.localPosition().x, 0.25f, 1e-5f);
    EXPECT_NEAR(b.localPosition().x, 0.75f, 1e-5f);
    EXPECT_EQ(steps, 1);
    // The restarting sequence ends now, after three passes, at x = 1. The yoyo ended at 1.0 s,
    // back at 0, having met its callback at 0.25 s and again at 0.75 s.
    for (int i = 0; i < 7; ++i) rt.Tick(dt);  // 1.5 s
    EXPECT_EQ(restartCalls, 3);
    EXPECT_EQ(yoyoCalls, 2) << "once forwards, once on the way back";
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(a.localPosition().x, 1.0f);
    EXPECT_EQ(b.localPosition().x, 0.0f);
    EXPECT_FALSE(r.IsActive());
    EXPECT_FALSE(y.IsActive());
}

TEST_F(SequenceTest, ASequenceInsideASequencePlaysOnTheOuterTimeline) {
    Sequence inner = Tween::NewSequence();
    inner.Append(Logged(Make("x"), "X", 0.25f)).AppendCallback([this] { log.push_back(At("inner cb")); });
    Sequence outer = Tween::NewSequence();
    outer.Append(Logged(Make("y"), "Y", 0.25f)).Append(inner).AppendCallback([this] { log.push_back(At("outer cb")); });
    // The inner sequence takes 0.25 s as one item, so X starts in frame 4, where Y ends. Both
    // callbacks fall in frame 8, the inner one first because it closes the item before the outer
    // one.
    EXPECT_FLOAT_EQ(outer.Duration(), 0.5f);
    for (int i = 0; i < 8; ++i) rt.Tick(0.0625);
    EXPECT_EQ(log, (std::vector<std::string>{"Y start@1", "Y done@4", "X start@4", "X done@8", "inner cb@8",
                                             "outer cb@8"}));
}

TEST_F(SequenceTest, ATweenThatIsAlreadyPlayingCannotJoinASequence) {
    Transform& a = Make("a");
    Tween running = Tween::LocalMoveX(a, 1.0f, 0.5f).SetEase(Ease::Linear);
    rt.Tick(0.125);
    // Empties the log so that the message looked for below can only come from the Append.
    Log::Clear();
    Sequence s = Tween::NewSequence();
    s.Append(running).AppendInterval(0.1f);
    EXPECT_TRUE(Log::Contains("already playing"));
    // The refused tween adds no length; only the interval counts.
    EXPECT_FLOAT_EQ(s.Duration(), 0.1f);
    for (int i = 0; i < 3; ++i) rt.Tick(0.125);
    EXPECT_EQ(a.localPosition().x, 1.0f) << "it played on by itself";
    // and a started sequence takes nothing more
    Sequence late = Tween::NewSequence();
    late.AppendInterval(1);
    rt.Tick(0.125);
    // The tick above has started this sequence, so the Append is ignored and the length stays at
    // 1.
    late.Append(Tween::LocalMoveY(a, 1.0f, 0.1f));
    EXPECT_FLOAT_EQ(late.Duration(), 1.0f);
}

TEST_F(SequenceTest, DestroyedObjectsInsideASequenceAreSkippedAndTheRestPlaysOn) {
    // A picture cell: grow, then the cell is replaced (destroyed) by a callback; later items still run.
    Transform& cell = Make("cell");
    Transform& other = Make("other");
    bool finished = false;
    Sequence s = Tween::NewSequence();
    // All items are built while the cell still exists. The fourth frame, ending at 0.12 s, passes
    // 0.1 s and destroys it just before its second scale is due; the joined move shares that slot
    // and must still run.
    s.Append(Tween::Scale(cell, 2.0f, 0.1f))
        .AppendCallback([&] { DestroyImmediate(&cell.gameObject()); })
        .Append(Tween::Scale(cell, 5.0f, 0.1f))
        .Join(Tween::LocalMoveX(other, 3.0f, 0.1f))
        .AppendCallback([&] { finished = true; });
    for (int i = 0; i < 10; ++i) rt.Tick(0.03);
    EXPECT_TRUE(finished);
    EXPECT_EQ(GameObject::Find("cell"), nullptr);
    EXPECT_EQ(other.localPosition().x, 3.0f);
}

TEST_F(SequenceTest, KillTweensOfATargetStopsItsNestedTweensOnly) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    bool done = false;
    Sequence s = Tween::NewSequence();
    s.Append(Tween::LocalMoveX(a, 1.0f, 0.5f).SetEase(Ease::Linear))
        .Join(Tween::LocalMoveX(b, 1.0f, 0.5f).SetEase(Ease::Linear))
        .OnComplete([&] { done = true; });
    rt.Tick(0.25);
    // The return value counts root tweens only, so it is 0 although the nested move of a stops.
    // Below, a stays at 0.5 while b goes on to 1 and the sequence completes.
    EXPECT_EQ(Tween::KillTweensOf(a), 0) << "no root tween of its own";
    rt.Tick(0.25);
    EXPECT_NEAR(a.localPosition().x, 0.5f, 1e-6f);
    EXPECT_EQ(b.localPosition().x, 1.0f);
    EXPECT_TRUE(done);
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence) {
    Transform& a = Make("a");
    Sequence s = Tween::NewSequence();
    bool after = false;
    s.AppendInterval(0.1f)
        .AppendCallback([&] { s.Kill(); })
        .AppendCallback([&] { after = true; })
        .Append(Tween::LocalMoveX(a, 1.0f, 0.1f));
    // The tick reaches far beyond the end, and the second callback sits at the same 0.1 s as the
    // kill. Neither it nor the move may run, so the sequence has to check after a callback whether
    // it is still alive.
    rt.Tick(1.0);
    EXPECT_FALSE(after);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(a.localPosition().x, 0.0f);
}

TEST_F(SequenceTest, WavesOfDelayedSequencesFinishInOrderWithTheLastCarryingTheCompletionStep) {
    std::vector<Transform*> voxels;
    for (int i = 0; i < 30; ++i) voxels.push_back(&Make("v" + std::to_string(i)));
    std::vector<int> order;
    // Three voxels share a wave and waves start 0.05 s apart. The last wave waits 0.45 s and plays
    // for 0.3 s, so it ends at 0.75 s, inside the one second ticked below.
    for (int i = 0; i < 30; ++i) {
        Sequence s = Tween::NewSequence();
        s.Append(Tween::Scale(*voxels[size_t(i)], 0.2f, 0.15f).SetEase(Ease::Linear))
            .Append(Tween::Scale(*voxels[size_t(i)], 1.0f, 0.15f).SetEase(Ease::Linear))
            .SetDelay(0.05f * float(i / 3))
            .OnComplete([&order, i] { order.push_back(i); });
    }
    for (int f = 0; f < 60; ++f) rt.Tick(1.0 / 60.0);
    ASSERT_EQ(order.size(), 30u);
    // Dividing by 3 compares waves, not voxels; the order within a wave is left open.
    for (size_t k = 1; k < order.size(); ++k) EXPECT_LE(order[k - 1] / 3, order[k] / 3);
    for (Transform* v : voxels) EXPECT_EQ(v->localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

}  // namespace
