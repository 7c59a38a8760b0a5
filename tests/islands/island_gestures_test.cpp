// The island's gestures as a finger gives them: a one-finger drag on the ground turns the
// island and tilts the camera within its clamp, a pinch zooms within [-140, -10], a two-finger
// pan stops at 15 units each way, the view button goes back to the overview; the camera's
// re-framings keep to their rules.
#include "island_scene_support.h"

#include "engine/math/mathf.h"

namespace kiln::testing {
namespace {

class IslandGestures : public IslandScene {
protected:
    FingerGestureController& fingers() { return *FingerGestureController::Instance; }
    CameraMovement& dolly() { return *fingers().mainCameraMovement.get(); }
    RealtimeRotate& pitch() { return *fingers().mainCameraRealtimeRotate.get(); }
    void OpenWithListClosed() {
        HostKeeps("cube", Box(4, 3));
        ASSERT_TRUE(EnterIsland());
        ASSERT_TRUE(h.Click("Canvas/CandidatePanel/OperationArea/Close"));
        h.RunFor(0.6);
    }
};

TEST_F(IslandGestures, DragTurnsPinchZoomsAndTwoFingersPanWithinTheirLimits) {
    OpenWithListClosed();
    const float w = float(h.options().screenWidth), hh = float(h.options().screenHeight);
    // A sideways drag turns the island; an upward one tilts the camera, never past 45 degrees.
    h.gestures().Drag({{w * 0.3f, hh * 0.55f}, {w * 0.8f, hh * 0.55f}}, 0.4f);
    h.RunFor(0.5);
    EXPECT_GT(std::abs(engine::Mathf::DeltaAngle(0, island().transform().localEulerAngles().y)), 5.0f);
    for (int i = 0; i < 4; ++i) h.gestures().Drag({{w * 0.5f, hh * 0.3f}, {w * 0.5f, hh * 0.9f}}, 0.3f);
    h.RunFor(0.5);
    EXPECT_LE(pitch().GetCurrentEulerAngleX(), 45.01f);
    EXPECT_GE(pitch().GetCurrentEulerAngleX(), 9.99f);

    // Pinching out again and again comes no nearer than -10; pinching in no farther than -140
    // (the fingers clear of the rotate bar at the right).
    for (int i = 0; i < 6; ++i) h.gestures().Pinch({w / 2, hh / 2}, 150, 750, 0.3f);
    h.RunFor(0.5);
    EXPECT_FLOAT_EQ(fingers().currentZoomAmount, -10.0f);
    EXPECT_NEAR(dolly().GetCurrentLocalZ(), -10.0f, 0.5f);
    for (int i = 0; i < 10; ++i) h.gestures().Pinch({w / 2, hh / 2}, 750, 150, 0.3f);
    h.RunFor(0.5);
    EXPECT_FLOAT_EQ(fingers().currentZoomAmount, -140.0f);

    // Two fingers far across the screen: the pan stops at 15 units.
    for (int i = 0; i < 6; ++i) h.gestures().TwoFingerPan({w * 0.9f, hh * 0.8f}, {w * 0.1f, hh * 0.2f}, 0.3f);
    h.RunFor(0.3);
    EXPECT_FLOAT_EQ(fingers().currentMoveAmount.x, 15.0f);
    EXPECT_FLOAT_EQ(fingers().currentMoveAmount.y, 15.0f);
    EXPECT_EQ(dolly().GetRootMoveAmount(), fingers().currentMoveAmount);

    // The view button: back to the overview (no pan, no turn, farthest zoom).
    EXPECT_FALSE(fingers().CheckMinViewportState());
    ASSERT_TRUE(h.Click("Canvas/BottomBar/Reset"));
    h.RunFor(0.8);
    EXPECT_TRUE(fingers().CheckMinViewportState());
    EXPECT_NEAR(pitch().GetCurrentEulerAngleX(), pitch().suitableRotateAngleX, 0.01f);
    // Pressed again at the overview: the suitable view.
    ASSERT_TRUE(h.Click("Canvas/BottomBar/Reset"));
    h.RunFor(0.8);
    EXPECT_NEAR(dolly().GetCurrentLocalZ(), fingers().suitableZoomAmount, 0.5f);
}

TEST_F(IslandGestures, AReframingWhileAnotherRunsIsIgnoredAndAShortOneJumpsAndStillCallsBack) {
    OpenWithListClosed();
    int called = 0;
    fingers().AdjustMainCameraViewportToSuitable(true, [&] { ++called; });
    EXPECT_TRUE(fingers().viewportResetState);
    // Gestures and other re-framings wait for it.
    fingers().AdjustMainCameraViewportToStandard({5, 0, 5}, 1, [&] { called += 10; });
    h.RunFor(0.7);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(fingers().viewportResetState);
    EXPECT_NEAR(dolly().GetCurrentLocalZ(), -72.0f, 0.5f);

    // Already there: the re-framing to the same place is under 0.1 s and happens at once.
    fingers().AdjustMainCameraViewportToStandard({0, 0, 0}, 1, [&] { called += 10; });
    h.RunFor(0.7);
    fingers().AdjustMainCameraViewportToStandard({0, 0, 0}, 1, [&] { called += 100; });
    EXPECT_EQ(called, 111);
    EXPECT_FALSE(fingers().viewportResetState);
}

TEST(IslandCameraRig, APitchArmAt350DegreesReadsAsMinus10BeforeTheClamp) {
    engine::Harness h;
    auto* arm = engine::GameObject::Create("Arm")->AddComponent<RealtimeRotate>();
    arm->worldAndClampX = true;
    arm->minRotateAngleX = -20;
    arm->maxRotateAngleX = 45;
    arm->transform().SetLocalEulerAngles({350, 0, 0});
    EXPECT_NEAR(arm->GetCurrentEulerAngleX(), -10.0f, 1e-3f);
    EXPECT_NEAR(arm->CalculateRotatePercent(45), 55.0f / 65.0f, 1e-4f);
    arm->angularVelocity = {2, 0, 0};
    h.Step();
    EXPECT_NEAR(RealtimeRotate::SignedAngle(arm->transform().localEulerAngles().x), -8.0f, 1e-3f);
    arm->minRotateAngleX = 10;  // a clamp above the current angle lifts it to the minimum
    arm->angularVelocity = {0.5f, 0, 0};
    h.Step();
    EXPECT_NEAR(arm->GetCurrentEulerAngleX(), 10.0f, 1e-3f);
}

}  // namespace
}  // namespace kiln::testing

namespace kiln::testing {
namespace {

TEST_F(IslandGestures, TheRotateBarsTurnTheIslandAndTiltTheCameraOneAxisEach) {
    OpenWithListClosed();
    auto centre = [this](const std::string& path) {
        const engine::Rect r = Find(path)->GetComponent<engine::RectTransform>()->screenRect();
        return engine::Vector2{r.x + r.width / 2, r.y + r.height / 2};
    };
    const float pitch0 = pitch().GetCurrentEulerAngleX();
    const engine::Vector2 hBar = centre("Canvas/BottomBar/HorizontalBar");
    h.gestures().Drag({hBar - engine::Vector2{200, 0}, hBar + engine::Vector2{200, 0}}, 0.4f);
    h.RunFor(1.5);  // the turn coasts to a stop
    EXPECT_GT(std::abs(engine::Mathf::DeltaAngle(0, island().transform().localEulerAngles().y)), 5.0f);
    EXPECT_FLOAT_EQ(pitch().GetCurrentEulerAngleX(), pitch0) << "the horizontal bar only turns";
    const float yaw = island().transform().localEulerAngles().y;
    const engine::Vector2 vBar = centre("Canvas/BottomBar/VerticalBar");
    h.gestures().Drag({vBar + engine::Vector2{0, 200}, vBar - engine::Vector2{0, 200}}, 0.4f);
    h.RunFor(0.5);
    EXPECT_GT(pitch().GetCurrentEulerAngleX(), pitch0 + 2);
    EXPECT_NEAR(island().transform().localEulerAngles().y, yaw, 0.01f) << "the vertical bar only tilts";
}

}  // namespace
}  // namespace kiln::testing
