// The harness's gesture driver produces the intended recognitions at 30 and 60 frames per second.
#include "engine/testing/gesture_driver.h"
#include "input_test_support.h"

namespace input_test {
namespace {

class Driver : public InputWorld, public ::testing::WithParamInterface<int> {
public:
    // The driver advances the runtime through this callback with its own frame length, so the dt
    // of the base class plays no part here. The rate of 60 is replaced in SetUp by the test
    // parameter.
    GestureDriver driver{[this](float seconds) { rt.Tick(seconds); }, 60};
    LongPressRecognizer* press = nullptr;

    // The base SetUp has to run first because it creates the root object that Add attaches to. The
    // density set after it replaces the base's 160 dpi.
    void SetUp() override {
        InputWorld::SetUp();
        Screen::SetDpi(420);
        driver.SetFrameRate(float(GetParam()));
        Add<TapRecognizer>("OnTap");
        press = Add<LongPressRecognizer>("OnLongPress");
        auto* drag = Add<DragRecognizer>("OnDrag", 1, 0.1f);
        auto* paint = Add<DragRecognizer>("OnDragPaint", 1, 0.1f);
        auto* two = Add<DragRecognizer>("OnTwoFingerDrag", 2, 0.15f);
        two->requireSameDirection = false;
        auto* pinch = Add<PinchRecognizer>("OnPinch");
        // The paint drag may share a finger with the press and with the plain drag, but the plain
        // drag has no such leave with the press. That is why a press followed by a drag reports
        // OnDragPaint and not OnDrag.
        paint->RecognizeSimultaneouslyWith(*press);
        paint->RecognizeSimultaneouslyWith(*drag);
        two->RecognizeSimultaneouslyWith(*pinch);
        driver.Frame();
    }
};

TEST_P(Driver, TapAndLongPress) {
    driver.Tap({540, 960});
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnTap"}));
    EXPECT_EQ(States("OnTap").size(), 1u);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << "the gesture ends with its lift processed";

    events.clear();
    driver.LongPress({540, 960}, 0.8f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnLongPress"}));
    const float frame = driver.frameSeconds();
    EXPECT_GE(Last("OnLongPress")->elapsed, press->duration - 1e-4f);
    // The clock moves in whole frames, so recognition can come up to one frame late: about 0.033 s
    // at 30 frames per second.
    EXPECT_LT(Last("OnLongPress")->elapsed, press->duration + frame + 1e-4f) << "recognised in the frame the duration is reached";
}

TEST_P(Driver, DragFollowsThePathAndItsDeltasAddUp) {
    const std::vector<Vector2> path{{200, 400}, {600, 400}, {600, 900}};
    driver.Drag(path, 0.5f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnDrag", "OnDragPaint"}));
    // The first leg gives 600 - 200 = 400 in x and the second 900 - 400 = 500 in y. Reaching the
    // full sums means the movement made before recognition is reported too.
    EXPECT_NEAR(SumDelta("OnDrag").x, 400.0f, 1e-2f);
    EXPECT_NEAR(SumDelta("OnDrag").y, 500.0f, 1e-2f);
    EXPECT_EQ(Last("OnDrag")->position, path.back());
    EXPECT_EQ(States("OnDrag").back(), GestureState::Ended);
    EXPECT_NEAR(Last("OnDrag")->elapsed, 0.5f + driver.frameSeconds(), 1e-3f) << "moves for 0.5 s, then the lift frame";
}

TEST_P(Driver, LongPressThenDragSweepsWithThePaintDrag) {
    driver.LongPressThenDrag({{300, 300}, {800, 300}}, 0.7f, 0.4f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnLongPress", "OnDragPaint"}));
    EXPECT_NEAR(SumDelta("OnDragPaint").x, 500.0f, 1e-2f);
    EXPECT_EQ(States("OnDragPaint").back(), GestureState::Ended);
}

TEST_P(Driver, PinchAndTwoFingerPan) {
    driver.Pinch({540, 960}, 300, 700, 0.4f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnPinch"}));
    float gap = 0;
    for (auto& e : events)
        if (e.name == "OnPinch") gap += e.g.gapDelta;
    // The gap opens from 300 to 700, so the changes add up to 400 and the final scale is 700 /
    // 300, about 2.33. The centre stays put, which keeps the two-finger drag from firing.
    EXPECT_NEAR(gap, 400.0f, 1e-2f);
    EXPECT_NEAR(Last("OnPinch")->totalScale, 700.0f / 300.0f, 1e-4f);

    events.clear();
    driver.TwoFingerPan({540, 600}, {300, 1200}, 0.4f);
    EXPECT_EQ(Fired(), (std::vector<std::string>{"OnTwoFingerDrag"}));
    // The expected sums are end minus start: 300 - 540 = -240 and 1200 - 600 = 600.
    EXPECT_NEAR(SumDelta("OnTwoFingerDrag").x, -240.0f, 1e-2f);
    EXPECT_NEAR(SumDelta("OnTwoFingerDrag").y, 600.0f, 1e-2f);
}

TEST_P(Driver, DurationsHoldInSecondsAtAnyFrameRate) {
    EXPECT_EQ(driver.FramesFor(1.0f), GetParam());
    // A zero duration still takes one frame.
    EXPECT_EQ(driver.FramesFor(0.0f), 1);
    const float before = Time::unscaledTime();
    driver.Wait(0.5f);
    EXPECT_NEAR(Time::unscaledTime() - before, 0.5f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Fps, Driver, ::testing::Values(30, 60));

}  // namespace
}  // namespace input_test
