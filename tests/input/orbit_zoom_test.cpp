// Turning, panning and zooming with real gestures, and the rigs' clamps.
#include <cmath>

#include "rig_fixture.h"

namespace kiln::testing {
namespace {

TEST(OrbitRigClamps, AnglesComeIntoRangeOnceThenClamp) {
    struct Row {
        float angle, min, max, expected;
    };
    // An angle beyond a full turn is shifted by 360 a single time and then clamped: 400 becomes
    // 40, and 500 becomes 140, then 75. -800 becomes -440 and stays there, because the wide limits
    // allow it.
    const Row rows[] = {
        {-70, -20, 80, -20}, {30, -20, 80, 30},  {400, -20, 80, 40},   {-380, -20, 80, -20},
        {500, -75, 75, 75},  {-400, -75, 75, -40}, {-800, -1000, 1000, -440},
    };
    for (const Row& r : rows)
        EXPECT_FLOAT_EQ(OrbitRig::ClampAngle(r.angle, r.min, r.max), r.expected) << r.angle;
}

TEST_F(RigTest, IdealValuesApplyTheirClamps) {
    orbit()->SetIdealPitch(-70);
    EXPECT_FLOAT_EQ(orbit()->idealPitch(), -20);
    orbit()->SetIdealYaw(500);
    EXPECT_FLOAT_EQ(orbit()->idealYaw(), 500) << "the yaw clamp is off by default";
    orbit()->clampYawAngle = true;
    orbit()->SetIdealYaw(500);
    // With the clamp on, 500 first comes down to 140 and is then held at 75.
    EXPECT_FLOAT_EQ(orbit()->idealYaw(), 75);
    orbit()->clampPitchAngle = false;
    orbit()->SetIdealPitch(-70);
    EXPECT_FLOAT_EQ(orbit()->idealPitch(), -70);
    orbit()->SetIdealDistance(0.2f);
    // A distance has a lower limit that needs no switch; 0.2 lies below it.
    EXPECT_FLOAT_EQ(orbit()->idealDistance(), orbit()->minDistance);

    zoom()->SetZoomLimits(0, 60);
    zoom()->SetIdealZoomAmount(75);
    EXPECT_FLOAT_EQ(zoom()->IdealZoomAmount(), 60);
    zoom()->SetIdealZoomAmount(-5);
    EXPECT_FLOAT_EQ(zoom()->IdealZoomAmount(), 0);
    // The lens never closes: at most DefaultOrthoSize - 0.1 of zoom shows.
    zoom()->DefaultOrthoSize = 30;
    zoom()->smoothZooming = false;
    zoom()->SetIdealZoomAmount(60);
    h.Step();
    // 30 - 60 would be negative, so the shown zoom is capped at 29.9 and a half-height of 0.1
    // remains.
    EXPECT_FLOAT_EQ(cam()->orthographicSize, 0.1f);
    cam()->orthographic = false;
    zoom()->DefaultFov = 60;
    h.Step();
    // In perspective the zoom is taken from the field of view instead: 60 - 60 would be 0 and is
    // held at 5, while zoom 20 gives 40.
    EXPECT_FLOAT_EQ(cam()->fieldOfView, 5);
    zoom()->SetIdealZoomAmount(20);
    h.Step();
    EXPECT_FLOAT_EQ(cam()->fieldOfView, 40);
}

// A drag across the whole screen width turns the model 180°, whatever the screen.
class OrbitDragOnScreen : public ::testing::TestWithParam<engine::HarnessOptions> {};

TEST_P(OrbitDragOnScreen, TurnsByDegreesPerCentimetre) {
    // Builds its own world from the parameter, since the screen size and dpi differ from case to
    // case.
    RigWorld w(GetParam());
    w.Frame3D();
    const float width = float(GetParam().screenWidth);
    const float height = float(GetParam().screenHeight);
    // The screen's width in centimetres is shared out over 180 degrees: 1080 pixels at 420 dpi are
    // 6.53 cm, so 27.56 degrees per centimetre.
    const float k = 180.0f / (width / GetParam().dpi * 2.54f);
    EXPECT_NEAR(OrbitRig::DegreesPerCm(), k, 1e-3);
    const float yaw0 = w.orbit()->idealYaw();
    const float pitch0 = w.orbit()->idealPitch();
    // Right by 40 % of the width: yaw + 72°.
    w.fingers().Drag({{0.1f * width, 0.3f * height}, {0.5f * width, 0.3f * height}}, 0.4f);
    EXPECT_NEAR(w.orbit()->idealYaw() - yaw0, 72, 0.01);
    EXPECT_NEAR(w.orbit()->idealPitch(), pitch0, 1e-4);
    w.h.Step();
    EXPECT_FLOAT_EQ(w.orbit()->yaw, w.orbit()->idealYaw()) << "at rest the rotation follows the finger directly";
    // Up by 10 % of the width: pitch - 18°.
    w.fingers().Drag({{0.5f * width, 0.3f * height}, {0.5f * width, 0.3f * height + 0.1f * width}}, 0.3f);
    // Vertical drags use the same scale, taken from the width and not from the height.
    EXPECT_NEAR(w.orbit()->idealPitch(), pitch0 - 18, 0.01);
    // Far up: the pitch stops at -20; far down at 80.
    w.fingers().Drag({{0.5f * width, 0.1f * height}, {0.5f * width, 0.9f * height}}, 0.3f);
    EXPECT_FLOAT_EQ(w.orbit()->idealPitch(), -20);
    // One drag is not enough on the landscape screen: 0.8 * 720 = 576 pixels is 0.45 of the width,
    // or 81 degrees, which from -20 reaches just 61.
    for (int i = 0; i < 2; ++i)
        w.fingers().Drag({{0.5f * width, 0.9f * height}, {0.5f * width, 0.1f * height}}, 0.3f);
    EXPECT_FLOAT_EQ(w.orbit()->idealPitch(), 80);
    // None of the drags may be taken for a tap on the model.
    EXPECT_EQ(w.game.taps, 0);
}

// Changes the three screen values and leaves the other harness options at their defaults.
engine::HarnessOptions Screen(int width, int height, float dpi) {
    engine::HarnessOptions o;
    o.screenWidth = width;
    o.screenHeight = height;
    o.dpi = dpi;
    return o;
}

// Two portrait screens and one landscape. Width and dpi both vary, so the degrees per centimetre
// range from about 27.6 through 15.7 to 5.3 while the turn per screen width stays the same.
INSTANTIATE_TEST_SUITE_P(Screens, OrbitDragOnScreen,
                         ::testing::Values(Screen(1080, 1920, 420), Screen(720, 1280, 160), Screen(1280, 720, 96)));

TEST_F(RigTest, TwoFingerPanMovesTheModelWithTheFingers) {
    Frame3D();
    const Vector2 before = ModelOnScreen();
    const float yaw = orbit()->yaw, pitch = orbit()->pitch, zoomAmount = zoom()->ZoomAmount;
    // Both fingers move by the same 200 right and 100 down, so their gap is constant and nothing
    // but the pan should react.
    fingers().TwoFingerPan({540, 960}, {740, 860}, 0.5f);
    h.RunFor(0.5);
    const Vector2 after = ModelOnScreen();
    // The model must follow pixel for pixel, which ties the pan to the camera's current scale.
    EXPECT_NEAR(after.x - before.x, 200, 0.5);
    EXPECT_NEAR(after.y - before.y, -100, 0.5);
    EXPECT_FLOAT_EQ(orbit()->yaw, yaw) << "a two-finger pan does not turn the model";
    EXPECT_FLOAT_EQ(orbit()->pitch, pitch);
    EXPECT_FLOAT_EQ(zoom()->ZoomAmount, zoomAmount) << "fingers kept their gap: no zoom";
}

TEST_F(RigTest, OneFingerDragPansAPicture) {
    Frame2D(50);
    const Vector2 before = ModelOnScreen();
    // The gesture that turns a voxel model moves a picture instead, and the angles below must stay
    // as framing left them.
    fingers().Drag({{540, 960}, {640, 900}}, 0.4f);
    h.RunFor(0.5);
    const Vector2 after = ModelOnScreen();
    EXPECT_NEAR(after.x - before.x, 100, 0.5);
    EXPECT_NEAR(after.y - before.y, -60, 0.5);
    EXPECT_FLOAT_EQ(orbit()->yaw, 0);
    EXPECT_FLOAT_EQ(orbit()->pitch, -20);
    // Two fingers do not pan a picture.
    fingers().TwoFingerPan({540, 960}, {740, 960}, 0.4f);
    h.RunFor(0.5);
    EXPECT_NEAR(ModelOnScreen().x, after.x, 0.5);
}

TEST_F(RigTest, RotationWaitsAQuarterSecondAfterAPan) {
    Frame3D();
    fingers().TwoFingerPan({540, 960}, {640, 960}, 0.3f);
    const float yaw = orbit()->idealYaw();
    // A pan pushes this time into the future, and drags before it do not turn the model. It keeps
    // the last lifting finger of a pan from causing a jerk.
    EXPECT_GT(orbit()->nextDragTime, engine::Time::time());
    fingers().Drag({{300, 500}, {500, 500}}, 0.1f);
    EXPECT_FLOAT_EQ(orbit()->idealYaw(), yaw) << "a drag right after a pan does not turn";
    // Just over the quarter second of the block.
    fingers().Wait(0.3f);
    fingers().Drag({{300, 500}, {500, 500}}, 0.1f);
    // 200 of 1080 pixels is 33.3 degrees.
    EXPECT_NEAR(orbit()->idealYaw(), yaw + 180.0f * 200 / 1080, 0.01);
}

TEST_F(RigTest, PinchZoomsByGapChangeWithinTheLimits) {
    Frame3D();  // [40, 60], 10 zoom units per centimetre in the scene
    EXPECT_FLOAT_EQ(zoom()->zoomSpeed, 10);
    fingers().Pinch(Center(), 200, 400, 0.5f);
    // The gap grows by 200 pixels, which is converted to centimetres and multiplied by the zoom
    // speed of 10, starting from the minimum of 40.
    EXPECT_NEAR(zoom()->IdealZoomAmount(), 40 + 10 * 200 / PixelsPerCm(), 0.02);
    EXPECT_EQ(orbit()->idealYaw(), -35) << "a pinch does not turn the model";
    // A far larger change than the range allows, so the ideal value itself has to stop at the
    // limit and not merely the shown zoom.
    fingers().Pinch(Center(), 200, 1200, 0.5f);
    EXPECT_FLOAT_EQ(zoom()->IdealZoomAmount(), 60);
    h.RunFor(1.0);
    EXPECT_NEAR(cam()->orthographicSize, 10, 1e-3);
    // Closing the gap works the same way downwards and stops at the other limit.
    fingers().Pinch(Center(), 1200, 100, 0.5f);
    EXPECT_FLOAT_EQ(zoom()->IdealZoomAmount(), 40);
    h.RunFor(1.0);
    EXPECT_NEAR(cam()->orthographicSize, 30, 1e-3);
    EXPECT_TRUE(gm()->IsMinZoom());
}

TEST_F(RigTest, GesturesRaiseTheFrameRateWhileTheyRun) {
    Frame3D();
    ASSERT_EQ(Fps(), 30);
    engine::GestureDriver& f = fingers();
    // Pinch.
    f.Down(0, {440, 960});
    f.Down(1, {640, 960});
    f.Frame();
    // Fed frame by frame, so the rate can be read while the fingers are still down.
    for (int i = 1; i <= 10; ++i) {
        f.Move(0, {440.0f - 10 * i, 960});
        f.Move(1, {640.0f + 10 * i, 960});
        f.Frame();
    }
    EXPECT_EQ(Fps(), 60);
    f.Up(0, {340, 960});
    f.Up(1, {740, 960});
    f.Frame();
    // The rate drops with the frame that sees the fingers lifted, with no delay.
    EXPECT_EQ(Fps(), 30);
    // Orbit drag.
    f.Wait(0.3f);
    f.Down(0, {300, 500});
    f.Frame();
    for (int i = 1; i <= 10; ++i) {
        f.Move(0, {300.0f + 10 * i, 500});
        f.Frame();
    }
    EXPECT_EQ(Fps(), 60);
    // A camera move that ends while the finger is still down leaves the rate up.
    gm()->SetFitZoom();
    // Outlasts the second after which a camera move goes back to the resting rate of 30.
    h.RunFor(1.1);
    EXPECT_EQ(Fps(), 60);
    f.Up(0, {400, 500});
    f.Frame();
    // With the camera move over, the lift alone brings the rate down.
    EXPECT_EQ(Fps(), 30);
}

TEST_F(RigTest, TapsAndTurnsWaitForTheTapBlockAfterAPinch) {
    Frame3D();
    fingers().Pinch(Center(), 200, 300, 0.3f);
    const float now = engine::Time::time();
    // Read through the class and not through a rig object, so the block is one shared value.
    EXPECT_GT(ZoomRig::TapBlockTime(), now);
    EXPECT_LE(ZoomRig::TapBlockTime(), now + 0.25f);
    // A tap lifted about 0.1 s after the last pinch update does nothing.
    fingers().Tap(Center());
    EXPECT_EQ(game.taps, 0);
    // So does a short drag.
    const float yaw = orbit()->idealYaw();
    fingers().Pinch(Center(), 200, 300, 0.3f);
    // The drag lasts 0.1 s and so ends inside the block that the pinch has just renewed.
    fingers().Drag({{300, 500}, {500, 500}}, 0.1f);
    EXPECT_FLOAT_EQ(orbit()->idealYaw(), yaw);
    // After the quarter second both work again.
    fingers().Wait(0.25f);
    fingers().Tap(Center());
    EXPECT_EQ(game.taps, 1);
    fingers().Drag({{300, 500}, {500, 500}}, 0.1f);
    // The yaw was noted before the blocked drag, so a difference of a single drag, 33.3 degrees,
    // also shows that the blocked one left nothing behind.
    EXPECT_NEAR(orbit()->idealYaw(), yaw + 180.0f * 200 / 1080, 0.01);
}

TEST_F(RigTest, TheTutorialGatesTurningPanningAndZooming) {
    Frame3D();
    FakeTutorial& t = UseTutorial();
    game.inTutorial = true;
    // The three gates are separate; closing them together lets one pass try each gesture.
    t.rotate = t.move = t.zoom = false;
    const float yaw = orbit()->idealYaw();
    const float zoomAmount = zoom()->IdealZoomAmount();
    fingers().Drag({{300, 500}, {700, 500}}, 0.3f);
    fingers().TwoFingerPan({540, 960}, {740, 960}, 0.3f);
    fingers().Pinch(Center(), 200, 800, 0.3f);
    EXPECT_FLOAT_EQ(orbit()->idealYaw(), yaw);
    EXPECT_EQ(orbit()->idealPanOffset(), Vector3{});
    EXPECT_FLOAT_EQ(zoom()->IdealZoomAmount(), zoomAmount);
    // The counters only grow, so a sum of zero means none of the three was touched.
    EXPECT_EQ(t.rotateChecks + t.moveFinished + t.zoomFinished, 0);

    // Opened gates: each gesture's end reaches its step check.
    t.rotate = t.move = t.zoom = true;
    fingers().Drag({{300, 500}, {700, 500}}, 0.3f);
    EXPECT_GT(orbit()->idealYaw(), yaw);
    EXPECT_EQ(t.rotateChecks, 1);
    fingers().Wait(0.3f);
    fingers().TwoFingerPan({540, 960}, {740, 960}, 0.3f);
    EXPECT_EQ(t.moveFinished, 1);
    // A pinch that ends at exactly 55 does not finish the zoom step; one above 55 does.
    zoom()->SetZoomLimits(40, 55);
    fingers().Pinch(Center(), 200, 1000, 0.3f);
    // The limit is set to 55 so that a wide pinch lands exactly on the threshold, which must be
    // exceeded and not just reached.
    EXPECT_FLOAT_EQ(zoom()->IdealZoomAmount(), 55);
    EXPECT_EQ(t.zoomFinished, 0);
    zoom()->SetZoomLimits(40, 60);
    // With the limit back at 60, a small pinch from 55 is enough to pass the threshold.
    fingers().Pinch(Center(), 200, 300, 0.3f);
    EXPECT_GT(zoom()->IdealZoomAmount(), 55);
    EXPECT_EQ(t.zoomFinished, 1);
    // Outside the tutorial model, and once the guided steps are over, nothing is reported.
    game.inTutorial = false;
    // The zoom itself still works outside the tutorial; what must not change is the report count.
    fingers().Pinch(Center(), 300, 200, 0.3f);
    EXPECT_EQ(t.zoomFinished, 1);
    t.complete = true;
    fingers().Wait(0.3f);
    fingers().Drag({{300, 500}, {700, 500}}, 0.3f);
    // The gate is still open, so the drag is allowed, but the count stays at the 1 reached
    // earlier.
    EXPECT_EQ(t.rotateChecks, 1);
}

}  // namespace
}  // namespace kiln::testing
