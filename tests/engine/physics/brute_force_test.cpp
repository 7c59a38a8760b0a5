// The accelerated ray cast against a plain loop over every collider, on random scenes that
// keep changing: parents turn, move and scale; children move, resize, switch off, die, join
// and change parents.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

// The other fields mean something only when hit is true.
struct Reference {
    bool hit = false;
    float distance = 0;
    Vector3 normal;
    const BoxCollider* collider = nullptr;
};

// Straight from the definition: the ray in each box's own space through its full world matrix.
Reference BruteForce(const std::vector<BoxCollider*>& boxes, const Ray& ray, float maxDistance, int mask) {
    Reference best;
    for (const BoxCollider* b : boxes) {
        // Disabled boxes stay in the list and are skipped here, as are layers whose bit is not in
        // the mask.
        if (!b->isActiveAndEnabled() || !((1 << b->gameObject().layer()) & mask)) continue;
        Matrix4x4 toLocal = b->transform().worldToLocalMatrix();
        // The local direction is not normalised, so a parameter t found in box space is the same t
        // along the world ray. That lets distances from boxes of different scales be compared
        // directly.
        Vector3 o = toLocal.MultiplyPoint3x4(ray.origin), d = toLocal.MultiplyVector(ray.direction);
        Vector3 lo = b->center() - b->size() * 0.5f, hi = b->center() + b->size() * 0.5f;
        float tmin = -INFINITY, tmax = INFINITY;
        int axis = -1;
        bool miss = false;
        for (int a = 0; a < 3 && !miss; ++a) {
            // A ray parallel to this pair of faces never crosses them: it misses if it starts
            // outside them, and otherwise the axis sets no limit. Dividing by zero is avoided too.
            if (d[a] == 0) {
                miss = o[a] < lo[a] || o[a] > hi[a];
                continue;
            }
            // Entry and exit for one pair of faces: with the origin at -10, direction 1 and faces
            // at -0.5 and 0.5 they are 9.5 and 10.5. The latest entry and the earliest exit over
            // the three axes bound the hit.
            float t0 = (lo[a] - o[a]) / d[a], t1 = (hi[a] - o[a]) / d[a];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > tmin) { tmin = t0; axis = a; }
            tmax = std::min(tmax, t1);
        }
        // A negative entry means the ray starts inside the box or past its front face, which is no
        // hit. The axis stays -1 when the local direction is zero on every axis.
        if (miss || axis < 0 || tmin < 0 || tmin > tmax || tmin > maxDistance) continue;
        // On equal distances the box earlier in the list wins, so the accelerated cast may rightly
        // name another collider.
        if (best.hit && tmin >= best.distance) continue;
        Vector3 n{};
        n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
        const auto& m = toLocal.m;
        // Normals go to world space through the transpose of the inverse matrix, which keeps them
        // perpendicular to the face under uneven scale. The result has to be normalised again.
        Vector3 wn{m[0] * n.x + m[1] * n.y + m[2] * n.z, m[4] * n.x + m[5] * n.y + m[6] * n.z,
                   m[8] * n.x + m[9] * n.y + m[10] * n.z};
        best = {true, tmin, wn.normalized(), b};
    }
    return best;
}

class BruteForceTest : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};
    // A fixed seed repeats the run with the same build. The draws form one sequence, so adding or
    // removing one changes every scene and ray after it.
    std::mt19937 rng{12345};
    // May hold a null entry, which stands for a box at the root level.
    std::vector<Transform*> parents;
    std::vector<BoxCollider*> boxes;

    float U(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    // Both ends are included, which is why index draws stop at size() - 1.
    int I(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
    Quaternion AnyRotation() { return Quaternion::Euler(U(-180, 180), U(-180, 180), U(-180, 180)); }

    void RandomParentPose(Transform& t) {
        t.SetLocalPosition({U(-5, 5), U(-5, 5), U(-5, 5)});
        t.SetLocalRotation(AnyRotation());
        // Equal chances of unit, uniform and uneven scale. An uneven parent over a turned child
        // gives a sheared world matrix, the hardest case for a cast.
        int kind = I(0, 2);
        if (kind == 0) t.SetLocalScale({1, 1, 1});
        else if (kind == 1) { float s = U(0.3f, 2.5f); t.SetLocalScale({s, s, s}); }
        else t.SetLocalScale({U(0.4f, 2), U(0.4f, 2), U(0.4f, 2)});
    }

    BoxCollider* NewBox(Transform* parent) {
        auto* go = GameObject::Create("box", parent);
        // A quarter of the boxes go to layer 4 and the rest to layer 9, so that masks have
        // something to leave out.
        go->SetLayer(I(0, 3) == 0 ? 4 : 9);
        RandomChildPose(go->transform());
        auto* b = go->AddComponent<BoxCollider>();
        b->SetSize({U(0.2f, 2), U(0.2f, 2), U(0.2f, 2)});
        if (I(0, 4) == 0) b->SetCenter({U(-0.5f, 0.5f), U(-0.5f, 0.5f), U(-0.5f, 0.5f)});
        boxes.push_back(b);
        return b;
    }

    void RandomChildPose(Transform& t) {
        // Whole-number positions make boxes share places and faces often. Kinds 0 and 3 below
        // leave the rotation as it was, which matters when an existing box is posed again.
        t.SetLocalPosition({float(I(-12, 12)), float(I(-12, 12)), float(I(-12, 12))});
        int kind = I(0, 3);
        if (kind == 1) t.SetLocalRotation(AnyRotation());
        else if (kind == 2) t.SetLocalEulerAngles({-90, 0, 0});
        // Of 20 values, 5 give an uneven scale, 1 gives zero and 14 give unit scale.
        int scale = I(0, 19);
        if (scale < 5) t.SetLocalScale({U(0.5f, 1.5f), U(0.5f, 1.5f), U(0.5f, 1.5f)});
        else if (scale == 5) t.SetLocalScale({0, 0, 0});  // shrunk away: no shape until it grows back
        else t.SetLocalScale({1, 1, 1});
    }

    Ray RandomRay() {
        Vector3 from{U(-1, 1), U(-1, 1), U(-1, 1)};
        // Starts on a sphere of radius 60, outside the region where most boxes lie, and aims at a
        // point within 15 of the origin on each axis.
        from = from.normalized() * 60.0f;
        Vector3 to{U(-15, 15), U(-15, 15), U(-15, 15)};
        // Some rays start among the boxes.
        if (I(0, 4) == 0) from = {U(-10, 10), U(-10, 10), U(-10, 10)};
        return Ray(from, to - from);
    }

    void Compare(int rays, const char* stage) {
        int hits = 0;
        for (int i = 0; i < rays; ++i) {
            Ray ray = RandomRay();
            float maxDistance = I(0, 3) == 0 ? U(5, 60) : 1000.0f;
            // 512 is 1 << 9, so two rays in three see layer 9 alone. A quarter of the rays also
            // get a short maximum distance.
            int mask = I(0, 2) == 0 ? Physics::AllLayers : 512;
            Reference ref = BruteForce(boxes, ray, maxDistance, mask);
            RaycastHit hit;
            bool got = Physics::Raycast(ray, hit, maxDistance, mask);
            // A failed ASSERT leaves this helper but not the test that called it, so later stages
            // still run. The stage name tells them apart.
            ASSERT_EQ(got, ref.hit) << stage << " ray " << i << " from " << ray.origin << " dir " << ray.direction;
            if (!got) continue;
            ++hits;
            ASSERT_NEAR(hit.distance, ref.distance, 1e-3f * std::max(1.0f, ref.distance)) << stage << " ray " << i;
            // Distances apart by more than 1e-4 but within 1e-3 (relative beyond 1 unit) are
            // accepted, but the normal and point are then not compared.
            if (std::fabs(hit.distance - ref.distance) > 1e-4f * std::max(1.0f, ref.distance)) continue;
            // Boxes that touch or overlap can tie, so normals are compared only when both casts
            // chose the same collider.
            if (hit.collider == ref.collider) {
                EXPECT_GT(Vector3::Dot(hit.normal, ref.normal), 0.999f) << stage << " ray " << i;
            }
            EXPECT_NEAR((hit.point - ray.GetPoint(ref.distance)).magnitude(), 0.0f, 1e-2f);
            // RaycastAll agrees on the first hit and sees every collider at most once.
            if (i % 16 == 0) {
                auto all = Physics::RaycastAll(ray, maxDistance, mask);
                ASSERT_FALSE(all.empty());
                EXPECT_NEAR(all[0].distance, ref.distance, 1e-3f * std::max(1.0f, ref.distance));
                for (size_t k = 1; k < all.size(); ++k) {
                    EXPECT_LE(all[k - 1].distance, all[k].distance);
                    EXPECT_NE(all[k - 1].collider, all[k].collider);
                }
            }
        }
        // For 600 rays more than 120 must hit. Without this, a scene that is nearly always missed
        // would pass while testing little.
        EXPECT_GT(hits, rays / 5) << stage << ": the scene should be hit often enough to mean something";
    }

    // The box must be in the list, since erasing the end iterator is undefined. Call it before
    // Destroy, so that no later draw picks a dying box.
    void Forget(BoxCollider* b) { boxes.erase(std::find(boxes.begin(), boxes.end(), b)); }
};

TEST_F(BruteForceTest, AcceleratedCastMatchesBruteForceThroughManyChanges) {
    // Three parents (one nested in another) and root-level boxes.
    for (int i = 0; i < 3; ++i) {
        auto* p = GameObject::Create("parent", i == 2 ? parents[0] : nullptr);
        RandomParentPose(p->transform());
        parents.push_back(&p->transform());
    }
    // The fourth choice is no parent, so about a quarter of the boxes sit at the root.
    parents.push_back(nullptr);
    for (int i = 0; i < 1500; ++i) NewBox(parents[size_t(I(0, 3))]);
    Compare(1500, "initial");

    for (int round = 0; round < 6; ++round) {
        std::string stage = "round " + std::to_string(round);
        for (Transform* p : parents)
            if (p && I(0, 1)) RandomParentPose(*p);
        for (int k = 0; k < 40; ++k) RandomChildPose(boxes[size_t(I(0, int(boxes.size()) - 1))]->transform());
        for (int k = 0; k < 10; ++k) boxes[size_t(I(0, int(boxes.size()) - 1))]->SetSize({U(0.2f, 3), 1, U(0.2f, 3)});
        for (int k = 0; k < 30; ++k) {
            BoxCollider* b = boxes[size_t(I(0, int(boxes.size()) - 1))];
            // Switches either the component or its object, so that both ways of leaving and
            // rejoining the scene are covered.
            if (I(0, 1)) b->SetEnabled(!b->enabled());
            else b->gameObject().SetActive(!b->gameObject().activeSelf());
        }
        for (int k = 0; k < 25; ++k) {
            BoxCollider* b = boxes[size_t(I(0, int(boxes.size()) - 1))];
            Forget(b);
            Destroy(&b->gameObject());
        }
        int adds = round % 2 ? 10 : 120;  // a few (they wait in the pending list) or many (rebuild)
        for (int k = 0; k < adds; ++k) NewBox(parents[size_t(I(0, 3))]);
        for (int k = 0; k < 15; ++k) {
            BoxCollider* b = boxes[size_t(I(0, int(boxes.size()) - 1))];
            b->transform().SetParent(parents[size_t(I(0, 3))], I(0, 1) == 0);
        }
        // Destroy takes effect at the end of a frame. The reference list has already dropped those
        // boxes, so the tick must come before the comparison.
        rt.Tick(0.02);
        Compare(600, stage.c_str());
    }
}

TEST_F(BruteForceTest, LargeGroupsBuiltAlongTheMortonCurveMatchBruteForce) {
    // Above the size from which a group is built along a Morton curve; some boxes shrunk away
    // (the empties' leaf beside the built part), many on the same cell (equal codes).
    auto* root = GameObject::Create("root");
    RandomParentPose(root->transform());
    parents.push_back(&root->transform());
    for (int i = 0; i < 7000; ++i) NewBox(&root->transform());
    rt.Tick(0.02);
    EXPECT_GE(rt.GetSystem<PhysicsWorld>().stats().builds, 1);
    Compare(1500, "built");
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 300; ++k) RandomChildPose(boxes[size_t(I(0, int(boxes.size()) - 1))]->transform());
        for (int k = 0; k < 100; ++k) {
            BoxCollider* b = boxes[size_t(I(0, int(boxes.size()) - 1))];
            Forget(b);
            Destroy(&b->gameObject());
        }
        for (int k = 0; k < 200; ++k) NewBox(&root->transform());  // rebuilds
        rt.Tick(0.02);
        Compare(500, ("round " + std::to_string(round)).c_str());
    }
}

// Most members of a large group change between two casts (a whole model scaled at once, some
// switched off and on meanwhile): every slot is settled from the members as they are now.
TEST_F(BruteForceTest, AGroupWhoseMembersAllChangeAtOnceMatchesBruteForce) {
    auto* root = GameObject::Create("root");
    parents.push_back(&root->transform());
    for (int i = 0; i < 4000; ++i) NewBox(&root->transform());
    rt.Tick(0.02);
    Compare(300, "built");
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < boxes.size(); ++k) {
            Transform& t = boxes[k]->transform();
            // Four in five boxes, 3200 of 4000, change each round. A zero scale stays zero
            // whatever the factor.
            if (k % 5 != 0) t.SetLocalScale(t.localScale() * (round == 1 ? 0.5f : 1.3f));
        }
        for (int k = 0; k < 60; ++k) {
            BoxCollider* b = boxes[size_t(I(0, int(boxes.size()) - 1))];
            b->gameObject().SetActive(!b->gameObject().activeSelf());
        }
        // No tick runs between the changes and this cast, so the cast itself has to take them into
        // account.
        Compare(400, ("round " + std::to_string(round)).c_str());
    }
}

TEST_F(BruteForceTest, RotatingTheRootEveryFrameStaysExactWithoutRebuilds) {
    auto* root = GameObject::Create("root");
    parents.push_back(&root->transform());
    for (int i = 0; i < 3000; ++i) NewBox(&root->transform());
    // Casts before the count is read, so that building done for the first casts belongs to the
    // baseline.
    Compare(200, "before");
    const int builds = rt.GetSystem<PhysicsWorld>().stats().builds;
    for (int frame = 0; frame < 30; ++frame) {
        // Turning the root moves every box in the world while their poses relative to it stay the
        // same, so the existing structure can be kept.
        root->transform().Rotate({U(-10, 10), U(-10, 10), 0}, Transform::Space::World);
        rt.Tick(1.0 / 60);
        Compare(40, "turning");
    }
    EXPECT_EQ(rt.GetSystem<PhysicsWorld>().stats().builds, builds);
}

}  // namespace
