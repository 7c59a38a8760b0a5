// Ray casts through the Physics facade: which collider wins, and what keeps one out.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

// Places a few named boxes or a sphere along a ray, casts through Physics, and checks the winner
// by name, distance and normal against values worked out by hand. Tests change one thing at a
// time, such as a layer mask, a distance limit, an enabled flag or a trigger setting, and cast
// again. Most never tick the runtime, so colliders and changes must be visible to a cast within
// the same frame. Destruction is the exception: it takes effect only at the tick.
class RaycastTest : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};

    // The position is local to the parent, and so a world position only without one or under a
    // parent at the origin. Size is set on the collider and leaves the transform's scale at 1.
    BoxCollider* Box(const char* name, Vector3 pos, Vector3 size = {1, 1, 1}, int layer = 0, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        go->SetLayer(layer);
        go->transform().SetLocalPosition(pos);
        auto* b = go->AddComponent<BoxCollider>();
        b->SetSize(size);
        return b;
    }
};

TEST_F(RaycastTest, NearestOfSeveralWinsWithPointNormalAndDistance) {
    Box("far", {0, 0, 10});
    Box("near", {0, 0, 4});
    Box("mid", {0, 0, 7});
    // Spans x from 2.5 to 3.5, clear of the ray at x = 0, so RaycastAll below must return three
    // hits, not four.
    Box("aside", {3, 0, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.gameObject()->name(), "near");
    // The near face of the box at z = 4 is at 3.5, and the ray starts at -5.
    EXPECT_NEAR(hit.distance, 8.5f, 1e-5f);
    EXPECT_NEAR(hit.point.z, 3.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f);
    EXPECT_EQ(hit.transform(), &hit.collider->transform());

    // From the other side the far box is nearest and the normal faces the other way.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 20}, {0, 0, -1}), hit));
    EXPECT_EQ(hit.gameObject()->name(), "far");
    EXPECT_NEAR(hit.point.z, 10.5f, 1e-5f);
    EXPECT_NEAR(hit.normal.z, 1.0f, 1e-6f);

    // Created as far, near, mid but returned by distance, so the order cannot come from creation.
    auto all = Physics::RaycastAll(Ray({0, 0, -5}, {0, 0, 1}));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject()->name(), "near");
    EXPECT_EQ(all[1].gameObject()->name(), "mid");
    EXPECT_EQ(all[2].gameObject()->name(), "far");
}

TEST_F(RaycastTest, LayerMaskSkipsOtherLayersAndFindsTheOneBehind) {
    Box("ground", {0, 0, 2}, {1, 1, 1}, 3);
    Box("voxel", {0, 0, 6}, {1, 1, 1}, 9);
    Box("ignored", {0, 0, 1}, {1, 1, 1}, 2);  // the Ignore Raycast layer
    RaycastHit hit;
    Ray ray({0, 0, -5}, {0, 0, 1});
    // 512 is 1 << 9, the voxel's layer alone; the two nearer boxes must not block the ray.
    ASSERT_TRUE(Physics::Raycast(ray, hit, 1000.0f, 512));
    EXPECT_EQ(hit.gameObject()->name(), "voxel");
    ASSERT_TRUE(Physics::Raycast(ray, hit));  // default mask leaves out layer 2 only
    EXPECT_EQ(hit.gameObject()->name(), "ground");
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.gameObject()->name(), "ignored");
    // No box is on layer 4, so the cast finds nothing although three boxes lie on the ray.
    EXPECT_FALSE(Physics::Raycast(ray, hit, 1000.0f, 1 << 4));
}

TEST_F(RaycastTest, MaxDistanceCountsToTheEntryPoint) {
    Box("b", {0, 0, 10});  // entry at z = 9.5, 9.5 from the origin
    Ray ray({0, 0, 0}, {0, 0, 1});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(ray, hit, 9.4f));
    // The limit is inclusive: an entry at exactly 9.5 still counts.
    EXPECT_TRUE(Physics::Raycast(ray, hit, 9.5f));
    EXPECT_TRUE(Physics::Raycast(ray, hit, 9.6f));
    EXPECT_TRUE(Physics::RaycastAll(ray, 9.4f).empty());
    // A negative limit finds nothing; it does not mean "no limit".
    EXPECT_FALSE(Physics::Raycast(ray, hit, -1.0f));
}

TEST_F(RaycastTest, DisabledInactiveAndDestroyedCollidersAreNotHit) {
    auto* front = Box("front", {0, 0, 2});
    auto* back = Box("back", {0, 0, 5});
    Ray ray({0, 0, -5}, {0, 0, 1});
    RaycastHit hit;
    // Casts anew on each call, so every expectation below sees the state left by the line before
    // it.
    auto nameHit = [&]() -> std::string { return Physics::Raycast(ray, hit) ? std::string(hit.gameObject()->name()) : "none"; };
    EXPECT_EQ(nameHit(), "front");
    front->SetEnabled(false);
    EXPECT_EQ(nameHit(), "back");
    front->SetEnabled(true);
    EXPECT_EQ(nameHit(), "front");
    // Here the object is switched off instead of the component; either one must keep the collider
    // out.
    front->gameObject().SetActive(false);
    EXPECT_EQ(nameHit(), "back");
    front->gameObject().SetActive(true);
    EXPECT_EQ(nameHit(), "front");

    // An inactive parent hides its children; a collider created under it joins when it wakes.
    auto* holder = GameObject::Create("holder");
    holder->SetActive(false);
    // At z = -2 it would be the first box on the ray, so "front" still winning shows that it has
    // not joined.
    Box("hidden", {0, 0, -2}, {1, 1, 1}, 0, &holder->transform());
    EXPECT_EQ(nameHit(), "front");
    holder->SetActive(true);
    EXPECT_EQ(nameHit(), "hidden");
    Destroy(holder);
    EXPECT_EQ(nameHit(), "hidden") << "destruction waits for the end of the frame";
    rt.Tick(0.02);
    EXPECT_EQ(nameHit(), "front");
    Destroy(front);  // the component alone
    rt.Tick(0.02);
    // The object named "front" still exists, but without its collider it no longer stops the ray.
    EXPECT_EQ(nameHit(), "back");
    Destroy(&back->gameObject());
    rt.Tick(0.02);
    EXPECT_EQ(nameHit(), "none");
    // Once the last collider is gone, its group must go too, not stay behind empty.
    EXPECT_EQ(rt.GetSystem<PhysicsWorld>().stats().colliders, 0u);
    EXPECT_EQ(rt.GetSystem<PhysicsWorld>().stats().groups, 0u);
}

TEST_F(RaycastTest, ARayStartingInsideABoxDoesNotHitThatBox) {
    Box("around", {0, 0, 0}, {4, 4, 4});
    Box("beyond", {0, 0, 6});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    // The box around the origin ends at z = 2. Its far face is met from within and does not count,
    // so the ray goes on to 5.5.
    EXPECT_EQ(hit.gameObject()->name(), "beyond");
    // Nothing but the surrounding box's own far face lies this way.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1}), hit));
    // Starting on the surface and going in counts as a hit at distance 0.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -2}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.gameObject()->name(), "around");
    EXPECT_NEAR(hit.distance, 0.0f, 1e-6f);
}

TEST_F(RaycastTest, TriggersFollowTheQueryChoice) {
    auto* trigger = Box("trigger", {0, 0, 2});
    trigger->isTrigger = true;
    Box("solid", {0, 0, 5});
    Ray ray({0, 0, -5}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.gameObject()->name(), "trigger");
    // The argument applies to this one cast and lets the ray pass through the trigger to the box
    // behind.
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject()->name(), "solid");
    // Changes the default for casts that name no choice; the explicit Collide below still
    // overrides it.
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.gameObject()->name(), "solid");
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::Infinity, Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject()->name(), "trigger");
}

TEST_F(RaycastTest, SpheresAndRotatedBoxesGiveTheirOwnSurfaces) {
    auto* go = GameObject::Create("ball");
    go->transform().SetLocalPosition({0, 0, 10});
    go->transform().SetLocalScale({2, 1, 1});  // the radius follows the largest component
    auto* s = go->AddComponent<SphereCollider>();
    s->SetRadius(1.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    // Radius 1.5 times the largest scale, 2, gives 3, so the surface is at 10 - 3 = 7.
    EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    // Off-centre: the normal points from the centre to the hit point.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 2, 0}, {0, 0, 1}), hit));
    // At y = 2 the ray would pass over a ball stretched only along x, whose height is 1.5. It hits
    // because the shape stays a sphere of radius 3.
    Vector3 expect = (hit.point - Vector3(0, 0, 10)).normalized();
    EXPECT_NEAR(Vector3::Dot(hit.normal, expect), 1.0f, 1e-5f);
    EXPECT_NEAR((hit.point - Vector3(0, 0, 10)).magnitude(), 3.0f, 1e-4f);

    // A box turned 45° about y: the ray along z meets its edge at √2/2 before the centre.
    auto* b = Box("diamond", {0, 0, 30});
    b->transform().SetLocalEulerAngles({0, 45, 0});
    // Starts at z = 20, beyond the ball, whose far side is at 13.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 20}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, b);
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(0.5f), 1e-4f);
    // Slightly off the edge the hit is on a face whose normal is turned by 45°.
    ASSERT_TRUE(Physics::Raycast(Ray({0.2f, 0, 20}, {0, 0, 1}), hit));
    EXPECT_NEAR(std::fabs(hit.normal.x), std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(hit.normal.z, -std::sqrt(0.5f), 1e-4f);
    // Through the turned box's bounds but beside the box itself: a miss.
    EXPECT_FALSE(Physics::Raycast(Ray({0.6f, -10, 30.6f}, {0, 1, 0}), hit));
    // Seen from above the box is a diamond reaching 0.707 along x and z, so a point is inside
    // while the two offsets add up to at most that: 0.3 + 0.3 is, 0.6 + 0.6 is not.
    EXPECT_TRUE(Physics::Raycast(Ray({0.3f, -10, 30.3f}, {0, 1, 0}), hit));
}

TEST_F(RaycastTest, ColliderRaycastAndBoundsAreInWorldSpace) {
    auto* root = GameObject::Create("root");
    root->transform().SetLocalPosition({5, 0, 0});
    root->transform().SetLocalScale({2, 2, 2});
    auto* b = Box("child", {1, 0, 0}, {1, 1, 1}, 0, &root->transform());
    Bounds bb = b->bounds();
    // The parent's scale applies to the child's offset as well as its size: 5 + 2 · 1 = 7.
    EXPECT_NEAR(bb.center.x, 7.0f, 1e-5f);
    EXPECT_NEAR(bb.size().y, 2.0f, 1e-5f);
    RaycastHit hit;
    // Tests this collider alone, without a search of the world. Its top is at y = 1, so the ray
    // from 10 needs 9 units and a limit of 8 falls short.
    ASSERT_TRUE(b->Raycast(Ray({7, 10, 0}, {0, -1, 0}), hit, 100.0f));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    EXPECT_FALSE(b->Raycast(Ray({7, 10, 0}, {0, -1, 0}), hit, 8.0f));
}

}  // namespace
