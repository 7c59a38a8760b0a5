// Raw touches: how queued events become per-frame phases, and the pointer filter.
#include <stdexcept>

#include "input_test_support.h"

namespace input_test {
namespace {

using Touches = InputWorld;

// The four events surface as one phase per frame: Began, then Moved, then Ended, then an empty
// list. The first frame must still show the landing point (100, 200) although later positions are
// already queued, or a quick flick would lose its start.
TEST_F(Touches, EventsBetweenFramesAdvanceOneStepPerFrameAndMovesMerge) {
    // Down, two moves and up all arrive before the next frame, as a quick flick might.
    Input::InjectTouch(7, TouchPhase::Began, {100, 200});
    Input::InjectTouch(7, TouchPhase::Moved, {110, 200});
    Input::InjectTouch(7, TouchPhase::Moved, {130, 205});
    Input::InjectTouch(7, TouchPhase::Ended, {130, 205});

    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 200}));

    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{130, 205}));
    // The delta runs from the position shown in the previous frame, not from the previous event:
    // 130 - 100 = 30 and 205 - 200 = 5. Counting from the last move alone would give 20.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, 5}));
    EXPECT_EQ(Input::GetTouch(0).startPosition, (Vector2{100, 200}));

    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The lift came at the point of the last move, so no movement is left for this frame.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{0, 0}));

    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(Touches, HeldFingerIsStationaryAndFingersKeepTheirOrder) {
    Input::InjectTouch(1, TouchPhase::Began, {10, 10});
    Frame();
    Input::InjectTouch(2, TouchPhase::Began, {50, 50});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // Finger 1 got no event in this frame and turns Stationary, and the newcomer is listed after
    // it.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // A move to the same spot is no movement.
    Input::InjectTouch(1, TouchPhase::Moved, {10, 10});
    Frame();
    EXPECT_EQ(Input::FindTouch(1)->phase, TouchPhase::Stationary);
    // Moves of a finger that is not down, and lifts of unknown fingers, are dropped.
    Input::InjectTouch(9, TouchPhase::Moved, {1, 1});
    Input::InjectTouch(9, TouchPhase::Ended, {1, 1});
    Frame();
    EXPECT_EQ(Input::touchCount(), 2);
    // An empty queue shows that finger 9's events were used up, not kept waiting for a Began that
    // may never come.
    EXPECT_EQ(Input::system().queuedEvents(), 0u);
}

TEST_F(Touches, AnIdGoingDownAgainCancelsTheLostFingerFirst) {
    Input::InjectTouch(3, TouchPhase::Began, {10, 10});
    Frame();
    // The second frame takes the finger past Began, so the next Began meets an id that is already
    // down.
    Frame();
    Input::InjectTouch(3, TouchPhase::Began, {90, 90});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // One queued Began fills two frames here: the old touch ends as Canceled, and the new one
    // starts a frame later at (90, 90). The two never share a frame, so the count stays 1.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, (Vector2{90, 90}));
}

TEST_F(Touches, CancelAllEndsFingersDownAndFingersStillQueued) {
    Input::InjectTouch(1, TouchPhase::Began, {10, 10});
    Frame();
    Input::InjectTouch(2, TouchPhase::Began, {20, 20});  // not yet seen by a frame
    Input::CancelAllTouches();
    Frame();
    ASSERT_NE(Input::FindTouch(1), nullptr);
    EXPECT_EQ(Input::FindTouch(1)->phase, TouchPhase::Canceled);
    // Finger 2 still gets its Began frame, because its landing was queued before the cancel. Its
    // Canceled follows a frame later, so each touch that ends has also begun.
    EXPECT_EQ(Input::FindTouch(2)->phase, TouchPhase::Began);
    Frame();
    ASSERT_NE(Input::FindTouch(2), nullptr);
    EXPECT_EQ(Input::FindTouch(2)->phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(Touches, PointerFilterIsAskedOnceWhereTheFingerWentDownAndHoldsForItsLife) {
    const Rect button{0, 0, 200, 200};
    std::vector<Vector2> asked;
    Input::SetPointerFilter([&](Vector2 p) {
        // Recording each point shows both how often the filter is asked and where.
        asked.push_back(p);
        return button.Contains(p);
    });
    Input::InjectTouch(1, TouchPhase::Began, {100, 100});  // on the button
    Input::InjectTouch(2, TouchPhase::Began, {500, 500});  // on the scene
    Frame();
    Input::InjectTouch(1, TouchPhase::Moved, {600, 600});   // leaves the button
    Input::InjectTouch(2, TouchPhase::Moved, {100, 100});   // enters it
    Frame();
    EXPECT_TRUE(Input::IsTouchOwnedByUI(1));
    EXPECT_FALSE(Input::IsTouchOwnedByUI(2));
    // Two fingers over two frames give just two questions, at the landing points. The moves to
    // (600, 600) and (100, 100) add none, so ownership cannot flip during a drag.
    EXPECT_EQ(asked, (std::vector<Vector2>{{100, 100}, {500, 500}}));
    EXPECT_EQ(Input::touchCount(), 2) << "the interface still sees its touches";
}

TEST_F(Touches, EachRuntimeHasItsOwnTouches) {
    Input::InjectTouch(1, TouchPhase::Began, {10, 10});
    Frame();
    {
        ManualClock c2;
        // While this second runtime lives, the static Input calls answer for it. It is declared
        // after its clock and so is destroyed first, and the finger of the outer runtime is
        // visible again after the block.
        Runtime other(&c2);
        other.Tick(dt);
        EXPECT_EQ(Input::touchCount(), 0);
    }
    EXPECT_EQ(Input::touchCount(), 1);
}

}  // namespace
}  // namespace input_test
