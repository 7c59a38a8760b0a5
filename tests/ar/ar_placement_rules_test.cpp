// Which hit a placement tap takes, and how the plane visuals follow the engine's planes.
#include "ar/ar_plane_visualizer.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "tests/ar/ar_test_support.h"

namespace kiln::testing {
namespace {

using engine::ar::HitResult;
using engine::ar::Pose;
using engine::ar::SimulatedAREngine;
using engine::ar::TrackableType;

// The simulated room, but every hit test answers the hits a test lays out.
class ScriptedHits : public SimulatedAREngine {
public:
    // HitTest hands this list out in the order it is written, so the order a case gives is the hit
    // order the placement code sees.
    std::vector<HitResult> hits;
    std::vector<HitResult> HitTest(engine::Vector2) const override {
        // The screen point is ignored, but tracking still counts: while it is lost the answer is
        // empty, whatever the test has laid out.
        return frame().trackingState == engine::ar::TrackingState::Tracking ? hits : std::vector<HitResult>{};
    }
};

class ARPlacementRules : public ARScene {
protected:
    // The same object as ar once SetUp has run. Tests set hits through this pointer, while the
    // fixture's helpers go on using ar.
    std::shared_ptr<ScriptedHits> scripted = std::make_shared<ScriptedHits>();
    void SetUp() override {
        // Features() hands ar to the game, so the swap has to come before the base SetUp; a later
        // one would leave the game on the plain simulated engine.
        ar = scripted;
        ARScene::SetUp();
    }
    static HitResult Point(float z, float distance) {
        // All points share x 0.3 and y 1.0, so z alone tells which of them a placement took.
        return {TrackableType::FeaturePoint, 2000, Pose{{0.3f, 1.0f, z}, {}}, distance};
    }
    // A hit on the table plane at x (inside its polygon near the middle, outside past the
    // bevelled corner), z.
    static HitResult OnTable(float x, float z, float distance) {
        return {TrackableType::Plane, SimulatedAREngine::kTablePlane, Pose{{x, engine::ar::SimulatedRoom::kTableHeight, z}, {}}, distance};
    }
};

TEST_F(ARPlacementRules, PlanesInsideTheirPolygonWinOverPointsAndOnlyPointsTakeTheLastOne) {
    const engine::Vector3 t = engine::ar::SimulatedRoom::TableCenter();
    // At 0.96 of both half extents the spot still lies within the table's bounding rectangle, so a
    // check against the extents alone would wrongly accept it.
    const float cornerX = t.x + engine::ar::SimulatedRoom::kTableHalfX * 0.96f;
    const float cornerZ = t.z + engine::ar::SimulatedRoom::kTableHalfZ * 0.96f;
    struct Case {
        const char* what;
        std::vector<HitResult> hits;
        bool placed;
        engine::Vector3 at;
    };
    // The first case ends at z 3.2, the farther point, so nearest does not win. In the second the
    // plane hit at 1.5 wins from the middle of the list, over a nearer point before it and a later
    // one after it.
    const std::vector<Case> cases = {
        {"only points: the last in hit order", {Point(3.0f, 1.0f), Point(3.2f, 2.0f)}, true, {0.3f, 1.0f, 3.2f}},
        {"a plane hit inside the polygon after a point", {Point(3.0f, 1.0f), OnTable(t.x + 0.1f, t.z, 1.5f), Point(3.3f, 3.0f)}, true,
         {t.x + 0.1f, t.y, t.z}},
        {"a plane hit outside the polygon does not count", {OnTable(cornerX, cornerZ, 1.2f)}, false, {}},
        {"outside the polygon, then a point", {OnTable(cornerX, cornerZ, 1.2f), Point(3.1f, 2.5f)}, true, {0.3f, 1.0f, 3.1f}},
    };
    ASSERT_TRUE(OpenAndWait(WriteFlag()));
    Settle(1.5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(h.Click(kARButton));
        ASSERT_TRUE(WaitForPlanes());
        // The table patch needs this time to grow; a hit at t.x + 0.1 counts only once the polygon
        // reaches that far.
        h.RunFor(0.6);
        scripted->hits = c.hits;
        h.gestures().Tap({540, 900});
        h.RunFor(0.1);
        EXPECT_EQ(world().isModelPlaced, c.placed);
        if (c.placed) {
            const engine::Vector3 at = world().ARPivot->transform().position();
            EXPECT_NEAR(at.x, c.at.x, 1e-5);
            EXPECT_NEAR(at.y, c.at.y, 1e-5);
            EXPECT_NEAR(at.z, c.at.z, 1e-5);
        }
        // Leaving the preview drops the placement. A placed model ignores further taps, so without
        // this the next case would keep the old position.
        ASSERT_TRUE(h.Click(kARButton));
        h.RunFor(0.1);
    }
}

TEST_F(ARPlacementRules, PlaneVisualsFollowGrowthAndMergesOfTheirPlanes) {
    ASSERT_TRUE(OpenAndWait(WriteFlag()));
    Settle(1.5);
    ASSERT_TRUE(h.Click(kARButton));
    const auto& s = ar->settings();
    // Waits by the engine's frame number, not by time, because the room's events are set in
    // frames. The extra step runs the scene once more before the visuals are read.
    auto runToFrame = [&](int frame) { ASSERT_TRUE(h.RunUntil([&] { return int(ar->frame().number) >= frame; }, 5.0)); h.Step(); };
    runToFrame(s.tableFoundFrame);
    EXPECT_EQ(PlaneVisuals(), 1);
    // Looks the visual up afresh on each call and gives its mesh's width along x, or 0 when no
    // visual carries the table's id.
    auto tableMesh = [&] {
        for (engine::Transform* c : arc().ARDevice->transform().children())
            if (auto* v = c->gameObject().GetComponent<ARPlaneVisualizer>(); v && v->planeId == SimulatedAREngine::kTablePlane)
                return c->gameObject().GetComponent<engine::MeshFilter>()->mesh->bounds().size().x;
        return 0.0f;
    };
    const float small = tableMesh();
    runToFrame(s.tableFoundFrame + 2 * s.tableGrowFrames);
    EXPECT_GT(tableMesh(), small * 1.8f) << "the visual grows with its plane";
    runToFrame(s.secondFloorFoundFrame);
    EXPECT_EQ(PlaneVisuals(), 3) << "the table and two floor patches";
    runToFrame(s.floorMergeFrame);
    EXPECT_EQ(PlaneVisuals(), 2) << "the swallowed floor patch's visual is gone";
    // The engine's own list has the same two planes, so the visual that went belonged to a plane
    // that is really gone.
    EXPECT_EQ(ar->Planes().size(), 2u);
}

}  // namespace
}  // namespace kiln::testing
