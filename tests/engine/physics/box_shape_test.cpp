// Box colliders keep no shape while they are the unit cube; other shapes sit in a side store that
// must follow every change and let go of a box that goes back to the default or dies. Classes
// built on a box collider chain its lifecycle hooks.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

class BoxShapeTest : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};

    BoxCollider* Box(const char* name, Vector3 pos) {
        auto* go = GameObject::Create(name);
        go->transform().SetLocalPosition(pos);
        return go->AddComponent<BoxCollider>();
    }
    // Distance along +z from z = -10 at (x, y), or -1 for a miss.
    static float DistanceAt(float x, float y) {
        RaycastHit hit;
        return Physics::Raycast(Ray({x, y, -10}, {0, 0, 1}), hit) ? hit.distance : -1.0f;
    }
};

TEST_F(BoxShapeTest, ShapesSetAndResetToTheDefaultAreStoredOnlyWhileTheyDiffer) {
    const size_t stored = BoxCollider::StoredShapeCount();
    BoxCollider* b = Box("box", {0, 0, 0});
    EXPECT_EQ(BoxCollider::StoredShapeCount(), stored);
    EXPECT_NEAR(DistanceAt(0, 0), 9.5f, 1e-5f);

    struct Step {
        Vector3 center, size;
        float distance;  // along the ray at (0.9, 0)
        size_t stored;   // boxes in the side store, beyond those before the test
    };
    const Step steps[] = {
        {{0, 0, 0}, {2, 2, 4}, 8.0f, 1},      // larger: the ray at x = 0.9 now meets it
        {{0, 0, 1}, {2, 2, 4}, 9.0f, 1},      // moved back by its centre
        {{0, 0, 0}, {1, 1, 1}, -1.0f, 0},     // both back to the default: nothing stored
        {{0.5f, 0, 0}, {1, 1, 1}, 9.5f, 1},   // the centre alone differs
        {{0, 0, 0}, {1, 1, 1}, -1.0f, 0},
    };
    for (const Step& s : steps) {
        b->SetCenter(s.center);
        b->SetSize(s.size);
        EXPECT_EQ(b->center(), s.center);
        EXPECT_EQ(b->size(), s.size);
        EXPECT_EQ(BoxCollider::StoredShapeCount(), stored + s.stored) << "size " << s.size;
        EXPECT_NEAR(DistanceAt(0.9f, 0), s.distance, 1e-5f) << "size " << s.size;
        const Bounds bounds = b->bounds();
        EXPECT_EQ(bounds.center, s.center);
        EXPECT_EQ(bounds.size(), s.size);
    }
}

TEST_F(BoxShapeTest, DestroyedBoxesLeaveTheSideStoreAndAreNotHit) {
    const size_t stored = BoxCollider::StoredShapeCount();
    BoxCollider* deferred = Box("deferred", {0, 0, 0});
    BoxCollider* immediate = Box("immediate", {5, 0, 0});
    BoxCollider* withObject = Box("with its object", {10, 0, 0});
    BoxCollider* keeps = Box("keeps", {15, 0, 0});
    for (BoxCollider* b : {deferred, immediate, withObject, keeps}) b->SetSize({3, 3, 3});
    ASSERT_EQ(BoxCollider::StoredShapeCount(), stored + 4);
    ASSERT_NEAR(DistanceAt(1.2f, 0), 8.5f, 1e-5f);

    Destroy(deferred);
    DestroyImmediate(&immediate->gameObject());
    Destroy(&withObject->gameObject());
    EXPECT_EQ(BoxCollider::StoredShapeCount(), stored + 3);  // the deferred ones wait for the frame's end
    rt.Tick(0.02);
    EXPECT_EQ(BoxCollider::StoredShapeCount(), stored + 1);
    for (float x : {1.2f, 6.2f, 11.2f}) EXPECT_EQ(DistanceAt(x, 0), -1.0f) << x;
    EXPECT_NEAR(DistanceAt(16.2f, 0), 8.5f, 1e-5f);  // the one that stays keeps its shape
    EXPECT_EQ(keeps->size(), Vector3(3, 3, 3));
}

// A collider class of its own that hooks into the lifecycle and chains the box collider's hooks.
class CountingBox : public BoxCollider {
public:
    int enables = 0, disables = 0, moves = 0, destroys = 0;

protected:
    void OnEnable() override {
        ++enables;
        BoxCollider::OnEnable();
    }
    void OnDisable() override {
        ++disables;
        BoxCollider::OnDisable();
    }
    void OnTransformChanged() override {
        ++moves;
        BoxCollider::OnTransformChanged();
    }
    void OnDestroy() override {
        ++destroys;
        BoxCollider::OnDestroy();
    }
};

TEST_F(BoxShapeTest, ADerivedColliderThatChainsTheHooksIsFollowedByRayCasts) {
    auto* root = GameObject::Create("model");
    auto* go = GameObject::Create("cell", &root->transform());
    auto* c = go->AddComponent<CountingBox>();
    EXPECT_EQ(c->enables, 1);
    EXPECT_NEAR(DistanceAt(0, 0), 9.5f, 1e-5f);

    go->transform().SetLocalPosition({0, 0, 3});
    EXPECT_EQ(c->moves, 1);
    EXPECT_NEAR(DistanceAt(0, 0), 12.5f, 1e-5f);

    c->SetEnabled(false);
    EXPECT_EQ(c->disables, 1);
    EXPECT_EQ(DistanceAt(0, 0), -1.0f);
    go->transform().SetLocalPosition({2, 0, 0});  // moved while off
    c->SetEnabled(true);
    EXPECT_EQ(c->enables, 2);
    EXPECT_EQ(DistanceAt(0, 0), -1.0f);
    EXPECT_NEAR(DistanceAt(2, 0), 9.5f, 1e-5f);

    Destroy(go);
    rt.Tick(0.02);
    EXPECT_EQ(DistanceAt(2, 0), -1.0f);
    EXPECT_EQ(rt.GetSystem<PhysicsWorld>().stats().colliders, 0u);
}

}  // namespace
