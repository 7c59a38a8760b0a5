/*
 * Checks the easing curves against a table of reference values and then against rules that hold
 * between the sample points. The table fixes the shape at five times; the later tests cover exact
 * end values, clamping of time, the overshoot of the back curves and the touch points of the
 * bounce. All of them go through Easing::Evaluate, which takes the overshoot as an optional last
 * argument.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/ease.h"

using namespace engine;

namespace {

// One curve and its expected values; at[i] belongs to the time ts[i] in the test that walks the
// table.
struct EaseRow {
    Ease ease;
    float at[5];  // t = 0, 0.25, 0.5, 0.75, 1
};

// Reference values from the closed forms written differently from the engine's code
// (t(2 − t) for OutQuad, t²((s + 1)t − s) for InBack, ...), evaluated in double precision.
const EaseRow kTable[] = {
    {Ease::Linear, {0, 0.25f, 0.5f, 0.75f, 1}},
    {Ease::InSine, {0, 0.07612047f, 0.2928932f, 0.6173166f, 1}},
    {Ease::OutSine, {0, 0.3826834f, 0.7071068f, 0.9238795f, 1}},
    {Ease::InOutSine, {0, 0.1464466f, 0.5f, 0.8535534f, 1}},
    {Ease::InQuad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
    {Ease::OutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {Ease::InOutQuad, {0, 0.125f, 0.5f, 0.875f, 1}},
    {Ease::InCubic, {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {Ease::OutCubic, {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {Ease::InOutCubic, {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {Ease::InCirc, {0, 0.03175416f, 0.1339746f, 0.3385622f, 1}},
    {Ease::OutCirc, {0, 0.6614378f, 0.8660254f, 0.9682458f, 1}},
    {Ease::InBack, {0, -0.06413656f, -0.0876975f, 0.1825903f, 1}},
    {Ease::OutBack, {0, 0.8174097f, 1.087697f, 1.064137f, 1}},
    {Ease::OutBounce, {0, 0.4726562f, 0.765625f, 0.9726562f, 1}},
    {Ease::InBounce, {0, 0.02734375f, 0.234375f, 0.5273438f, 1}},
    {Ease::InOutBounce, {0, 0.1171875f, 0.5f, 0.8828125f, 1}},
};

TEST(Ease, ValuesAtSamplePointsMatchTheStandardCurves) {
    const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (const EaseRow& row : kTable)
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(Easing::Evaluate(row.ease, ts[i]), row.at[i], 2e-6f)
                << Easing::Name(row.ease) << " at t = " << ts[i];
}

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOneExactlyAndClampsTime) {
    // The loop casts integers back to Ease, so it covers the enumerators numbered from Linear to
    // InOutBounce; a curve placed outside that range would go untested here.
    for (int e = int(Ease::Linear); e <= int(Ease::InOutBounce); ++e) {
        Ease ease = Ease(e);
        EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f) << Easing::Name(ease);
        EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f) << Easing::Name(ease);
        EXPECT_EQ(Easing::Evaluate(ease, -0.5f), 0.0f) << Easing::Name(ease);
        EXPECT_EQ(Easing::Evaluate(ease, 7.0f), 1.0f) << Easing::Name(ease);
        // continuous near both ends: no jump just inside [0, 1] (the circular curves are steep there)
        EXPECT_NEAR(Easing::Evaluate(ease, 1e-5f), 0.0f, 0.005f) << Easing::Name(ease);
        // The bound is tight for the circular curves: InCirc misses 1 by about sqrt(2 * 1e-5) =
        // 0.0045 here, just under 0.005.
        EXPECT_NEAR(Easing::Evaluate(ease, 1.0f - 1e-5f), 1.0f, 0.005f) << Easing::Name(ease);
    }
}

TEST(Ease, BackOvershootIsAboutTenPercentAndFollowsTheParameter) {
    // The extremes lie between the table's samples, so 1001 steps search for them; InBack is
    // lowest near t = 0.42.
    float peak = 0, dip = 0;
    for (int i = 0; i <= 1000; ++i) {
        peak = std::fmax(peak, Easing::Evaluate(Ease::OutBack, i / 1000.0f));
        dip = std::fmin(dip, Easing::Evaluate(Ease::InBack, i / 1000.0f));
    }
    EXPECT_NEAR(peak, 1.0998f, 1e-3f);
    EXPECT_NEAR(dip, -0.0998f, 1e-3f);
    // No overshoot: OutBack becomes the cubic ease-out.
    for (float t : {0.1f, 0.4f, 0.8f})
        EXPECT_NEAR(Easing::Evaluate(Ease::OutBack, t, 0.0f), Easing::Evaluate(Ease::OutCubic, t), 1e-6f);
}

TEST(Ease, BounceTouchesOneAtItsThreeBouncesAndNeverExceedsIt) {
    // The arcs of the bounce meet at these times. The first is 7.5625 t², and since 2.75² = 7.5625
    // it reaches 1 at t = 1 / 2.75.
    for (float t : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f})
        EXPECT_NEAR(Easing::Evaluate(Ease::OutBounce, t), 1.0f, 1e-5f) << t;
    for (int i = 0; i <= 1000; ++i) EXPECT_LE(Easing::Evaluate(Ease::OutBounce, i / 1000.0f), 1.0f + 1e-6f);
}

}  // namespace
