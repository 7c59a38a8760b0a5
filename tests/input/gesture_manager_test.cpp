// Framing a model, the zoom percent and the number fade, and the canned camera moves.
#include <cmath>

#include "engine/render/shader.h"
#include "rig_fixture.h"

namespace kiln::testing {
namespace {

using engine::Quaternion;
using engine::Vector3Int;

// One expected result of framing: the model's size, the whole number it is classed by, and the
// zoom values that follow from that.
struct FramingRow {
    Vector3Int size;
    // The length of the box diagonal with its fraction cut off: 8, 8, 8 gives sqrt(192) = 13.86,
    // so 13, and 10, 10, 10 gives 17.32, so 17.
    int n;
    // Zoom limits, then the zoom of the capture camera. The minimum does not fall steadily with
    // size: it goes from 40 up to 45 at n = 20 and returns to 40 at 30.
    float min, max, capture;
};

// One model per band of the framing table, with the band's edges.
const FramingRow kFraming[] = {
    {{8, 8, 8}, 13, 55, 65, 45},     {{14, 2, 2}, 14, 55, 65, 45},   {{15, 1, 1}, 15, 40, 60, 40},
    {{10, 10, 10}, 17, 40, 60, 40},  {{19, 1, 1}, 19, 40, 60, 40},   {{20, 1, 1}, 20, 45, 60, 30},
    {{29, 1, 1}, 29, 45, 60, 30},    {{30, 1, 1}, 30, 40, 60, 20},   {{40, 1, 1}, 40, 35, 60, 10},
    {{50, 1, 1}, 50, 30, 60, -10},   {{60, 1, 1}, 60, 25, 60, -10},  {{70, 1, 1}, 70, 10, 60, -40},
    {{80, 1, 1}, 80, 0, 60, -45},    {{90, 1, 1}, 90, -5, 60, -50},  {{99, 1, 1}, 99, -5, 60, -50},
    {{100, 1, 1}, 100, -10, 60, -70}, {{126, 1, 1}, 126, -10, 60, -70},
};

// The rows share one rig, and each pass leaves it zoomed fully in. Framing the next model
// therefore has to replace the limits, the zoom and the distance left by the previous one.
TEST_F(RigTest, FramingAVoxelModelFollowsTheSizeTable) {
    for (const FramingRow& row : kFraming) {
        SCOPED_TRACE(::testing::Message() << "size " << row.size);
        EXPECT_EQ(GestureManager::FramingSize(row.size), row.n);
        Frame3D(row.size);
        EXPECT_FLOAT_EQ(gm()->minZoomValue, row.min);
        EXPECT_FLOAT_EQ(gm()->maxZoomValue, row.max);
        EXPECT_FLOAT_EQ(gm()->minCaptureZoomValue, row.capture);
        // The manager works out the limits and the zoom rig applies them, so both copies must
        // agree.
        EXPECT_FLOAT_EQ(zoom()->minZoomAmount, row.min);
        EXPECT_FLOAT_EQ(zoom()->maxZoomAmount, row.max);
        EXPECT_TRUE(gm()->IsMinZoom());
        // Zoomed fully out the model is shown at half-height 70 - min.
        EXPECT_TRUE(cam()->orthographic);
        EXPECT_FLOAT_EQ(cam()->fieldOfView, 60);
        // A negative minimum simply widens the view: -10 for the largest models gives a
        // half-height of 80.
        EXPECT_NEAR(cam()->orthographicSize, 70 - row.min, 1e-3);
        EXPECT_NEAR(gm()->GetZoomPercent(), 0, 1e-4);
        // The distance uses the exact diagonal, not the cut-off n: 8, 8, 8 stands at 1.5 * 13.86 =
        // 20.78.
        const float d = std::sqrt(float(row.size.x * row.size.x + row.size.y * row.size.y + row.size.z * row.size.z));
        EXPECT_NEAR(orbit()->initialDistance, 1.5f * d, 1e-3);
        EXPECT_NEAR(orbit()->distance, 1.5f * d, 1e-3);
        EXPECT_TRUE(rig.hub->enabled());
        // Zoomed fully in: 70 - max.
        gm()->ZoomInToMax();
        // Long enough for the one-second glide to end and the zoom to settle on its target.
        h.RunFor(2.0);
        EXPECT_NEAR(cam()->orthographicSize, 70 - row.max, 1e-3);
        EXPECT_NEAR(gm()->GetZoomPercent(), 1, 1e-4);
    }
}

TEST_F(RigTest, AVoxelModelTurnsAndTheCameraLooksAlongZ) {
    Frame3D();
    // The orbit keeps its angles as if the camera moved round the model, although it is the model
    // that gets turned.
    EXPECT_FLOAT_EQ(orbit()->yaw, -35);
    EXPECT_FLOAT_EQ(orbit()->pitch, 22);
    // The camera keeps its orientation and stands 1.5 d in front of the model.
    EXPECT_LT(Quaternion::Angle(cam()->transform().rotation(), Quaternion::identity()), 1e-3);
    // For a 10 x 10 x 10 model the diagonal is sqrt(300) = 17.32, which puts the camera at z =
    // -25.98.
    const float d = std::sqrt(300.0f);
    EXPECT_LT(Vector3::Distance(cam()->transform().position(), {0, 0, -1.5f * d}), 1e-3);
    EXPECT_LT(Vector3::Distance(gm()->defaultPos, cam()->transform().position()), 1e-3);
    // The model is seen as a camera at pitch 22, yaw -35 would see it standing still.
    const Quaternion seen = Quaternion::Inverse(Quaternion::Euler(22, -35, 0));
    // Turning the model by the inverse of a camera rotation gives a still camera the same picture
    // as the turned camera would have.
    EXPECT_LT(Quaternion::Angle(model->transform().rotation(), seen), 0.01);
}

TEST_F(RigTest, APictureFillsTheScreenWidthWhenZoomedOut) {
    Frame2D(50);
    // Half of the 50 cells is 25; times 1920 / 1080 that is a half-height of 44.44, and 100 -
    // 44.44 = 55.56.
    EXPECT_NEAR(gm()->minZoomValue, 100 - 0.5f * 50 * 1920.0f / 1080.0f, 1e-3);  // 55.56
    EXPECT_FLOAT_EQ(gm()->maxZoomValue, 90);
    // Pictures subtract the zoom from 100, where voxel models use 70.
    EXPECT_FLOAT_EQ(zoom()->DefaultOrthoSize, 100);
    EXPECT_TRUE(orbit()->is2D);
    EXPECT_TRUE(gm()->isTwoDMode);
    // Half-height 44.44, so half-width 25: the 50 cells span the screen.
    EXPECT_NEAR(cam()->orthographicSize * 1080.0f / 1920.0f, 25.0f, 1e-3);
    EXPECT_FLOAT_EQ(orbit()->pitch, -20);
    EXPECT_FLOAT_EQ(orbit()->yaw, 0);
    // For a picture the camera itself takes the pitch, unlike the voxel case, where it keeps its
    // orientation.
    EXPECT_LT(Quaternion::Angle(cam()->transform().rotation(), Quaternion::Euler(-20, 0, 0)), 1e-3);
    EXPECT_NEAR(Vector3::Distance(cam()->transform().position(), {0, 0, 0}), 20, 1e-3);
}

TEST_F(RigTest, ZoomPercentAndNumberFadeAtSampleZooms) {
    Frame3D();  // limits [40, 60]
    // With smoothing off the zoom takes its ideal value directly, so the sampled results do not
    // depend on time.
    zoom()->smoothZooming = false;
    struct Row {
        float zoom, percent, fade;
    };
    // With limits 40 and 60 the percent is (zoom - 40) / 20, and the fade reaches 1 at a fifth of
    // the range: 42 gives 0.1 and a fade of 0.5, 44 gives 0.2 and a full fade.
    const Row rows[] = {
        {40, 0, 0}, {40.5f, 0.025f, 0.125f}, {42, 0.1f, 0.5f}, {44, 0.2f, 1}, {50, 0.5f, 1}, {60, 1, 1},
        {70, 1, 1},  // beyond the limit: clamped
        {30, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message() << "zoom " << r.zoom);
        zoom()->SetIdealZoomAmount(r.zoom);
        h.RunFor(0.05);  // a frame and a physics step
        EXPECT_NEAR(gm()->GetZoomPercent(), r.percent, 1e-5);
        EXPECT_NEAR(GestureManager::NumberFade(gm()->GetZoomPercent()), r.fade, 1e-5);
        EXPECT_NEAR(engine::Shader::GetGlobalFloat("_TexValue"), r.fade, 1e-5);
        EXPECT_NEAR(cam()->orthographicSize, 70 - std::fmin(std::fmax(r.zoom, 40.0f), 60.0f), 1e-4);
    }
    // The fade waits for the model to be loaded, and can be switched off.
    game.loaded = false;
    // Zoom 60 would give a fade of 1, so the zeros that follow can only come from the loaded flag
    // and then from the switch.
    zoom()->SetIdealZoomAmount(60);
    h.RunFor(0.05);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_TexValue"), 0);
    game.loaded = true;
    gm()->enableZoomEffect = false;
    h.RunFor(0.05);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_TexValue"), 0);
    gm()->enableZoomEffect = true;
    h.RunFor(0.05);
    // The fade returns without a new zoom, so it is worked out again while the rig runs and not
    // just on a change.
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat("_TexValue"), 1);
}

TEST_F(RigTest, TheCaptureCameraFramesTheModelAtTheCaptureZoom) {
    Frame3D();  // capture value 40, initial distance 1.5 * 17.32
    gm()->ResetCaptureCamera();
    engine::Camera* capture = rig.captureCamera;
    EXPECT_TRUE(capture->gameObject().activeSelf());
    EXPECT_TRUE(capture->orthographic);
    // The viewport takes 1080 / 1920 of the screen's height at full width, which makes it a square
    // of 1080 by 1080 pixels.
    EXPECT_EQ(capture->rect, engine::Rect(0, 0, 1, 1080.0f / 1920.0f));
    // 30 / 2.5 gives a half-height of 12.
    EXPECT_NEAR(capture->orthographicSize, (70 - 40) / 2.5f, 1e-4);
    EXPECT_LT(Quaternion::Angle(capture->transform().rotation(), Quaternion::Euler(22, -35, 0)), 1e-3);
    // This camera really is turned, so it has to stand back from the origin along its own forward
    // axis, not along z.
    const Vector3 expected = capture->transform().forward() * (-1.5f * std::sqrt(300.0f));
    EXPECT_LT(Vector3::Distance(capture->transform().position(), expected), 1e-3);

    // The same capture camera is used again, so the turn from the voxel model must be undone for a
    // picture.
    Frame2D(50);
    gm()->ResetCaptureCamera();
    EXPECT_LT(Quaternion::Angle(capture->transform().rotation(), Quaternion::identity()), 1e-3);
    // 0.5625 * 44.44 = 25, half of the 50 cells, so the picture exactly fills the square.
    EXPECT_NEAR(capture->orthographicSize, (1080.0f / 1920.0f) * (100 - gm()->minZoomValue), 1e-3);  // 25
}

}  // namespace
}  // namespace kiln::testing

namespace kiln::testing {
namespace {

// Orbit smoothing and follow speeds, zoom follow speed, frame rate.
struct Smoothing {
    bool motion, panning;
    float orbitSpeed, panSpeed, zoomSpeed;
    int fps;
};

// Collects the values a camera move changes for its duration. The frame rate comes from the
// application and not from either rig.
Smoothing SmoothingOf(const OrbitRig& o, const ZoomRig& z) {
    return {o.smoothMotion, o.smoothPanning, o.smoothOrbitSpeed, o.smoothPanningSpeed, z.SmoothSpeed,
            engine::Application::targetFrameRate()};
}

// The state a finished camera move must leave behind. The speeds are checked although smoothing is
// off, because a value left over, such as the 5 of a flip, would slow the next glide.
void ExpectResting(const OrbitRig& o, const ZoomRig& z) {
    Smoothing s = SmoothingOf(o, z);
    EXPECT_FALSE(s.motion);
    EXPECT_FALSE(s.panning);
    EXPECT_FLOAT_EQ(s.orbitSpeed, 20);
    EXPECT_FLOAT_EQ(s.panSpeed, 15);
    EXPECT_FLOAT_EQ(s.zoomSpeed, 15);
    EXPECT_EQ(s.fps, 30);
}

TEST_F(RigTest, ZoomInToMaxGlidesThenRestsAfterOneSecond) {
    Frame3D();
    ExpectResting(*orbit(), *zoom());
    // Moves the model off centre first, so the reset of the pan below has something to undo.
    orbit()->SetIdealPanOffset({3, 0, 0});
    h.RunFor(0.1);
    gm()->ZoomInToMax();
    EXPECT_TRUE(orbit()->smoothMotion);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(zoom()->IdealZoomAmount(), 60);
    EXPECT_FLOAT_EQ(orbit()->idealYaw(), 0);
    EXPECT_FLOAT_EQ(orbit()->idealPitch(), 10);
    EXPECT_EQ(orbit()->idealPanOffset(), Vector3{});
    h.Step();
    // The current values follow: one frame in, the yaw has come a third of the way from -35
    // to 0 (follow rate 20 per second at 60 fps).
    EXPECT_NEAR(orbit()->yaw, -35 + 35 * (20.0f / 60.0f), 1e-3);
    // Together with the single step this stays just under one second; the next 0.1 s passes it.
    h.RunFor(0.9);
    EXPECT_TRUE(orbit()->smoothMotion) << "still gliding before the second is over";
    h.RunFor(0.1);
    ExpectResting(*orbit(), *zoom());
    h.RunFor(1.0);
    EXPECT_FLOAT_EQ(orbit()->yaw, 0);
    EXPECT_FLOAT_EQ(orbit()->pitch, 10);
    EXPECT_NEAR(zoom()->ZoomAmount, 60, 1e-3);
}

TEST_F(RigTest, FilpModelTurnsHalfRoundThenRests) {
    Frame3D();
    gm()->FilpModel();
    EXPECT_TRUE(orbit()->smoothMotion);
    EXPECT_FLOAT_EQ(orbit()->smoothOrbitSpeed, 5);
    // The target is 180 itself and not half a turn from the start, which would be -35 + 180 = 145.
    EXPECT_FLOAT_EQ(orbit()->idealYaw(), 180);
    h.RunFor(0.95);
    EXPECT_GT(orbit()->yaw, 100);
    // Following at a rate closes a share of the remaining gap per frame, so shortly before the end
    // the yaw is close but has not arrived.
    EXPECT_LT(orbit()->yaw, 180);
    h.RunFor(0.1);
    ExpectResting(*orbit(), *zoom());
    h.Step();
    EXPECT_FLOAT_EQ(orbit()->yaw, 180) << "resting: the yaw takes its ideal at once";
}

TEST_F(RigTest, FilpModelOfAPictureRecentresAndFits) {
    Frame2D(50);
    orbit()->SetIdealPanOffset({4, 2, 0});
    h.RunFor(0.5);
    gm()->FilpModel();
    // A picture is not turned: the flip glides the pan back to the centre, so here panning is the
    // smoothed motion.
    EXPECT_TRUE(orbit()->smoothPanning);
    EXPECT_FLOAT_EQ(orbit()->smoothPanningSpeed, 5);
    EXPECT_EQ(orbit()->idealPanOffset(), Vector3{});
    EXPECT_FLOAT_EQ(zoom()->IdealZoomAmount(), 90) << "fit zoom after the 2D reset";
    h.RunFor(1.05);
    ExpectResting(*orbit(), *zoom());
    h.RunFor(1.0);
    EXPECT_LT(orbit()->panOffset.magnitude(), 1e-3);
    // 100 - 90 leaves a half-height of 10.
    EXPECT_NEAR(cam()->orthographicSize, 10, 1e-3);
}

TEST_F(RigTest, ResetCameraReframesSwitchesGesturesAndRestsAfterOneSecond) {
    Frame3D();
    gm()->ZoomInToMax();
    // Lets the zoom settle at 60, so the reset has the whole way back to 40 to cover.
    h.RunFor(2.0);
    orbit()->SetIdealPanOffset({5, 5, 0});
    h.RunFor(0.1);
    gm()->ResetCamera(model, false, {10, 10, 10});
    EXPECT_TRUE(rig.hub->enabled());
    EXPECT_FLOAT_EQ(zoom()->SmoothSpeed, 5);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_FLOAT_EQ(orbit()->yaw, -35) << "the orbit is reset at once";
    EXPECT_FLOAT_EQ(orbit()->pitch, 22);
    // True at once, while the check half a second later still finds the zoom above 40.5, so the
    // answer cannot come from the current amount.
    EXPECT_TRUE(gm()->IsMinZoom());
    h.RunFor(0.5);
    EXPECT_GT(zoom()->ZoomAmount, 40.5f) << "the zoom glides out";
    h.RunFor(0.55);
    ExpectResting(*orbit(), *zoom());
    h.RunFor(1.0);
    EXPECT_NEAR(cam()->orthographicSize, 30, 1e-3);
    EXPECT_LT(orbit()->panOffset.magnitude(), 1e-3);
}

TEST_F(RigTest, TheAutomaticSpinTurnsOnceAndStops) {
    Frame3D();
    const float start = orbit()->idealYaw();
    // The speed is in degrees per second, so one full turn at 240 takes 1.5 seconds.
    gm()->SetYawing(true, 240);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    h.RunFor(0.75);
    EXPECT_TRUE(orbit()->isAutoYawing);
    // After 0.75 s the turn has covered 180 degrees, towards smaller yaw. One frame at 60 fps is 4
    // degrees, which sets the tolerance.
    EXPECT_NEAR(orbit()->yaw, start - 180, 4.1);
    EXPECT_FLOAT_EQ(orbit()->yaw, orbit()->idealYaw());
    // 1.55 s in total, just past the end of the turn.
    h.RunFor(0.8);
    EXPECT_FALSE(orbit()->isAutoYawing);
    // Despite its name this adds up degrees: it is compared with a full turn, not with a duration.
    EXPECT_GE(orbit()->yawTime, 360);
    EXPECT_NEAR(orbit()->yaw, start - 360, 4.1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
}

TEST_F(RigTest, TheHintFlightStepGlidesAndWaitsForItsCallerToRest) {
    Frame3D();
    gm()->FindVoxelResetCamera();
    EXPECT_TRUE(orbit()->smoothMotion);
    EXPECT_TRUE(orbit()->smoothPanning);
    EXPECT_FLOAT_EQ(orbit()->smoothOrbitSpeed, 10);
    EXPECT_FLOAT_EQ(orbit()->smoothPanningSpeed, 10);
    EXPECT_FLOAT_EQ(zoom()->SmoothSpeed, 10);
    EXPECT_FLOAT_EQ(zoom()->IdealZoomAmount(), 60);
    EXPECT_FLOAT_EQ(orbit()->idealPitch(), 0);
    // Well past the second after which the other moves restore themselves.
    h.RunFor(1.5);
    EXPECT_TRUE(orbit()->smoothMotion) << "no restore of its own";
    // The caller has to end this move; until then smoothing stays on.
    gm()->RestoreSmooth();
    ExpectResting(*orbit(), *zoom());
}

}  // namespace
}  // namespace kiln::testing
