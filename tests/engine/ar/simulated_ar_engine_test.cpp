// The simulated AR engine: what it reports frame by frame, its hit tests and its faults.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ar/simulated_ar_engine.h"
#include "engine/ar/unsupported_ar_engine.h"
#include "engine/render/texture.h"

namespace {

using namespace engine::ar;

// Starts the engine on a portrait display of 1080 by 1920 and steps it at a fixed 1/60 s, so a
// frame count fully decides how far the simulation has come. A failed start is only recorded here,
// because ASSERT macros cannot return from a constructor; the test body would still run.
struct Session {
    SimulatedAREngine ar;
    Session() {
        ar.SetDisplayGeometry(1080, 1920);
        EXPECT_EQ(ar.Start({}), StartResult::Started);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) ar.Update(1.0f / 60);
    }
};

TEST(SimulatedAREngine, FindsTheTableThenTheFloorWhoseTwoPatchesMerge) {
    Session s;
    const auto& cfg = s.ar.settings();
    // Stops one frame short of the discovery, so the next single frame is the one that has to
    // report the table as added.
    s.Frames(cfg.tableFoundFrame - 1);
    EXPECT_TRUE(s.ar.Planes().empty());
    s.Frames(1);
    EXPECT_EQ(s.ar.frame().addedPlanes, (std::vector<TrackableId>{SimulatedAREngine::kTablePlane}));
    const Plane* table = s.ar.GetPlane(SimulatedAREngine::kTablePlane);
    ASSERT_NE(table, nullptr);
    EXPECT_NEAR(table->centerPose.position.y, SimulatedRoom::kTableHeight, 1e-6);
    // The width is copied out because the plane may change as frames run; the plane is looked up
    // again for the comparison.
    const float first = table->extents.x;
    s.Frames(cfg.tableGrowFrames);
    EXPECT_EQ(s.ar.frame().updatedPlanes, (std::vector<TrackableId>{SimulatedAREngine::kTablePlane}));
    EXPECT_GT(s.ar.GetPlane(SimulatedAREngine::kTablePlane)->extents.x, first);
    // The frames already run are tableFoundFrame + tableGrowFrames, so this lands exactly on the
    // merge. If those were 30 and 20 with the merge at 90, it would run 40 more.
    s.Frames(cfg.floorMergeFrame - cfg.tableFoundFrame - cfg.tableGrowFrames);
    EXPECT_EQ(s.ar.frame().removedPlanes, (std::vector<TrackableId>{SimulatedAREngine::kSecondFloorPlane}));
    // A merged plane leaves Planes() but can still be looked up by its id, and subsumedBy leads to
    // the plane that took it over. The dereference relies on that.
    EXPECT_EQ(s.ar.GetPlane(SimulatedAREngine::kSecondFloorPlane)->subsumedBy, SimulatedAREngine::kFloorPlane);
    EXPECT_EQ(s.ar.Planes().size(), 2u);
    EXPECT_FALSE(s.ar.frame().points.empty());
}

TEST(SimulatedAREngine, HitsComeNearestFirstAndOnlyWhileTracking) {
    Session s;
    s.Frames(s.ar.settings().floorMergeFrame);
    // The point is kept and asked again after tracking is lost, so the only thing that differs
    // between the two hit tests is the tracking state.
    const auto p = s.ar.WorldToScreen(SimulatedRoom::TableCenter());
    ASSERT_TRUE(p.has_value());
    std::vector<HitResult> hits = s.ar.HitTest(*p);
    ASSERT_GE(hits.size(), 1u);
    EXPECT_EQ(hits[0].type, TrackableType::Plane);
    EXPECT_EQ(hits[0].trackable, SimulatedAREngine::kTablePlane);
    EXPECT_NEAR(hits[0].pose.position.x, SimulatedRoom::kTableCenterX, 1e-3);
    EXPECT_NEAR(hits[0].pose.position.z, SimulatedRoom::kTableCenterZ, 1e-3);
    for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
    // Beside the table the merged floor is hit, past a feature point lying on it.
    const FeaturePoint& onFloor = [&]() -> const FeaturePoint& {
        // The reference points into the engine's current frame, so it has to be used before the
        // next Update. Height 0 is compared exactly, which leaves out points on the table.
        for (const FeaturePoint& f : s.ar.frame().points)
            if (f.position.y == 0 && s.ar.GetPlane(SimulatedAREngine::kFloorPlane)->IsPoseInPolygon({f.position, {}})) return f;
        return s.ar.frame().points.front();
    }();
    ASSERT_EQ(onFloor.position.y, 0.0f) << "a point cloud point on the floor plane";
    const std::vector<HitResult> floor = s.ar.HitTest(*s.ar.WorldToScreen(onFloor.position));
    bool plane = false, point = false;
    for (const HitResult& h : floor) {
        // Both flags gather over the whole list, so the plane and the point lying on it must each
        // be reported; neither may hide the other.
        plane |= h.type == TrackableType::Plane && h.trackable == SimulatedAREngine::kFloorPlane;
        point |= h.type == TrackableType::FeaturePoint && h.trackable == onFloor.id;
    }
    EXPECT_TRUE(plane && point);
    s.ar.LoseTracking();
    s.Frames(1);
    EXPECT_EQ(s.ar.frame().trackingState, TrackingState::Paused);
    EXPECT_TRUE(s.ar.HitTest(*p).empty());
    // This hit was found while tracking still worked. Creating an anchor from it must nevertheless
    // fail now, and 0 is the id that means no anchor.
    EXPECT_EQ(s.ar.CreateAnchor(hits[0]), 0u);
    s.ar.RecoverTracking();
    s.Frames(1);
    // The same old hit is good again once tracking is back, and the anchor takes over its position
    // unchanged.
    const TrackableId anchor = s.ar.CreateAnchor(hits[0]);
    ASSERT_NE(anchor, 0u);
    EXPECT_EQ(s.ar.AnchorPose(anchor)->position, hits[0].pose.position);
    s.ar.DetachAnchor(anchor);
    EXPECT_FALSE(s.ar.AnchorPose(anchor).has_value());
}

TEST(SimulatedAREngine, TheCameraImageIsTheRoomSeenFromThePhone) {
    Session s;
    s.Frames(1);
    // The pointer is fetched once and read again after later frames, so the test counts on the
    // engine keeping this texture and drawing each new picture into it.
    auto* image = dynamic_cast<engine::Texture2D*>(s.ar.CameraTexture().get());
    ASSERT_NE(image, nullptr);
    // Multiplying crosswise compares the two aspect ratios in whole numbers, without rounding. An
    // image of 270 by 480 would give 518400 on both sides.
    EXPECT_EQ(image->width() * 1920, image->height() * 1080) << "the display's shape";
    // The table's middle is wood; the phone turned away sees the picture on the front wall.
    auto at = [&](engine::Vector3 world) {
        // The dereference needs a world point that is on screen, so each use first turns the phone
        // towards its target.
        const engine::Vector2 p = *s.ar.WorldToScreen(world);
        // Scales display pixels to image pixels and cuts off the fraction: x = 540 in an image 270
        // wide reads column 135.
        return image->GetPixel32(int(p.x / 1080 * float(image->width())), int(p.y / 1920 * float(image->height())));
    };
    const engine::Color32 wood = at(SimulatedRoom::TableCenter());
    // Comparing channels with a margin of 40 tests the hue and leaves the exact shade of the
    // drawing free.
    EXPECT_GT(int(wood.r), int(wood.b) + 40);
    s.ar.SetDevicePose(SimulatedAREngine::LookingFrom({0, 1.5f, 0}, 0, 0));
    s.Frames(1);
    const engine::Color32 sky = at({0.0f, 1.7f, SimulatedRoom::kFrontWall});
    EXPECT_GT(int(sky.b), int(sky.r) + 40) << "the sky of the framed picture";
    // The picture follows the phone also while tracking is lost; the reported pose does not.
    const Pose tracked = s.ar.frame().cameraPose;
    s.ar.LoseTracking();
    s.ar.SetDevicePose(SimulatedAREngine::DefaultDevicePose());
    s.Frames(1);
    EXPECT_EQ(s.ar.frame().cameraPose, tracked);
    EXPECT_GT(int(at(SimulatedRoom::TableCenter()).r), int(at(SimulatedRoom::TableCenter()).b) + 40);
}

TEST(SimulatedAREngine, StartsFailOnDemandAndTheUnsupportedEngineRefusesEverything) {
    SimulatedAREngine ar;
    // The injected failure is used up by one Start, and it leaves the session Stopped, so the
    // following Start needs no cleanup.
    ar.FailNextStart(StartResult::CameraPermissionDenied);
    EXPECT_EQ(ar.Start({}), StartResult::CameraPermissionDenied);
    EXPECT_EQ(ar.state(), SessionState::Stopped);
    EXPECT_EQ(ar.Start({}), StartResult::Started) << "only the next start fails";
    ar.FailSession();
    EXPECT_EQ(ar.state(), SessionState::Failed);
    ar.Stop();
    ar.SetAvailable(false);
    EXPECT_EQ(ar.CheckAvailability(), Availability::Unsupported);
    EXPECT_EQ(ar.Start({}), StartResult::Unsupported);

    UnsupportedAREngine none;
    EXPECT_EQ(none.CheckAvailability(), Availability::Unsupported);
    EXPECT_EQ(none.Start({}), StartResult::Unsupported);
    EXPECT_TRUE(none.HitTest({1, 1}).empty());
    EXPECT_EQ(none.CameraTexture(), nullptr);
}

TEST(SimulatedAREngine, TheMouseAimsThePhoneAroundWhereItStands) {
    SimulatedAREngine ar;
    const Pose home = SimulatedAREngine::DefaultDevicePose();
    ar.AimAt({0.5f, 0.5f});
    // Both vectors are directions, so a difference of length near 0 means the middle of the view
    // aims just as the default pose does.
    EXPECT_NEAR((ar.devicePose().forward() - home.forward()).magnitude(), 0.0f, 1e-4);
    ar.AimAt({1.0f, 0.5f});
    EXPECT_GT(ar.devicePose().forward().x, 0.2f) << "to the right";
    EXPECT_EQ(ar.devicePose().position, home.position);
    ar.AimAt({0.5f, 1.0f});
    // Measured against the default pose's own y, since that pose need not be level.
    EXPECT_GT(ar.devicePose().forward().y, home.forward().y + 0.15f) << "up";
}

TEST(ARPlane, APoseIsInsideThePolygonOnlyWithinItsBevelledCorners) {
    Plane p;
    // The centre is away from the origin, so a check that forgot to bring the pose into the
    // plane's own coordinates would fail.
    p.centerPose = {{1, 0.5f, 2}, {}};
    p.extents = {2, 1};
    const float b = 0.15f;
    // The points are x and z offsets from the centre. Each corner of the 2 by 1 rectangle is
    // replaced by two points, each 0.15 from it along an edge.
    p.polygon = {{1 - b, -0.5f}, {1, -0.5f + b}, {1, 0.5f - b}, {1 - b, 0.5f}, {-1 + b, 0.5f}, {-1, 0.5f - b}, {-1, -0.5f + b}, {-1 + b, -0.5f}};
    auto pose = [](float x, float z) { return Pose{{1 + x, 0.5f, 2 + z}, {}}; };
    EXPECT_TRUE(p.IsPoseInPolygon(pose(0, 0)));
    EXPECT_TRUE(p.IsPoseInPolygon(pose(0.9f, 0)));
    // The cut here runs from (0.85, 0.5) to (1, 0.35), the line x + z = 1.35. The pose has 0.98 +
    // 0.48 = 1.46 and lies beyond it, yet stays within the half extents 1 and 0.5.
    EXPECT_FALSE(p.IsPoseInPolygon(pose(0.98f, 0.48f))) << "the cut corner";
    EXPECT_TRUE(p.IsPoseInExtents(pose(0.98f, 0.48f)));
    EXPECT_FALSE(p.IsPoseInPolygon(pose(1.1f, 0)));
}

}  // namespace
