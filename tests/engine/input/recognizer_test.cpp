// The recognisers from synthetic finger streams: which one fires, thresholds in centimetres,
// competition, simultaneous runs, enabling, the interface filter.
#include <functional>

#include "input_test_support.h"

namespace input_test {
namespace {

// The painting scene's set: tap, long press, one-finger drag, two-finger drag, pinch.
class PaintingSet : public InputWorld {
protected:
    TapRecognizer* tap = nullptr;
    LongPressRecognizer* press = nullptr;
    DragRecognizer* drag = nullptr;
    DragRecognizer* twoDrag = nullptr;
    PinchRecognizer* pinch = nullptr;

    // The two-finger drag accepts fingers moving in different directions and may run beside the
    // pinch, so one movement can both pan and scale. The other pairs have no leave to share, so
    // they compete for the fingers. A frame runs before the first touch of a test.
    void SetUp() override {
        InputWorld::SetUp();
        tap = Add<TapRecognizer>("OnTap");
        press = Add<LongPressRecognizer>("OnLongPress");
        drag = Add<DragRecognizer>("OnDrag", 1, 0.1f);
        twoDrag = Add<DragRecognizer>("OnTwoFingerDrag", 2, 0.15f);
        twoDrag->requireSameDirection = false;
        pinch = Add<PinchRecognizer>("OnPinch");
        twoDrag->RecognizeSimultaneouslyWith(*pinch);
        Frame();
    }
};

// One scripted stream. The play function moves the fingers through the fixture it is given, and
// fired is the exact ordered list of names that must report a recognition; an empty list means
// nothing may fire.
struct StreamCase {
    const char* what;
    std::function<void(PaintingSet&)> play;
    std::vector<std::string> fired;
};

class WhichFires : public PaintingSet, public ::testing::WithParamInterface<float> {};

TEST_P(WhichFires, StreamsTellTapLongPressAndDragApart) {
    // Replaces the density from SetUp before a stream is played. The lambdas call Px while they
    // run, so the same distances in centimetres become different pixel counts: 0.08 cm is about 5
    // px at 160 dpi and 15 px at 480.
    Screen::SetDpi(GetParam());
    const Vector2 p{500, 800};
    const std::vector<StreamCase> cases = {
        {"quick tap", [&](PaintingSet& w) { w.Down(0, p); w.Hold(0.1f); w.Up(0, p); }, {"OnTap"}},
        {"tap with a wobble under the drag tolerance",
         [&](PaintingSet& w) { w.Down(0, p); w.MoveTo(0, p, p + Vector2{w.Px(0.08f), 0}, 0.05f); w.Up(0, p + Vector2{w.Px(0.08f), 0}); },
         {"OnTap"}},
        {"held past the tap, lifted before the press", [&](PaintingSet& w) { w.Down(0, p); w.Hold(0.4f); w.Up(0, p); }, {}},
        {"held still", [&](PaintingSet& w) { w.Down(0, p); w.Hold(0.7f); w.Up(0, p); }, {"OnLongPress"}},
        {"swipe", [&](PaintingSet& w) { w.Down(0, p); w.MoveTo(0, p, p + Vector2{w.Px(2), 0}, 0.2f); w.Up(0, p + Vector2{w.Px(2), 0}); }, {"OnDrag"}},
        {"rest, then swipe before the press",
         [&](PaintingSet& w) { w.Down(0, p); w.Hold(0.35f); w.MoveTo(0, p, p + Vector2{0, w.Px(1)}, 0.1f); w.Up(0, p + Vector2{0, w.Px(1)}); },
         {"OnDrag"}},
        {"press, then swipe: the press holds the finger",
         [&](PaintingSet& w) { w.Down(0, p); w.Hold(0.6f); w.MoveTo(0, p, p + Vector2{w.Px(2), 0}, 0.2f); w.Up(0, p + Vector2{w.Px(2), 0}); },
         {"OnLongPress"}},
        {"two fingers spreading",
         [&](PaintingSet& w) {
             // Queued without running a frame, so this finger lands in the same frame as finger 2,
             // whose Down ticks the runtime.
             Input::InjectTouch(1, TouchPhase::Began, p - Vector2{w.Px(1), 0});
             w.Down(2, p + Vector2{w.Px(1), 0});
             // Each finger moves 1 cm outwards in six steps, opening the gap from 2 cm to 4 cm.
             // The midpoint stays at p, so the two-finger drag has no movement to recognise.
             for (int k = 1; k <= 6; ++k) {
                 Input::InjectTouch(1, TouchPhase::Moved, p - Vector2{w.Px(1 + k / 6.0f), 0});
                 Input::InjectTouch(2, TouchPhase::Moved, p + Vector2{w.Px(1 + k / 6.0f), 0});
                 w.Frame();
             }
             // Queued like the press, so both fingers lift in one frame and neither is left behind
             // as a single finger.
             Input::InjectTouch(1, TouchPhase::Ended, p - Vector2{w.Px(2), 0});
             w.Up(2, p + Vector2{w.Px(2), 0});
         },
         {"OnPinch"}},
    };
    for (const auto& c : cases) {
        events.clear();
        c.play(*this);
        // Lets the lifted fingers leave the touch list before the next case uses the same ids.
        Frames(2);
        // Fired ignores Failed events, so a drag that lost the finger to another recogniser does
        // not count against a case.
        EXPECT_EQ(Fired(), c.fired) << c.what << " at " << GetParam() << " dpi";
    }
}

INSTANTIATE_TEST_SUITE_P(Dpi, WhichFires, ::testing::Values(160.0f, 480.0f));

TEST_F(PaintingSet, DiscreteLosersFailSilentlyContinuousLosersReportFailed) {
    const Vector2 p{300, 300};
    Down(0, p);
    Hold(0.1f);
    Up(0, p);
    EXPECT_EQ(States("OnTap"), (std::vector<GestureState>{GestureState::Recognized}));
    // The drag was still deciding over the finger: it reports its failure, never having begun.
    ASSERT_EQ(States("OnDrag"), (std::vector<GestureState>{GestureState::Failed}));
    EXPECT_FALSE(Last("OnDrag")->began);
    // A failure before the gesture began has no phase, so code that follows phases does not see an
    // end without a start.
    EXPECT_EQ(Last("OnDrag")->phase(), GesturePhase::None);
    EXPECT_TRUE(States("OnLongPress").empty());
    EXPECT_TRUE(States("OnPinch").empty()) << "one finger never reaches a two-finger recogniser";

    events.clear();
    Down(0, p);
    // The move takes six frames, which leaves room for a start, some executing events and the end
    // at the lift.
    MoveTo(0, p, p + Vector2{Px(1), 0}, 0.1f);
    Up(0, p + Vector2{Px(1), 0});
    EXPECT_TRUE(States("OnTap").empty());
    EXPECT_TRUE(States("OnLongPress").empty());
    auto s = States("OnDrag");
    // Stops the test if the log is too short, so that front, back and the events between them
    // exist.
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s.front(), GestureState::Started);
    EXPECT_EQ(s.back(), GestureState::Ended);
    // The bound is written as i + 1 < size to leave out the last event, which is the Ended checked
    // above.
    for (size_t i = 1; i + 1 < s.size(); ++i) EXPECT_EQ(s[i], GestureState::Executing);
}

class Centimetres : public PaintingSet, public ::testing::WithParamInterface<float> {};

TEST_P(Centimetres, DragToleranceAndMovementAreMeasuredInCentimetres) {
    Screen::SetDpi(GetParam());
    const Vector2 p{400, 400};
    // 0.09 cm then hold: no drag; 0.11 cm: drag.
    Down(0, p);
    MoveTo(0, p, p + Vector2{Px(0.09f), 0}, 0.05f);
    EXPECT_EQ(drag->state(), GestureState::Possible);
    // At 0.02 s this is a single step, so the state is read in the very frame the tolerance is
    // crossed and is Started, not yet Executing.
    MoveTo(0, p + Vector2{Px(0.09f), 0}, p + Vector2{Px(0.11f), 0}, 0.02f);
    EXPECT_EQ(drag->state(), GestureState::Started);
    Up(0, p + Vector2{Px(0.11f), 0});

    events.clear();
    // The offsets 3 and -4 give a distance of 5 by the 3-4-5 triangle, which is what TotalMoveCm
    // must report.
    const Vector2 end = p + Vector2{Px(3), Px(-4)};  // 5 cm away
    Down(0, p);
    MoveTo(0, p, end, 0.3f);
    Up(0, end);
    Vector2 cm = PixelsToCm(SumDelta("OnDrag"));
    // The full 3 cm must arrive although the drag starts only after 0.1 cm, so the movement made
    // while it was still deciding is not lost.
    EXPECT_NEAR(cm.x, 3.0f, 1e-3f);
    EXPECT_NEAR(cm.y, -4.0f, 1e-3f);
    EXPECT_NEAR(Last("OnDrag")->TotalMoveCm().magnitude(), 5.0f, 1e-3f);
}

TEST_P(Centimetres, PinchReportsTheGapChangeInCentimetresAndItsScale) {
    Screen::SetDpi(GetParam());
    const Vector2 c{540, 960};
    // Places both fingers evenly around c and queues them without running a frame, so they change
    // together and the centroid does not move. The caller has to tick.
    auto place = [&](float gapCm, TouchPhase phase) {
        Input::InjectTouch(1, phase, c - Vector2{Px(gapCm / 2), 0});
        Input::InjectTouch(2, phase, c + Vector2{Px(gapCm / 2), 0});
    };
    place(2, TouchPhase::Began);
    Frame();
    place(2.15f, TouchPhase::Moved);  // under the 0.2 cm threshold
    Frame();
    EXPECT_EQ(pinch->state(), GestureState::Possible);
    for (int k = 1; k <= 10; ++k) {
        // The last step, k = 10, gives 2.15 + 2.85 = 5 cm, so the lift at 5 cm adds no further
        // change.
        place(2.15f + 2.85f * k / 10.0f, TouchPhase::Moved);
        Frame();
    }
    place(5, TouchPhase::Ended);
    Frame();
    // The total is 5 - 2 = 3 cm, counted from the first gap of 2 cm and not from where the
    // threshold was crossed.
    EXPECT_NEAR(SumGapDeltaCm("OnPinch"), 3.0f, 1e-3f);
    float product = 1;
    for (const auto& e : events)
        if (e.name == "OnPinch" && e.g.state != GestureState::Failed) product *= e.g.scale;
    // The scale of an event is relative to the one before, so the product over the gesture is 5 /
    // 2 = 2.5, the same value as totalScale at the end.
    EXPECT_NEAR(product, 2.5f, 1e-3f);
    ASSERT_NE(Last("OnPinch"), nullptr);
    EXPECT_EQ(Last("OnPinch")->state, GestureState::Ended);
    EXPECT_NEAR(Last("OnPinch")->totalScale, 2.5f, 1e-4f);
    EXPECT_NEAR(Last("OnPinch")->GapCm(), 5.0f, 1e-3f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnPinch"})) << "the centroid stayed put";
}

TEST_P(Centimetres, TwoFingerPanIsMeasuredInCentimetres) {
    Screen::SetDpi(GetParam());
    // Both fingers get the same offset, 3 cm upwards in 12 steps of 0.25 cm, so the gap of 300 px
    // is constant and the pinch has nothing to recognise.
    const Vector2 a{300, 900}, b{600, 900}, move{Px(0), Px(3)};
    Input::InjectTouch(1, TouchPhase::Began, a);
    Input::InjectTouch(2, TouchPhase::Began, b);
    Frame();
    for (int k = 1; k <= 12; ++k) {
        Input::InjectTouch(1, TouchPhase::Moved, a + move * (k / 12.0f));
        Input::InjectTouch(2, TouchPhase::Moved, b + move * (k / 12.0f));
        Frame();
    }
    Input::InjectTouch(1, TouchPhase::Ended, a + move);
    Input::InjectTouch(2, TouchPhase::Ended, b + move);
    Frame();
    EXPECT_NEAR(PixelsToCm(SumDelta("OnTwoFingerDrag")).y, 3.0f, 1e-3f);
    EXPECT_NEAR(PixelsToCm(SumDelta("OnTwoFingerDrag")).x, 0.0f, 1e-4f);
    EXPECT_EQ(States("OnTwoFingerDrag").back(), GestureState::Ended);
    EXPECT_EQ(Last("OnTwoFingerDrag")->fingerCount, 2);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnTwoFingerDrag"})) << "the gap never changed";
}

INSTANTIATE_TEST_SUITE_P(Dpi, Centimetres, ::testing::Values(160.0f, 420.0f));

TEST_F(InputWorld, TwoFingerDragSameDirectionConstraint) {
    auto* strict = Add<DragRecognizer>("Strict", 2, 0.15f);
    auto* loose = Add<DragRecognizer>("Loose", 2, 0.15f);
    loose->requireSameDirection = false;
    // Lets the strict drag run beside the loose one. Without it the loose drag would win the
    // fingers first and the strict one could not start later.
    strict->recognizeWithAll = true;
    EXPECT_TRUE(strict->requireSameDirection) << "two-finger drags want one direction by default";
    Frame();
    // One finger stays, the other moves up 1 cm: the centroid moves 0.5 cm.
    const Vector2 a{300, 500}, b{500, 500};
    Input::InjectTouch(1, TouchPhase::Began, a);
    Down(2, b);
    MoveTo(2, b, b + Vector2{0, Px(1)}, 0.2f);
    // The centroid has moved 0.5 cm, far past the 0.15 cm tolerance, so what still holds this drag
    // back is the direction rule alone.
    EXPECT_EQ(strict->state(), GestureState::Possible);
    EXPECT_EQ(loose->state(), GestureState::Executing);
    // Now the first finger follows: both moved up, the strict one starts.
    MoveTo(1, a, a + Vector2{0, Px(1)}, 0.2f);
    EXPECT_TRUE(strict->active());
    // Having begun is checked apart from the state, since a drag that is still deciding has not
    // begun.
    EXPECT_TRUE(strict->gesture().began);
}

TEST_F(PaintingSet, WithoutLeaveToRunTogetherTheFirstToRecogniseWinsTheFingers) {
    // Two one-finger drags on the same finger, as the painting scene's orbit drag and paint drag.
    auto* paint = Add<DragRecognizer>("OnDragPaint", 1, 0.1f);
    Frame();
    const Vector2 p{200, 200}, q = p + Vector2{Px(1), 0};
    Down(0, p);
    MoveTo(0, p, q, 0.1f);
    Up(0, q);
    EXPECT_EQ(States("OnDrag").front(), GestureState::Started);
    // Both drags have the same tolerance and would pass it in the same frame. The one added
    // earlier wins, and the other reports a single failure.
    EXPECT_EQ(States("OnDragPaint"), (std::vector<GestureState>{GestureState::Failed}));

    events.clear();
    // Leave given on one of the two is enough; the plain drag itself is not changed.
    paint->RecognizeSimultaneouslyWith(*drag);
    Down(0, p);
    MoveTo(0, p, q, 0.1f);
    Up(0, q);
    EXPECT_EQ(States("OnDrag").front(), GestureState::Started);
    EXPECT_EQ(States("OnDragPaint").front(), GestureState::Started);
    // Running beside another drag takes nothing away from the movement: the paint drag still sums
    // to the whole 1 cm.
    EXPECT_NEAR(SumDelta("OnDragPaint").x, q.x - p.x, 1e-3f);

    // The flag form: runs alongside anything.
    events.clear();
    auto* third = Add<DragRecognizer>("Third", 1, 0.1f);
    third->recognizeWithAll = true;
    Frame();
    Down(0, p);
    MoveTo(0, p, q, 0.1f);
    Up(0, q);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnDrag", "OnDragPaint", "Third"}));
}

TEST_F(PaintingSet, LongPressThenSweepPaintsAndTheOrbitDragComesBackAfterwards) {
    // The drag-painting flow: the paint drag may run with the press; the press switches the
    // orbit drag off; lifting the finger switches it back on.
    auto* paint = Add<DragRecognizer>("OnDragPaint", 1, 0.1f);
    paint->RecognizeSimultaneouslyWith(*press);
    paint->RecognizeSimultaneouslyWith(*drag);
    bool dragPainting = false;
    // This replaces the recorder that Add installed, so the callback logs the event itself. It
    // then switches off another recogniser while the press is still being reported.
    press->onGesture = [&](const Gesture& g) {
        events.push_back({"OnLongPress", g});
        GestureRecognizer::Find<DragRecognizer>("OnDrag")->SetEnabled(false);
        dragPainting = true;
    };
    paint->onGesture = [&](const Gesture& g) {
        events.push_back({"OnDragPaint", g});
        // Both outcomes have to switch the orbit drag back on. Ended comes after a sweep, and
        // Failed when the finger is lifted without one; handling only Ended would leave the orbit
        // drag off after a press without movement.
        if (dragPainting && (g.state == GestureState::Ended || g.state == GestureState::Failed)) {
            GestureRecognizer::Find<DragRecognizer>("OnDrag")->SetEnabled(true);
            dragPainting = false;
        }
    };
    Frame();

    const Vector2 p{500, 500}, q = p + Vector2{Px(2), Px(1)};
    Down(0, p);
    Hold(0.6f);
    // The 0.6 s hold outlasts the press duration, so the callback above has already run and the
    // orbit drag is off before the finger moves.
    EXPECT_EQ(press->state(), GestureState::Recognized);
    EXPECT_FALSE(drag->enabled());
    MoveTo(0, p, q, 0.2f);
    Up(0, q);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnLongPress", "OnDragPaint"}));
    EXPECT_NEAR(SumDelta("OnDragPaint").x, q.x - p.x, 1e-3f);
    // The orbit drag lost the finger to the press (a Failed that never began) and was off during the sweep.
    EXPECT_EQ(States("OnDrag"), (std::vector<GestureState>{GestureState::Failed}));
    EXPECT_TRUE(drag->enabled());
    // The flag was cleared by the Ended event of the sweep.
    EXPECT_FALSE(dragPainting);

    // A press lifted without sweeping still ends drag painting: the paint drag reports Failed.
    events.clear();
    Down(0, p);
    Hold(0.6f);
    // The finger has not moved, so the paint drag never started and its failure is what ends the
    // painting mode.
    Up(0, p);
    EXPECT_TRUE(dragPainting == false);
    EXPECT_EQ(States("OnDragPaint"), (std::vector<GestureState>{GestureState::Failed}));
    EXPECT_TRUE(drag->enabled());

    // The next drag turns the model again.
    events.clear();
    Down(0, p);
    MoveTo(0, p, q, 0.1f);
    Up(0, q);
    // Proves that the drag is not merely enabled again but also takes a new finger.
    EXPECT_EQ(States("OnDrag").front(), GestureState::Started);
}

TEST_F(PaintingSet, DisabledRecognisersStaySilentAndEnablingMidTouchTakesNoOldFinger) {
    const Vector2 p{100, 100}, q = p + Vector2{Px(1), 0};
    tap->SetEnabled(false);
    Down(0, p);
    Hold(0.1f);
    Up(0, p);
    EXPECT_TRUE(States("OnTap").empty());

    // Switched off in the middle of a drag: no more events, not even an end.
    Down(0, p);
    MoveTo(0, p, q, 0.1f);
    ASSERT_EQ(drag->state(), GestureState::Executing);
    // This count is the baseline for the checks that follow: while the drag is off, and after it
    // is on again with the old finger, the number must not change.
    size_t before = States("OnDrag").size();
    drag->SetEnabled(false);
    // Switching off resets the state at once, without waiting for a frame.
    EXPECT_EQ(drag->state(), GestureState::Ready);
    // The finger is still down and moves a whole centimetre, which would have produced further
    // drag events had the recogniser stayed on.
    MoveTo(0, q, p, 0.1f);
    EXPECT_EQ(States("OnDrag").size(), before);
    // Switched on again while that finger is still down: it leaves the finger alone.
    drag->SetEnabled(true);
    MoveTo(0, p, q, 0.1f);
    Up(0, q);
    EXPECT_EQ(States("OnDrag").size(), before);
    // A fresh finger is taken.
    Down(0, p);
    MoveTo(0, p, q, 0.1f);
    Up(0, q);
    // The earlier count still serves here, and now it has to grow.
    EXPECT_GT(States("OnDrag").size(), before);

    // Found by message name whether enabled or not.
    tap->SetEnabled(false);
    EXPECT_EQ(GestureRecognizer::Find("OnTap"), tap);
    EXPECT_EQ(Input::FindRecognizer("OnPinch"), pinch);
    EXPECT_EQ(GestureRecognizer::Find<DragRecognizer>("OnTwoFingerDrag"), twoDrag);
    // The name exists but belongs to a drag, so asking for a pinch gives null instead of a
    // recogniser of the wrong type.
    EXPECT_EQ(GestureRecognizer::Find<PinchRecognizer>("OnDrag"), nullptr);
    EXPECT_EQ(GestureRecognizer::FindOn<DragRecognizer>(*root, "OnDrag"), drag);
    EXPECT_EQ(GestureRecognizer::Find("OnNothing"), nullptr);
}

TEST_F(PaintingSet, GestureHubSwitchesEveryRecogniserOff) {
    auto* hub = root->AddComponent<GestureHub>();
    const Vector2 p{100, 100};
    // With the hub off, a touch that would otherwise be a tap leaves the log empty; not even the
    // waiting drag reports a failure.
    hub->SetEnabled(false);
    Down(0, p);
    Hold(0.1f);
    Up(0, p);
    EXPECT_TRUE(events.empty());
    hub->SetEnabled(true);
    Down(0, p);
    Hold(0.1f);
    Up(0, p);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnTap"}));
    // Off while a finger is down, then on again: that finger is not taken up.
    events.clear();
    Down(0, p);
    // No frame runs between off and on, yet the finger is given up. The short hold and lift that
    // follow would otherwise count as a tap.
    hub->SetEnabled(false);
    hub->SetEnabled(true);
    Hold(0.05f);
    Up(0, p);
    EXPECT_TRUE(events.empty());
    Destroy(hub->gameObject().GetComponent<GestureHub>());
    // The destroyed hub is removed by the coming frame and can still be used until then. Leaving
    // it switched off at that point is what makes the check after the frame meaningful.
    hub->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Input::gesturesEnabled()) << "a destroyed hub leaves gestures on";
}

TEST_F(PaintingSet, ATouchThatBeginsOnTheInterfaceNeverReachesTheScene) {
    const Rect button{0, 1700, 300, 220};
    // The filter refers to the local rectangle, and its answer when a finger lands decides who
    // owns that finger.
    Input::SetPointerFilter([&](Vector2 p) { return button.Contains(p); });
    const Vector2 onButton{150, 1800}, onScene{600, 900};
    Down(0, onButton);
    Hold(0.1f);
    Up(0, onButton);
    EXPECT_TRUE(events.empty()) << "a tap on the button is not a scene tap";
    // Pressed on the button and dragged off it onto the scene: still the interface's.
    Down(0, onButton);
    MoveTo(0, onButton, onScene, 0.2f);
    // By now the finger rests on the scene for longer than a long press needs, so silence shows
    // that ownership is kept until the lift.
    Hold(0.7f);
    Up(0, onScene);
    EXPECT_TRUE(events.empty());
    // A finger on the interface does not count towards two-finger gestures either.
    Input::InjectTouch(1, TouchPhase::Began, onButton);
    Down(2, onScene);
    MoveTo(2, onScene, onScene + Vector2{Px(2), 0}, 0.2f);
    // Queued so that it lifts in the same frame as finger 2.
    Input::InjectTouch(1, TouchPhase::Ended, onButton);
    Up(2, onScene + Vector2{Px(2), 0});
    // With the interface's finger left out, the scene sees one finger moving 2 cm, which is an
    // ordinary drag.
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnDrag"}));
    events.clear();
    Down(0, onScene);
    Hold(0.1f);
    Up(0, onScene);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnTap"}));
}

TEST_F(PaintingSet, ASecondFingerEndsAOneFingerDragAndTheFirstFingerDoesNotRestartIt) {
    const Vector2 a{300, 300}, b{700, 300};
    Down(1, a);
    MoveTo(1, a, a + Vector2{Px(1), 0}, 0.1f);
    ASSERT_EQ(drag->state(), GestureState::Executing);
    Down(2, b);
    // The arrival of the second finger ends the drag in that very frame, as a normal Ended and not
    // as a failure.
    EXPECT_EQ(States("OnDrag").back(), GestureState::Ended);
    // Spread the fingers: the pinch takes them.
    Vector2 a1 = a + Vector2{Px(1), 0};
    MoveTo(2, b, b + Vector2{Px(2), 0}, 0.2f);
    EXPECT_EQ(pinch->state(), GestureState::Executing);
    // Lift the second finger and move the first: no rotation from the leftover finger.
    size_t dragEvents = States("OnDrag").size();
    Up(2, b + Vector2{Px(2), 0});
    EXPECT_EQ(States("OnPinch").back(), GestureState::Ended);
    // Three centimetres is far past the drag tolerance, so an unchanged event count means the
    // leftover finger was not taken up again.
    MoveTo(1, a1, a1 + Vector2{Px(3), 0}, 0.2f);
    Up(1, a1 + Vector2{Px(3), 0});
    EXPECT_EQ(States("OnDrag").size(), dragEvents);
    EXPECT_TRUE(States("OnTap").empty());

    // Two fingers landing in the same frame: the one-finger recognisers leave both alone, so
    // the finger left after the pinch neither drags nor taps.
    events.clear();
    // No frame runs between the two landings, unlike above where the first finger was already
    // dragging.
    Input::InjectTouch(1, TouchPhase::Began, a);
    Down(2, b);
    MoveTo(2, b, b + Vector2{Px(2), 0}, 0.2f);
    Up(2, b + Vector2{Px(2), 0});
    MoveTo(1, a, a + Vector2{Px(3), 0}, 0.2f);
    Up(1, a + Vector2{Px(3), 0});
    EXPECT_EQ(States("OnPinch").front(), GestureState::Started);
    EXPECT_TRUE(States("OnDrag").empty());
    EXPECT_TRUE(States("OnTap").empty());
}

TEST_F(InputWorld, SelectionIsWhatLayUnderTheStartPoint) {
    auto* target = GameObject::Create("Voxel (1, 2, 3)");
    auto* drag = Add<DragRecognizer>("OnDrag", 1, 0.1f);
    // The scene has one object, hit wherever x is below 500. Recognisers without a raycast of
    // their own use this one.
    Input::SetSelectionRaycast([&](Vector2 p) { return p.x < 500 ? target : nullptr; });
    auto* other = Add<TapRecognizer>("OnTap");
    // The tap's own raycast finds nothing and must not affect what the drag selects.
    other->selectionRaycast = [](Vector2) { return static_cast<GameObject*>(nullptr); };
    Frame();
    const Vector2 p{100, 100}, q{900, 100};
    Down(0, p);
    MoveTo(0, p, q, 0.2f);
    Up(0, q);
    ASSERT_NE(Last("OnDrag"), nullptr);
    // The drag ends at x = 900, where the raycast finds nothing, so the selection was taken at the
    // start point and then kept.
    EXPECT_EQ(Last("OnDrag")->selection.get(), target);
    EXPECT_EQ(Last("OnDrag")->startPosition, p);
    EXPECT_EQ(Last("OnDrag")->position, q);
    EXPECT_EQ(drag->gesture().selection.get(), target);
    events.clear();
    Down(0, q);
    MoveTo(0, q, p, 0.2f);
    Up(0, p);
    // The same path backwards starts on empty ground and stays without a selection, although it
    // ends over the object.
    EXPECT_EQ(Last("OnDrag")->selection.get(), nullptr);
}

// The island scene's set, built in code, read through the three-phase mapping.
TEST_F(InputWorld, CodeBuiltRecognisersReportBeganExecutingEnded) {
    std::vector<std::pair<std::string, GesturePhase>> phases;
    // Builds a callback that logs its name with the phase. Events without a phase, such as a
    // failure before the start, are skipped, so the expected lists hold only what phase-driven
    // code would see.
    auto hook = [&](const char* name) {
        return [&phases, name](const Gesture& g) {
            if (g.phase() != GesturePhase::None) phases.emplace_back(name, g.phase());
        };
    };
    auto* tap = root->AddComponent<TapRecognizer>();
    auto* press = root->AddComponent<LongPressRecognizer>();
    // Normally the press is finished once recognised; with this flag it keeps the finger and
    // reports its movement until the lift.
    press->continuousAfterPress = true;
    auto* one = root->AddComponent<PanRecognizer>();
    one->minTouches = one->maxTouches = 1;
    one->threshold = 0.2f;
    auto* two = root->AddComponent<PanRecognizer>();
    two->minTouches = 2;
    auto* scale = root->AddComponent<PinchRecognizer>();
    // The pans and the scale may overlap, but nothing is allowed beside the press, so a drag after
    // a long press stays with the press alone.
    two->RecognizeSimultaneouslyWith(*one);
    scale->RecognizeSimultaneouslyWith(*one);
    two->RecognizeSimultaneouslyWith(*scale);
    tap->onGesture = hook("tap");
    press->onGesture = hook("press");
    one->onGesture = hook("one");
    two->onGesture = hook("two");
    scale->onGesture = hook("scale");
    Frame();

    using P = GesturePhase;
    const Vector2 p{500, 500};
    Down(0, p);
    Hold(0.1f);
    Up(0, p);
    // A tap has no duration, so its one event maps straight to Ended with no Began before it.
    EXPECT_EQ(phases, (std::vector<std::pair<std::string, P>>{{"tap", P::Ended}}));

    // Long press, then dragging the placed model: the press goes on after it is recognised.
    phases.clear();
    Down(0, p);
    Hold(0.6f);
    MoveTo(0, p, p + Vector2{Px(1), 0}, 0.05f);
    Up(0, p + Vector2{Px(1), 0});
    // One Began from the press, three Executing from the 0.05 s move at 60 frames per second, and
    // one Ended from the lift.
    ASSERT_EQ(phases.size(), 5u);
    EXPECT_EQ(phases.front(), (std::pair<std::string, P>{"press", P::Began}));
    for (size_t i = 1; i + 1 < phases.size(); ++i) EXPECT_EQ(phases[i], (std::pair<std::string, P>{"press", P::Executing}));
    EXPECT_EQ(phases.back(), (std::pair<std::string, P>{"press", P::Ended}));

    // One-finger pan below and above its threshold.
    phases.clear();
    Down(0, p);
    MoveTo(0, p, p + Vector2{Px(0.15f), 0}, 0.05f);
    // The movement so far is 0.15 cm, still under the threshold of 0.2 cm set above.
    EXPECT_EQ(one->state(), GestureState::Possible);
    MoveTo(0, p + Vector2{Px(0.15f), 0}, p + Vector2{Px(1), 0}, 0.05f);
    Up(0, p + Vector2{Px(1), 0});
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.front(), (std::pair<std::string, P>{"one", P::Began}));
    EXPECT_EQ(phases.back(), (std::pair<std::string, P>{"one", P::Ended}));

    // Two fingers: the two-finger pan and the scale run together; a third finger may join the pan.
    phases.clear();
    const Vector2 a{300, 800}, b{700, 800};
    Input::InjectTouch(1, TouchPhase::Began, a);
    Down(2, b);
    // Finger 2 moves diagonally while finger 1 rests, which changes both the gap and the centroid,
    // so the pan and the scale each have something to follow.
    MoveTo(2, b, b + Vector2{Px(1), Px(1)}, 0.1f);
    EXPECT_EQ(two->state(), GestureState::Executing);
    EXPECT_EQ(scale->state(), GestureState::Executing);
    Down(3, {500, 300});
    EXPECT_EQ(two->state(), GestureState::Executing);
    EXPECT_EQ(two->gesture().fingerCount, 3);
    EXPECT_EQ(scale->state(), GestureState::Ended) << "a third finger ends a pinch";
    // Fingers 1 and 2 lift in one frame, taking the pan from three fingers to one.
    Input::InjectTouch(1, TouchPhase::Ended, a);
    Input::InjectTouch(2, TouchPhase::Ended, b + Vector2{Px(1), Px(1)});
    Frame();
    EXPECT_EQ(two->state(), GestureState::Ended) << "one finger left, under the minimum";
    Up(3, {500, 300});
    int began = 0, ended = 0;
    for (auto& [name, phase] : phases) {
        if (name == "two" && phase == P::Began) ++began;
        if (name == "two" && phase == P::Ended) ++ended;
        EXPECT_NE(name, "one") << "two fingers are never a one-finger pan";
    }
    // One start and one end show that the third finger joined the running pan instead of
    // restarting it.
    EXPECT_EQ(began, 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(PaintingSet, FingersThatJoinAPanDoNotMakeItJump) {
    auto* pan = Add<PanRecognizer>("Pan");
    pan->minTouches = 1;
    pan->maxTouches = 3;
    // Keeps this pan going beside the one-finger drag of the set, which would otherwise compete
    // for the same finger.
    pan->recognizeWithAll = true;
    Frame();
    const Vector2 a{100, 100};
    Down(1, a);
    MoveTo(1, a, a + Vector2{100, 0}, 0.1f);
    Down(2, {900, 900});  // far away: the centroid jumps, the movement must not
    MoveTo(1, a + Vector2{100, 0}, a + Vector2{200, 0}, 0.1f);
    // Both lifts fall in one frame, so the pan ends once and no single finger remains to add
    // movement.
    Input::InjectTouch(1, TouchPhase::Ended, a + Vector2{200, 0});
    Up(2, {900, 900});
    // Finger 1 moved 200 px; finger 2 stood still during the last 100 px, which count half.
    EXPECT_NEAR(SumDelta("Pan").x, 150.0f, 1e-3f);
    EXPECT_NEAR(SumDelta("Pan").y, 0.0f, 1e-3f);
    EXPECT_EQ(States("Pan").back(), GestureState::Ended);
}

TEST_F(PaintingSet, ACallbackMaySwitchOffOrDestroyRecognisersSafely) {
    tap->onGesture = [&](const Gesture& g) {
        events.push_back({"OnTap", g});
        tap->SetEnabled(false);
        // The tap sits on this object, so it is destroyed together with the other recognisers
        // while its own callback runs. The recogniser pointers of the fixture must not be used
        // afterwards, and the rest of the test reads just the event log and the global list.
        DestroyImmediate(GameObject::Find("Gestures"));
    };
    const Vector2 p{100, 100};
    Down(0, p);
    Hold(0.1f);
    Up(0, p);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnTap"}));
    EXPECT_TRUE(GestureRecognizer::All().empty());
    Down(0, p);
    Up(0, p);
    // The second touch has no recogniser left to reach, so the count stays at one.
    EXPECT_EQ(States("OnTap").size(), 1u);
}

TEST_F(PaintingSet, ACanceledFingerFailsARunningDrag) {
    const Vector2 p{100, 100};
    Down(0, p);
    MoveTo(0, p, p + Vector2{Px(1), 0}, 0.1f);
    Input::InjectTouch(0, TouchPhase::Canceled, p + Vector2{Px(1), 0});
    Frame();
    // A cancelled finger makes the drag fail instead of ending it, so a caller can discard the
    // movement.
    EXPECT_EQ(States("OnDrag").back(), GestureState::Failed);
    EXPECT_TRUE(Last("OnDrag")->began);
    // Because the drag had begun, its failure maps to the Ended phase and closes what Began
    // opened. A failure without a start maps to None.
    EXPECT_EQ(Last("OnDrag")->phase(), GesturePhase::Ended);
}

}  // namespace
}  // namespace input_test
