/*
 * Checks paths as plain geometry and then as the route of a tween. A path maps 0 to 1 onto its
 * points in one of two ways: by segment, where every segment takes an equal share of the
 * parameter, or by distance, where equal steps cover equal lengths. The tween tests tick a Runtime
 * by hand, so positions can be compared at known times.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/tween/path.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

// Smallest distance from the point to samples + 1 evenly spaced evaluations, both ends included.
// It can only overstate the distance to the curve itself, so callers need enough samples for their
// tolerance.
float DistanceToSamples(const Path& p, const Vector3& point, int samples) {
    float best = 1e9f;
    for (int i = 0; i <= samples; ++i) best = std::fmin(best, Vector3::Distance(p.Evaluate(float(i) / samples), point));
    return best;
}

TEST(Path, CatmullRomPassesThroughEveryPoint) {
    std::vector<Vector3> pts = {{0, 0, 0}, {2, 3, 0}, {5, 1, 1}, {6, -2, 0}, {9, 0, 2}};
    Path perSegment(pts, PathType::CatmullRom, /*constantSpeed=*/false);
    for (size_t i = 0; i < pts.size(); ++i) {
        // With five points there are four segments, so point i sits at parameter i / 4.
        Vector3 at = perSegment.Evaluate(float(i) / float(pts.size() - 1));
        EXPECT_NEAR(Vector3::Distance(at, pts[i]), 0.0f, 1e-5f) << "point " << i;
    }
    // By distance, the parameter of an inner point depends on the curve's length, so the test
    // searches for the point instead. The chords add up to about 14.8 units, so 4000 steps are
    // roughly 0.004 apart, well inside the 0.01 allowed.
    Path even(pts, PathType::CatmullRom, /*constantSpeed=*/true);
    for (size_t i = 0; i < pts.size(); ++i)
        EXPECT_LT(DistanceToSamples(even, pts[i], 4000), 0.01f) << "point " << i;
    EXPECT_EQ(even.Evaluate(0), pts.front());
    EXPECT_EQ(even.Evaluate(1), pts.back());
}

TEST(Path, CatmullRomCurvesBetweenPointsAndIsSmoothAtThem) {
    std::vector<Vector3> pts = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    Path p(pts, PathType::CatmullRom, false);
    // Off the chord between the points: the curve bulges.
    Vector3 mid = p.EvaluateSegment(0, 0.5f);
    EXPECT_GT(Vector3::Distance(mid, Vector3(0.5f, 0.5f, 0)), 0.05f);
    // The direction just before and just after the middle point agree (no corner).
    Vector3 in = (p.EvaluateSegment(0, 1.0f) - p.EvaluateSegment(0, 0.999f)).normalized();
    Vector3 out = (p.EvaluateSegment(1, 0.001f) - p.EvaluateSegment(1, 0.0f)).normalized();
    // A dot product above 0.999 allows a bend of about 2.5 degrees, which leaves room for the
    // curvature within the two short steps.
    EXPECT_GT(Vector3::Dot(in, out), 0.999f);
    // The two chords measure sqrt(2) each; the tolerance leaves room for the bulge.
    EXPECT_NEAR(p.length(), 2 * std::sqrt(2.0f), 0.5f);
}

TEST(Path, ConstantSpeedWalksByDistanceAndPerSegmentWalksBySegment) {
    std::vector<Vector3> pts = {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}};  // segments of length 1 and 3
    Path even(pts, PathType::Linear, true);
    Path perSegment(pts, PathType::Linear, false);
    EXPECT_FLOAT_EQ(even.length(), 4.0f);
    EXPECT_NEAR(Vector3::Distance(even.Evaluate(0.5f), Vector3(1, 1, 0)), 0.0f, 1e-5f);   // 2 units along
    EXPECT_NEAR(Vector3::Distance(even.Evaluate(0.125f), Vector3(0.5f, 0, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Distance(perSegment.Evaluate(0.5f), Vector3(1, 0, 0)), 0.0f, 1e-5f);  // the joint
    // Three quarters by segment is halfway up the second segment, at y = 1.5; by distance it would
    // be 3 units along, at y = 2.
    EXPECT_NEAR(Vector3::Distance(perSegment.Evaluate(0.75f), Vector3(1, 1.5f, 0)), 0.0f, 1e-5f);
    // A curve at constant speed covers equal distances in equal parameter steps.
    Path curve({{0, 0, 0}, {1, 2, 0}, {4, 2, 0}, {5, 0, 0}}, PathType::CatmullRom, true, 64);
    float step0 = Vector3::Distance(curve.Evaluate(0.10f), curve.Evaluate(0.11f));
    float step1 = Vector3::Distance(curve.Evaluate(0.60f), curve.Evaluate(0.61f));
    EXPECT_NEAR(step0 / step1, 1.0f, 0.02f);
}

TEST(Path, DegeneratePathsDoNotFail) {
    Path empty;
    EXPECT_EQ(empty.Evaluate(0.5f), Vector3());
    Path one({{3, 4, 5}}, PathType::CatmullRom);
    EXPECT_EQ(one.Evaluate(0.3f), Vector3(3, 4, 5));
    // Coinciding points give a path of zero length, where a share of the distance has no meaning;
    // the result must still be the point and not NaN.
    Path repeated({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, PathType::CatmullRom, true);
    EXPECT_EQ(repeated.Evaluate(0.5f), Vector3(1, 1, 1));
}

TEST(PathTween, MovesFromWhereItIsThroughTheWaypointsAndEndsOnTheLast) {
    ManualClock clock;
    Runtime rt(&clock);
    Transform& t = GameObject::Create("icon")->transform();
    t.SetPosition({0, 0, 0});
    std::vector<Vector3> waypoints = {{2, 1, 0}, {4, 0, 0}};
    bool done = false;
    Tween::MovePath(t, waypoints, 0.8f, PathType::CatmullRom).SetEase(Ease::Linear).OnComplete([&] { done = true; });
    float closestToControl = 1e9f;
    // 48 frames of 1/60 s make exactly the 0.8 s of the tween, so it may complete in the last
    // frame and no sooner.
    for (int i = 0; i < 48; ++i) {
        rt.Tick(1.0 / 60.0);
        closestToControl = std::fmin(closestToControl, Vector3::Distance(t.position(), waypoints[0]));
        if (i < 47) {
            EXPECT_FALSE(done) << i;
        }
    }
    EXPECT_LT(closestToControl, 0.1f) << "passes the control point";
    EXPECT_TRUE(done);
    EXPECT_EQ(t.position(), Vector3(4, 0, 0));

    // Straight path from the current local position.
    Transform& u = GameObject::Create("u")->transform();
    u.SetLocalPosition({1, 1, 1});
    Tween::LocalMovePath(u, {{1, 1, 3}}, 0.5f).SetEase(Ease::Linear);
    // Half of the 0.5 s has passed, so z is halfway from 1 to 3.
    rt.Tick(0.25);
    EXPECT_NEAR(u.localPosition().z, 2.0f, 1e-5f);
}

}  // namespace
