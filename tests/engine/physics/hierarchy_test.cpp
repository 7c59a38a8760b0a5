// Colliders under a shared parent: the parent's changes need no rebuild, the children's are
// picked up lazily.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

class HierarchyTest : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};
    GameObject* root = nullptr;
    std::vector<BoxCollider*> cells;

    // A 10 × 10 × 10 block of unit cells centred on the root, on layer 9.
    void SetUp() override {
        root = GameObject::Create("model");
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                for (int z = 0; z < 10; ++z) {
                    auto* go = GameObject::Create(Format("Voxel ({0}, {1}, {2})", x, y, z), &root->transform());
                    go->SetLayer(9);
                    go->transform().SetLocalPosition({x - 4.5f, y - 4.5f, z - 4.5f});
                    cells.push_back(go->AddComponent<BoxCollider>());
                }
    }
    BoxCollider* Cell(int x, int y, int z) { return cells[size_t(x * 100 + y * 10 + z)]; }
    std::string HitName(const Ray& r) {
        RaycastHit hit;
        return Physics::Raycast(r, hit, 1000.0f, 512) ? std::string(hit.gameObject()->name()) : "none";
    }
    PhysicsWorld& world() { return rt.GetSystem<PhysicsWorld>(); }
};

TEST_F(HierarchyTest, TurningMovingAndScalingTheRootNeedsNoRebuild) {
    Ray down({0.2f, 20, 0.3f}, {0, -1, 0});
    EXPECT_EQ(HitName(down), "Voxel (5, 9, 5)");
    const int builds = world().stats().builds;
    EXPECT_EQ(builds, 1);

    // A quarter turn about z turns local +x to world +y: the ray now meets the x = 9 face,
    // at local y = -0.2.
    root->transform().SetLocalEulerAngles({0, 0, 90});
    EXPECT_EQ(HitName(down), "Voxel (9, 4, 5)");
    // Drag-like turning: many small rotations, each followed by a cast.
    for (int i = 0; i < 90; ++i) {
        root->transform().Rotate({0, 0, -1});
        (void)HitName(down);
    }
    EXPECT_EQ(HitName(down), "Voxel (5, 9, 5)");
    root->transform().SetLocalPosition({100, 0, 0});
    EXPECT_EQ(HitName(down), "none");
    EXPECT_EQ(HitName(Ray({100.2f, 20, 0.3f}, {0, -1, 0})), "Voxel (5, 9, 5)");
    root->transform().SetLocalScale({0.1f, 0.1f, 0.1f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({100.02f, 20, 0.03f}, {0, -1, 0}), hit, 1000.0f, 512));
    EXPECT_EQ(hit.gameObject()->name(), "Voxel (5, 9, 5)");
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
    EXPECT_NEAR(hit.distance, 19.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-5f);
    EXPECT_EQ(world().stats().builds, builds);
}

TEST_F(HierarchyTest, TheRootsOwnParentAndItsReparentingAreFollowed) {
    auto* turntable = GameObject::Create("turntable");
    auto* stage = GameObject::Create("stage");
    root->transform().SetParent(&turntable->transform(), false);
    Ray fromRight({20, 0.2f, 0.3f}, {-1, 0, 0});
    EXPECT_EQ(HitName(fromRight), "Voxel (9, 5, 5)");
    turntable->transform().SetLocalEulerAngles({0, 180, 0});  // +x now faces -x
    EXPECT_EQ(HitName(fromRight), "Voxel (0, 5, 4)");
    // Moved under another ancestor: the old one no longer matters, the new one does.
    turntable->transform().SetParent(&stage->transform(), false);
    stage->transform().SetLocalPosition({0, 50, 0});
    EXPECT_EQ(HitName(fromRight), "none");
    turntable->transform().SetParent(nullptr, false);
    stage->transform().SetLocalPosition({0, -50, 0});
    EXPECT_EQ(HitName(fromRight), "Voxel (0, 5, 4)");
    // Ancestors destroyed with their colliders leave nothing behind.
    Destroy(turntable);
    rt.Tick(0.02);
    EXPECT_EQ(HitName(fromRight), "none");
    EXPECT_EQ(world().stats().groups, 0u);
    stage->transform().SetLocalPosition({1, 2, 3});  // nothing listens to it any more
}

TEST_F(HierarchyTest, ChildChangesAreSeenAtTheNextCast) {
    Ray ray({0.2f, 0.3f, -20}, {0, 0, 1});
    EXPECT_EQ(HitName(ray), "Voxel (5, 5, 0)");
    // Moving a child away uncovers the one behind.
    Cell(5, 5, 0)->transform().SetLocalPosition({50, 0, 0});
    EXPECT_EQ(HitName(ray), "Voxel (5, 5, 1)");
    // Moving another child in front takes the hit.
    Cell(0, 0, 0)->transform().SetLocalPosition({0.5f, 0.5f, -8});
    EXPECT_EQ(HitName(ray), "Voxel (0, 0, 0)");
    // Resizing: a thin cell lets the ray pass beside it.
    Cell(0, 0, 0)->SetSize({0.2f, 0.2f, 0.2f});
    EXPECT_EQ(HitName(ray), "Voxel (5, 5, 1)");
    // Destroying: the cell behind shows.
    Destroy(&Cell(5, 5, 1)->gameObject());
    rt.Tick(0.02);
    EXPECT_EQ(HitName(ray), "Voxel (5, 5, 2)");
    // A new child joins without a rebuild and is hit.
    const int builds = world().stats().builds;
    auto* go = GameObject::Create("Voxel (new)", &root->transform());
    go->SetLayer(9);
    go->transform().SetLocalPosition({0.5f, 0.5f, -6});
    go->AddComponent<BoxCollider>();
    EXPECT_EQ(HitName(ray), "Voxel (new)");
    EXPECT_EQ(world().stats().builds, builds);
    // A child taken out of the root no longer turns with it.
    go->transform().SetParent(nullptr, true);
    root->transform().SetLocalEulerAngles({0, 180, 0});
    EXPECT_EQ(HitName(ray), "Voxel (new)");
    Destroy(go);
    rt.Tick(0.02);
    // After the half turn the front layer is the one that was at the back (z = 9).
    EXPECT_EQ(HitName(ray), "Voxel (4, 5, 9)");
}

TEST_F(HierarchyTest, DeactivatingTheRootHidesEveryCellAndReactivatingRestoresThem) {
    Ray ray({0.2f, 0.3f, -20}, {0, 0, 1});
    root->SetActive(false);
    EXPECT_EQ(HitName(ray), "none");
    root->SetActive(true);
    EXPECT_EQ(HitName(ray), "Voxel (5, 5, 0)");
    // Disabling a whole column one by one, then enabling it again.
    for (int z = 0; z < 10; ++z) Cell(5, 5, z)->SetEnabled(false);
    EXPECT_EQ(HitName(ray), "none");
    Cell(5, 5, 7)->SetEnabled(true);
    EXPECT_EQ(HitName(ray), "Voxel (5, 5, 7)");
}

TEST_F(HierarchyTest, ManyAddsAndRemovesKeepTheStructureSmallAndCorrect) {
    Ray ray({0.2f, 0.3f, -20}, {0, 0, 1});
    EXPECT_EQ(HitName(ray), "Voxel (5, 5, 0)");
    // Replace every cell of the front layer by a new one, like painted cells swapping objects.
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) {
            Destroy(&Cell(x, y, 0)->gameObject());
            auto* go = GameObject::Create(Format("Painted ({0}, {1})", x, y), &root->transform());
            go->SetLayer(9);
            go->transform().SetLocalPosition({x - 4.5f, y - 4.5f, -4.5f});
            go->AddComponent<BoxCollider>();
        }
    rt.Tick(0.02);
    EXPECT_EQ(HitName(ray), "Painted (5, 5)");
    auto st = world().stats();
    EXPECT_EQ(st.colliders, 1000u);
    EXPECT_GE(st.builds, 2);
    EXPECT_LT(st.memoryBytes, 1000u * 100u) << "query structure per collider stays small";
}

TEST_F(HierarchyTest, CellsBuiltAtZeroScaleAreSplitOutWhenTheyGrow) {
    for (BoxCollider* c : cells) c->transform().SetLocalScale({0, 0, 0});
    Ray ray({0.2f, 0.3f, -20}, {0, 0, 1});
    EXPECT_EQ(HitName(ray), "none");
    const int builds = world().stats().builds;
    // One pops up: found at once, without a build.
    Cell(5, 5, 3)->transform().SetLocalScale({1, 1, 1});
    EXPECT_EQ(HitName(ray), "Voxel (5, 5, 3)");
    EXPECT_EQ(world().stats().builds, builds);
    // A tenth of them pop up: too many to wait in the loose list, so the group is built again.
    for (size_t i = 0; i < cells.size(); i += 10) cells[i]->transform().SetLocalScale({1, 1, 1});
    Cell(5, 5, 0)->transform().SetLocalScale({1, 1, 1});
    EXPECT_EQ(HitName(ray), "Voxel (5, 5, 0)");
    EXPECT_EQ(world().stats().builds, builds + 1);
}

TEST_F(HierarchyTest, AModelCreatedInAFrameIsBuiltAtItsEndNotAtTheFirstTap) {
    EXPECT_EQ(world().stats().builds, 0);
    rt.Tick(0.02);
    EXPECT_EQ(world().stats().builds, 1);
    EXPECT_EQ(HitName(Ray({0.2f, 0.3f, -20}, {0, 0, 1})), "Voxel (5, 5, 0)");
    EXPECT_EQ(world().stats().builds, 1);
}

TEST_F(HierarchyTest, SmallMovesRefitAndMembersThatWanderFarCauseARebuild) {
    Ray ray({0.2f, 0.3f, -20}, {0, 0, 1});
    EXPECT_EQ(HitName(ray), "Voxel (5, 5, 0)");
    const int builds = world().stats().builds;
    // Cells bobbing by half a unit, frame after frame: refits only.
    for (int frame = 0; frame < 40; ++frame) {
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                Cell(x, y, 0)->transform().SetLocalPosition({x - 4.5f, y - 4.5f, -4.5f - 0.5f * float(frame % 2)});
        EXPECT_EQ(HitName(ray), "Voxel (5, 5, 0)");
    }
    EXPECT_EQ(world().stats().builds, builds);
    // A third of the cells sent far out in every direction: the leaves that held them would
    // span the whole space, so the group is built again.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> far(-300, 300);
    for (int i = 0; i < 1000; i += 3)
        if (cells[size_t(i)] != Cell(5, 5, 0)) cells[size_t(i)]->transform().SetLocalPosition({far(rng), far(rng), far(rng)});
    (void)HitName(ray);
    EXPECT_EQ(world().stats().builds, builds + 1);
}

TEST_F(HierarchyTest, MovedCellsAreHitWhereTheyAreNowOnAndOffTheGrid) {
    (void)HitName(Ray({0.2f, 0.3f, -20}, {0, 0, 1}));
    const int builds = world().stats().builds;
    const size_t before = world().stats().memoryBytes;
    Transform& cell = Cell(5, 5, 0)->transform();
    struct Move {
        float z;            // the cell's new depth
        float front;        // distance of the first hit along +z from z = -100
        const char* side;   // hit along +x from x = -20 at the cell's depth
        float sideDistance;
    };
    const Move moves[] = {
        {-4.9f, 94.6f, "Voxel (0, 5, 0)", 15.0f},   // a small move inside the grid: a refit
        {-60.0f, 39.5f, "Voxel (5, 5, 0)", 20.0f},  // far off the grid: it waits in the loose list
        {-4.5f, 95.0f, "Voxel (0, 5, 0)", 15.0f},   // home again
        {-5.6f, 93.9f, "Voxel (5, 5, 0)", 20.0f},   // just in front of the block, near the grid's rim
    };
    for (const Move& m : moves) {
        cell.SetLocalPosition({0.5f, 0.5f, m.z});
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray({0.2f, 0.3f, -100}, {0, 0, 1}), hit, 1000.0f, 512)) << m.z;
        EXPECT_EQ(hit.gameObject()->name(), "Voxel (5, 5, 0)") << m.z;
        EXPECT_NEAR(hit.distance, m.front, 1e-4f) << m.z;
        EXPECT_NEAR(hit.point.z, m.z - 0.5f, 1e-4f) << m.z;
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-6f) << m.z;
        ASSERT_TRUE(Physics::Raycast(Ray({-20, 0.3f, m.z}, {1, 0, 0}), hit, 1000.0f, 512)) << m.z;
        EXPECT_EQ(hit.gameObject()->name(), m.side) << m.z;
        EXPECT_NEAR(hit.distance, m.sideDistance, 1e-4f) << m.z;
    }
    EXPECT_EQ(world().stats().builds, builds) << "one moved cell never rebuilds";
    EXPECT_LE(world().stats().memoryBytes, before + 256);
}

}  // namespace
