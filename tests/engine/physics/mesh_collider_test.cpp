// Convex mesh colliders: the hull of the mesh's vertices, hit with the right face normal.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

// A square pyramid: base 2 × 2 at y = 0, apex at (0, 2, 0), plus a point inside and a
// duplicated corner, which the hull drops.
void Pyramid(std::vector<Vector3>& v, std::vector<int>& tris) {
    v = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 2, 0}, {0, 0.5f, 0}, {1, 0, 1}};
    tris = {0, 1, 2, 0, 2, 3, 0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0, 5, 6, 0};
}

TEST(ConvexHull, PyramidHullHasFiveFacesAndFiveCorners) {
    std::vector<Vector3> v;
    std::vector<int> tris;
    Pyramid(v, tris);
    ConvexHull h;
    ASSERT_TRUE(h.Build(v));
    EXPECT_EQ(h.faces().size(), 5u);   // the square base's two triangles make one face
    EXPECT_EQ(h.vertices().size(), 5u);
    EXPECT_TRUE(h.Contains({0, 0.5f, 0}));
    EXPECT_FALSE(h.Contains({0, 1.9f, 0.5f}));
    for (const auto& f : h.faces()) EXPECT_NEAR(f.normal.magnitude(), 1.0f, 1e-5f);
}

TEST(ConvexHull, LatticePointsWithManyCoplanarOnesGiveTheirBox) {
    // Every corner of a 4 × 3 × 2 block of unit cells: 60 points, most on the faces.
    std::vector<Vector3> pts;
    for (int x = 0; x <= 4; ++x)
        for (int y = 0; y <= 3; ++y)
            for (int z = 0; z <= 2; ++z) pts.push_back({float(x), float(y), float(z)});
    ConvexHull h;
    ASSERT_TRUE(h.Build(pts));
    EXPECT_EQ(h.faces().size(), 6u);
    EXPECT_EQ(h.vertices().size(), 8u);
    EXPECT_EQ(h.boundsMax(), Vector3(4, 3, 2));
}

TEST(ConvexHull, RandomCloudHullContainsEveryPointAndEveryCornerIsOnIt) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<Vector3> pts;
    for (int i = 0; i < 2000; ++i) {
        Vector3 p{u(rng), u(rng), u(rng)};
        if (p.sqrMagnitude() <= 1) pts.push_back(p);
    }
    ConvexHull h;
    ASSERT_TRUE(h.Build(pts));
    for (const Vector3& p : pts) ASSERT_TRUE(h.Contains(p, 1e-4f)) << p;
    for (const Vector3& c : h.vertices()) {
        float best = -1;
        for (const auto& f : h.faces()) best = std::max(best, Vector3::Dot(f.normal, c) - f.offset);
        EXPECT_NEAR(best, 0.0f, 1e-4f) << "a corner lies on some face";
    }
}

TEST(ConvexHull, FlatOrTooFewPointsGiveNoHull) {
    ConvexHull h;
    EXPECT_FALSE(h.Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_FALSE(h.Build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0.5f, 0.5f, 0}}));
    EXPECT_FALSE(h.Build({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
    EXPECT_TRUE(h.empty());
}

class MeshColliderTest : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};
};

TEST_F(MeshColliderTest, RayHitsTheHullFaceWithItsNormal) {
    auto* go = GameObject::Create("pyramid");
    go->transform().SetLocalPosition({0, 0, 10});
    auto* mc = go->AddComponent<MeshCollider>();
    std::vector<Vector3> v;
    std::vector<int> tris;
    Pyramid(v, tris);
    mc->SetMesh(v, tris);
    RaycastHit hit;
    // Along z at height 1 the ray meets the front face (normal (0, 1, -2)/√5) at z = 10 - 0.5.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 1, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider, mc);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f / std::sqrt(5.0f), 1e-4f);
    EXPECT_NEAR(hit.normal.z, -2.0f / std::sqrt(5.0f), 1e-4f);
    // From below: the base.
    ASSERT_TRUE(Physics::Raycast(Ray({0.3f, -5, 10.2f}, {0, 1, 0}), hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-5f);
    // Inside the bounding box but beside the slanted face: a miss.
    EXPECT_FALSE(Physics::Raycast(Ray({0.9f, 1.9f, 0}, {0, 0, 1}), hit));
    // Starting inside: no hit.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0.5f, 10}, {0, 0, 1}), hit));
    // Turned with its object: a half turn about x puts the apex down.
    go->transform().SetLocalEulerAngles({180, 0, 0});
    // Beside the apex (now at y = -2) by 0.1 the side face is reached at y = -1.8.
    ASSERT_TRUE(Physics::Raycast(Ray({0.1f, -5, 10.05f}, {0, 1, 0}), hit));
    EXPECT_NEAR(hit.distance, 3.2f, 1e-4f);
}

TEST_F(MeshColliderTest, AFlatMeshIsEmptyAndSaysSo) {
    Log::Clear();
    auto* go = GameObject::Create("quad");
    auto* mc = go->AddComponent<MeshCollider>();
    mc->SetMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3});
    EXPECT_TRUE(Log::Contains("does not span a volume"));
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray({0.5f, 0.5f, -5}, {0, 0, 1}), hit));
    // Given a real mesh later, it becomes hittable.
    mc->SetMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 1}});
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, 0.5f, -5}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
}

}  // namespace
