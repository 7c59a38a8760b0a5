// The desktop mouse as fingers: left button one finger, right drag or Ctrl+left a two-finger
// pan, the wheel a pinch.
#include "input_test_support.h"

namespace input_test {
namespace {

class Mouse : public InputWorld {
public:
    MouseTouchMapper& mouse() { return Input::mouse(); }
    // Lists the ids in the order of the touch list, so the comparisons in the tests check order as
    // well as content.
    std::vector<int> Ids() const {
        std::vector<int> out;
        for (int i = 0; i < Input::touchCount(); ++i) out.push_back(Input::GetTouch(i).fingerId);
        return out;
    }
};

TEST_F(Mouse, LeftButtonIsOneFinger) {
    auto* tap = Add<TapRecognizer>("OnTap");
    auto* drag = Add<DragRecognizer>("OnDrag", 1, 0.1f);
    Frame();
    mouse().ButtonDown(MouseButton::Left, {200, 300});
    Frame();
    // An assertion that stops the test, because the lines below read touch 0.
    ASSERT_EQ(Ids(), (std::vector<int>{MouseTouchMapper::kPrimaryFinger}));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).type, TouchType::Direct);
    mouse().Move({260, 300});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{60, 0}));
    mouse().ButtonUp(MouseButton::Left, {260, 300});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The 60 px move is about 0.95 cm at 160 dpi, well past the 0.1 cm drag tolerance, so the drag
    // takes the finger and the tap does not fire.
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnDrag"}));
    EXPECT_NEAR(SumDelta("OnDrag").x, 60.0f, 1e-4f);

    events.clear();
    mouse().ButtonDown(MouseButton::Left, {200, 300});
    Frame();
    // The button is released four frames after the press, about 0.07 s, without moving, which
    // makes it a tap.
    Frames(3);
    mouse().ButtonUp(MouseButton::Left, {200, 300});
    Frame();
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnTap"}));
    (void)tap;
    (void)drag;
}

TEST_F(Mouse, RightDragAndCtrlLeftDragAreATwoFingerPanAroundTheCursor) {
    Add<DragRecognizer>("OnDrag", 1, 0.1f);
    auto* two = Add<DragRecognizer>("OnTwoFingerDrag", 2, 0.15f);
    auto* pinch = Add<PinchRecognizer>("OnPinch");
    two->RecognizeSimultaneouslyWith(*pinch);
    Frame();
    struct Way { MouseButton button; bool ctrl; };
    // Both ways of panning must pass the same checks. Ctrl is given only with the press, since
    // Move and ButtonUp carry no such flag, so the mapping has to keep the pan going without being
    // told again.
    for (Way way : {Way{MouseButton::Right, false}, Way{MouseButton::Left, true}}) {
        events.clear();
        const Vector2 c{500, 500};
        mouse().ButtonDown(way.button, c, way.ctrl);
        Frame();
        // The later checks index both fingers, so the test stops here if either is absent or the
        // order differs.
        ASSERT_EQ(Ids(), (std::vector<int>{MouseTouchMapper::kPanFingerA, MouseTouchMapper::kPanFingerB}));
        const Touch& a = Input::GetTouch(0);
        const Touch& b = Input::GetTouch(1);
        EXPECT_EQ((a.position + b.position) * 0.5f, c) << "the fingers sit around the cursor";
        EXPECT_FLOAT_EQ(Vector2::Distance(a.position, b.position), mouse().panFingerGap);
        EXPECT_EQ(a.type, TouchType::Simulated);
        // Five moves of 20 px bring the cursor 100 px up. The release is at that same point and
        // adds nothing, so the deltas sum to 100.
        for (int k = 1; k <= 5; ++k) {
            mouse().Move(c + Vector2{0, 20.0f * k});
            Frame();
        }
        EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{0, 20}));
        EXPECT_EQ(Input::GetTouch(1).deltaPosition, (Vector2{0, 20}));
        mouse().ButtonUp(way.button, c + Vector2{0, 100});
        Frame();
        // A lifted finger is still listed in the frame that reports its end, so a second frame is
        // needed before the touch count is zero.
        Frame();
        EXPECT_EQ(Input::touchCount(), 0);
        EXPECT_EQ(Fired(), (std::vector<std::string>{"OnTwoFingerDrag"})) << "ctrl " << way.ctrl;
        EXPECT_NEAR(SumDelta("OnTwoFingerDrag").y, 100.0f, 1e-3f);
    }
}

TEST_F(Mouse, WheelStepsAreAPinchOfAFixedGapChangePerStep) {
    auto* pinch = Add<PinchRecognizer>("OnPinch");
    // At 160 dpi this is about 12.6 px, so a single wheel step of 40 px is already enough to start
    // the pinch.
    pinch->threshold = 0.2f;
    Frame();
    mouse().pixelsPerWheelStep = 40;
    const Vector2 cursor{540, 900};
    // Three steps at 40 px each should open the gap by 120 px, which is the sum checked below.
    mouse().Wheel(3, cursor);
    std::vector<TouchPhase> phases;
    for (int i = 0; i < 5; ++i) {
        Frame();
        // Frames without the two fingers are skipped, so the phase list holds just the life of the
        // pinch although five frames run.
        if (Input::touchCount() == 2) {
            phases.push_back(Input::GetTouch(0).phase);
            EXPECT_EQ((Input::GetTouch(0).position + Input::GetTouch(1).position) * 0.5f, cursor);
        }
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended}))
        << "down, apart, up over the next frames";
    EXPECT_FALSE(mouse().pinching());
    ASSERT_EQ(Fired(), (std::vector<std::string>{"OnPinch"}));
    float gapChange = 0;
    for (auto& e : events) gapChange += e.g.gapDelta;
    EXPECT_NEAR(gapChange, 120.0f, 1e-3f);
    EXPECT_GT(Last("OnPinch")->totalScale, 1.0f);

    // Wheel towards the user: the fingers come together.
    events.clear();
    mouse().Wheel(-2, cursor);
    Frames(5);
    gapChange = 0;
    for (auto& e : events) gapChange += e.g.gapDelta;
    // Two steps back at 40 px each close the gap by 80 px, hence the negative sum.
    EXPECT_NEAR(gapChange, -80.0f, 1e-3f);

    // Steps arriving frame after frame stay one pinch.
    events.clear();
    for (int i = 0; i < 4; ++i) {
        mouse().Wheel(1, cursor);
        Frame();
    }
    // These frames let the pinch finish after the last step, so its remaining gap changes are in
    // the log before it is summed: 4 steps of 40 px make 160.
    Frames(4);
    int starts = 0;
    gapChange = 0;
    for (auto& e : events) {
        // The comparison adds 1 for a start and 0 otherwise, so a pinch that ended and began again
        // between steps would show as more than one.
        starts += e.g.state == GestureState::Started;
        gapChange += e.g.gapDelta;
    }
    EXPECT_EQ(starts, 1);
    EXPECT_NEAR(gapChange, 160.0f, 1e-3f);
}

TEST_F(Mouse, OneMouseGestureAtATimeAndFocusLossCancels) {
    mouse().ButtonDown(MouseButton::Left, {100, 100});
    mouse().ButtonDown(MouseButton::Right, {100, 100});  // ignored while the left is held
    mouse().Wheel(1, {100, 100});                        // ignored too
    Frame();
    EXPECT_EQ(Ids(), (std::vector<int>{MouseTouchMapper::kPrimaryFinger}));
    // The right press was ignored, so its release must not lift the finger of the left button,
    // which goes on as Stationary.
    mouse().ButtonUp(MouseButton::Right, {100, 100});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // Cancelling reports Canceled rather than Ended, so recognisers can tell it from a lift, and
    // the finger leaves the list one frame later.
    mouse().CancelAll();
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // The vertical axis is flipped: the top edge of a window 720 high, y = 0, becomes 720 on the
    // screen.
    EXPECT_EQ(MouseTouchMapper::WindowToScreen(10, 0, 720), (Vector2{10, 720}));
}

TEST_F(Mouse, TheInterfaceIsAskedAboutTheCursorForStandInFingers) {
    Add<DragRecognizer>("OnTwoFingerDrag", 2, 0.15f);
    Add<PinchRecognizer>("OnPinch");
    Frame();
    const Rect panel{0, 0, 300, 300};
    std::vector<Vector2> asked;
    Input::SetPointerFilter([&](Vector2 p) {
        asked.push_back(p);
        return panel.Contains(p);
    });
    // The cursor is on the panel though one stand-in finger lies outside it.
    const Vector2 c{280, 150};
    mouse().ButtonDown(MouseButton::Right, c);
    Frame();
    // The filter is asked once for each of the two fingers, both times with the cursor position
    // and not the finger's own.
    EXPECT_EQ(asked, (std::vector<Vector2>{c, c}));
    EXPECT_TRUE(Input::IsTouchOwnedByUI(MouseTouchMapper::kPanFingerA));
    EXPECT_TRUE(Input::IsTouchOwnedByUI(MouseTouchMapper::kPanFingerB));
    // The cursor goes to y = 350, outside the panel that ends at 300. The pan still stays with the
    // interface, because ownership was settled at the press.
    mouse().Move(c + Vector2{0, 200});
    Frame();
    mouse().ButtonUp(MouseButton::Right, c + Vector2{0, 200});
    Frames(2);
    mouse().Wheel(2, c);
    Frames(5);
    EXPECT_TRUE(events.empty()) << "neither the pan nor the pinch over the panel reaches the scene";
}

}  // namespace
}  // namespace input_test
