// Which consumer gets a tap, a long press and a drag under each blocking state, driven by real
// gestures into the scene's recognisers.
#include <functional>
#include <string>

#include "rig_fixture.h"

namespace kiln::testing {
namespace {

// Outcome of a tap as the fake game counts it: Paint is one OnTapVoxel call, Tool is one
// OnTapIntercepted call, and Nowhere leaves both counters at zero.
enum class TapGoes { Nowhere, Paint, Tool };

// One blocking state and what a tap, then a long press at the same point, must do under it. The
// expectations are separate because their gates differ: a tap off the model still zooms to fit
// though no voxel receives it.
struct RoutingRow {
    std::string state;
    std::function<void(RigWorld&)> setUp;
    TapGoes tap;
    bool fitsZoom;    // the tap passed its gates at the far zoom
    bool longPress;   // the long press reached the game (and stopped the spin)
    Vector2 point = RigWorld::Center();
};

// 510 px in x and 930 px in y from the centre the other rows use, far enough out that the ray
// misses the voxel box.
const Vector2 kOffModel{30, 1890};

// The rows pin which gate covers which gesture. Tool mode and a forbidden sweep stop the long
// press but leave the tap; a forbidden tap and a running pinch block stop the tap but leave the
// long press; AR preview takes away just the zoom to fit.
const RoutingRow kRouting[] = {
    {"normal", [](RigWorld&) {}, TapGoes::Paint, true, true},
    {"tapping disabled", [](RigWorld& w) { w.game.tapping = false; }, TapGoes::Nowhere, false, false},
    {"tool mode", [](RigWorld& w) { w.game.toolMode = true; }, TapGoes::Paint, true, false},
    {"every colour finished", [](RigWorld& w) { w.game.allFinished = true; }, TapGoes::Nowhere, false, false},
    {"tutorial forbids taps", [](RigWorld& w) { w.UseTutorial().tap = false; }, TapGoes::Nowhere, false, true},
    {"tutorial forbids sweeping", [](RigWorld& w) { w.UseTutorial().sweep = false; }, TapGoes::Paint, true, false},
    {"pinch tap-block running",
     [](RigWorld& w) { ZoomRig::BlockTapsUntil(engine::Time::time() + 10); }, TapGoes::Nowhere, false, true},
    {"AR preview: no fit zoom", [](RigWorld& w) { w.game.arPreview = true; }, TapGoes::Paint, false, true},
    {"off the model", [](RigWorld&) {}, TapGoes::Nowhere, true, false, kOffModel},
    {"bomb takes the tap",
     [](RigWorld& w) { w.game.tapInterceptors.push_back([](const engine::RaycastHit&) { return true; }); },
     TapGoes::Tool, true, true},
    {"bomb and bucket decline",
     [](RigWorld& w) {
         // A false answer passes the tap on, so when both decline it must still arrive as an
         // ordinary paint tap.
         w.game.tapInterceptors.push_back([](const engine::RaycastHit&) { return false; });
         w.game.tapInterceptors.push_back([](const engine::RaycastHit&) { return false; });
     },
     TapGoes::Paint, true, true},
};

TEST(PaintingGestureRouting, EachStateSendsTapsAndLongPressesToTheirConsumer) {
    for (const RoutingRow& row : kRouting) {
        SCOPED_TRACE(row.state);
        // A new world per row keeps the fake's flags, counters and interceptors from leaking into
        // the next state.
        RigWorld w;
        w.Frame3D();
        // The zoom to fit is expected from the far zoom, so the 40 and 60 compared below mean
        // nothing unless the rig has settled there.
        ASSERT_TRUE(w.gm()->IsMinZoom());
        row.setUp(w);

        w.fingers().Tap(row.point);
        EXPECT_EQ(w.game.taps, row.tap == TapGoes::Paint ? 1 : 0);
        EXPECT_EQ(w.game.intercepted, row.tap == TapGoes::Tool ? 1 : 0);
        EXPECT_EQ(w.zoom()->IdealZoomAmount(), row.fitsZoom ? 60.0f : 40.0f) << "zoom to fit";

        // The spin must be running beforehand, otherwise a long press that stopped it could not be
        // told from one that was blocked.
        w.gm()->SetYawing(true, 60);
        w.fingers().LongPress(row.point, 0.7f);
        EXPECT_EQ(w.game.longPresses, row.longPress ? 1 : 0);
        // Off the model is the odd row: the press passes its gates and stops the spin, yet hits no
        // voxel, so longPresses stays 0. In tool mode the press is held back earlier and the spin
        // goes on.
        EXPECT_EQ(w.orbit()->isAutoYawing, !row.longPress && !(row.state == "off the model"))
            << "the spin stops once the long press passed its gates";
        // A press that painted started drag painting; the finger lifted without moving, so it
        // ended again and the orbit drag is back.
        EXPECT_EQ(w.game.dragEnds, row.longPress ? 1 : 0);
        EXPECT_FALSE(w.game.dragPainting);
        EXPECT_TRUE(w.orbit()->dragRecognizer()->enabled());
        EXPECT_EQ(w.game.taps, row.tap == TapGoes::Paint ? 1 : 0) << "a long press is no tap";
    }
}

TEST(PaintingGestureRouting, BombIsAskedBeforeBucketAndTheFirstTakerEndsTheTap) {
    RigWorld w;
    w.Frame3D();
    std::string asked;
    w.game.tapInterceptors.push_back([&](const engine::RaycastHit& hit) {
        asked += "bomb ";
        EXPECT_EQ(hit.gameObject()->layer(), PaintingGestureRouter::kVoxelLayer) << "the plate in front is passed";
        return false;
    });
    w.game.tapInterceptors.push_back([&](const engine::RaycastHit&) { asked += "bucket "; return true; });
    // Stands behind an interceptor that returns true, so its name must be missing from the string.
    w.game.tapInterceptors.push_back([&](const engine::RaycastHit&) { asked += "third "; return true; });
    w.fingers().Tap(RigWorld::Center());
    EXPECT_EQ(asked, "bomb bucket ");
    EXPECT_EQ(w.game.intercepted, 1);
    EXPECT_EQ(w.game.taps, 0);
}

TEST(PaintingGestureRouting, TapRaysReach1000UnitsLongPressRaysAnyDistance) {
    RigWorld w;
    w.Frame3D();
    w.orbit()->maxDistance = 5000;
    // Puts the model past the 1000 units a tap ray covers. maxDistance is raised first so that
    // 1200 lies within the rig's range.
    w.orbit()->SetIdealDistance(1200);
    w.h.RunFor(0.1);
    ASSERT_NEAR(w.orbit()->distance, 1200, 1e-3);
    w.fingers().Tap(RigWorld::Center());
    EXPECT_EQ(w.game.taps, 0);
    // The fake counts the press before it looks at this flag, so the press is recorded but no drag
    // painting begins. Its count of 1 also shows that the box lies under the finger, so the tap
    // missed for range alone.
    w.game.longPressPaints = false;
    w.fingers().LongPress(RigWorld::Center(), 0.7f);
    EXPECT_EQ(w.game.longPresses, 1);
}

TEST(PaintingGestureRouting, WithNoGameRegisteredGesturesGoNowhere) {
    RigWorld w;
    w.Frame3D();
    PaintingGestureTarget::Unregister(&w.game);
    w.fingers().Tap(RigWorld::Center());
    w.fingers().LongPressThenDrag({RigWorld::Center(), {700, 960}}, 0.7f, 0.3f);
    // None of these counters can go below zero, so a zero sum means all three are zero.
    EXPECT_EQ(w.game.taps + w.game.longPresses + w.game.dragEnds, 0);
    EXPECT_TRUE(w.game.dragPoints.empty());
}

class DragPainting : public RigTest {
protected:
    // Frames the model before each test, so that Center() lies over the voxel and a hold there
    // reaches the game.
    void SetUp() override { Frame3D(); }
};

TEST_F(DragPainting, OneFingerPaintsInsteadOfTurningUntilItLifts) {
    const float yaw = orbit()->idealYaw();
    engine::GestureDriver& f = fingers();
    f.Down(0, Center());
    f.Wait(0.6f);
    ASSERT_EQ(game.longPresses, 1);
    EXPECT_TRUE(game.dragPainting);
    EXPECT_FALSE(orbit()->dragRecognizer()->enabled()) << "the orbit drag is off while painting";
    EXPECT_EQ(Fps(), 60);
    for (int i = 1; i <= 20; ++i) {
        f.Move(0, {540.0f + 5 * i, 960});
        f.Frame();
    }
    EXPECT_EQ(orbit()->idealYaw(), yaw) << "the finger paints, it does not turn the model";
    // Twenty moves of 5 px were made, but the first few may go into starting the drag, so up to
    // five missing points are accepted.
    EXPECT_GE(game.dragPoints.size(), 15u);
    EXPECT_EQ(game.dragPoints.back(), Vector2(640, 960));
    f.Up(0, {640, 960});
    f.Frame();
    EXPECT_EQ(game.dragEnds, 1);
    EXPECT_FALSE(game.dragPainting);
    EXPECT_TRUE(orbit()->dragRecognizer()->enabled());
    EXPECT_EQ(Fps(), 30);
    // The next drag turns the model again.
    f.Drag({{300, 500}, {400, 500}}, 0.3f);
    // A drag across the full 1080 px turns the model 180 degrees, so 100 px gives about 16.67.
    EXPECT_NEAR(orbit()->idealYaw(), yaw + 180.0f * 100 / 1080, 0.01);
    EXPECT_EQ(game.dragEnds, 1);
}

// The fake returns before StartDragPainting here, so the orbit drag stays enabled and the held
// finger can go on to turn the model.
TEST_F(DragPainting, APressThatPaintedNothingLeavesTheFingerTurningTheModel) {
    game.longPressPaints = false;  // a voxel of another colour
    const float yaw = orbit()->idealYaw();
    fingers().LongPressThenDrag({Center(), {640, 960}}, 0.7f, 0.3f);
    EXPECT_EQ(game.longPresses, 1);
    EXPECT_TRUE(game.dragPoints.empty());
    EXPECT_EQ(game.dragEnds, 0);
    EXPECT_NEAR(orbit()->idealYaw(), yaw + 180.0f * 100 / 1080, 0.01);
}

TEST_F(DragPainting, MovesUnderSquareRootOfTwoPixelsQueueNoPoint) {
    engine::GestureDriver& f = fingers();
    Vector2 p = Center();
    f.Down(0, p);
    f.Wait(0.6f);
    ASSERT_TRUE(game.dragPainting);
    p.x += 20;  // the painting drag starts: its first update carries the whole 20 px
    f.Move(0, p);
    f.Frame();
    ASSERT_EQ(game.dragPoints.size(), 1u);
    for (int i = 0; i < 10; ++i) {  // 1 px a frame: 1 px² < 2
        p.x += 1;
        f.Move(0, p);
        f.Frame();
    }
    // Ten steps of 1 px add up to 10 px and still queue nothing, so movement is measured from the
    // previous update, not from the last queued point.
    EXPECT_EQ(game.dragPoints.size(), 1u);
    for (int i = 0; i < 10; ++i) {  // (1, 1) a frame: exactly 2 px²
        p.x += 1;
        p.y += 1;
        f.Move(0, p);
        f.Frame();
    }
    // The limit is inclusive: ten steps of exactly 2 px² add ten points to the first one.
    EXPECT_EQ(game.dragPoints.size(), 11u);
    f.Up(0, p);
    f.Frame();
    EXPECT_EQ(game.dragEnds, 1);
}

TEST_F(DragPainting, ACameraResetEndsDragPaintingThatNoLiftWillEnd) {
    engine::GestureDriver& f = fingers();
    f.Down(0, Center());
    f.Wait(0.6f);
    f.Move(0, {600, 960});
    f.Frame();
    ASSERT_TRUE(game.dragPainting);
    // The last voxel was painted: the completion re-frames the model under the finger.
    gm()->ResetCamera(model, false, {10, 10, 10});
    // Checked with no frame in between, so the reset itself has to end the painting.
    EXPECT_FALSE(game.dragPainting);
    EXPECT_EQ(game.dragEnds, 1);
    EXPECT_TRUE(orbit()->dragRecognizer()->enabled());
    f.Move(0, {700, 960});
    f.Frame();
    f.Up(0, {700, 960});
    f.Frame();
    EXPECT_EQ(game.dragEnds, 1) << "the cut-off finger reports nothing more";
    h.RunFor(1.1);
    EXPECT_EQ(Fps(), 30);
}

TEST_F(DragPainting, DragsStopTheAutomaticSpinTapsDoNot) {
    gm()->SetYawing(true, 60);
    fingers().Tap(Center());
    EXPECT_TRUE(orbit()->isAutoYawing);
    fingers().Drag({{300, 500}, {400, 500}}, 0.2f);
    EXPECT_FALSE(orbit()->isAutoYawing);
    // Stopping the spin clears the flag but keeps the speed.
    EXPECT_FLOAT_EQ(orbit()->autoYawingSpeed, 60);
}

TEST_F(DragPainting, EnableDragRecognizerSwitchesOnlyTheNamedDragOfTheRig) {
    gm()->EnableDragRecognizer("OnTwoFingerDrag", false);
    EXPECT_FALSE(orbit()->twoFingerDragRecognizer()->enabled());
    EXPECT_TRUE(orbit()->dragRecognizer()->enabled());
    // This name belongs to the pinch recogniser, which the call must leave enabled.
    gm()->EnableDragRecognizer("OnPinch", false);  // not a drag
    EXPECT_TRUE(rig.pinch->enabled());
    gm()->EnableDragRecognizer("OnTwoFingerDrag", true);
    EXPECT_TRUE(orbit()->twoFingerDragRecognizer()->enabled());
}

}  // namespace
}  // namespace kiln::testing
