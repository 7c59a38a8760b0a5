// The collision tree keeps boxes on a 16-bit grid of each group's space. Grid boxes only cull, so
// they must always hold the exact box with room to spare, wherever and however large the group
// is; ray casts through them must find what a test of every collider on its own finds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/engine.h"
#include "engine/physics/collider_group.h"
#include "engine/physics/physics.h"

using namespace engine;
using physics_detail::QBox;
using physics_detail::QFrame;

namespace {

// Fits a QFrame to spaces from a single point to 20 million units wide and measures, in grid
// steps, how far each quantized box clears the exact one. Whole scenes follow: a build function
// places boxes under one root and lists their colliders, a tick lets the physics world build its
// tree, and rays aimed at known surface points go both through Physics::Raycast and through a
// plain loop over that list. The two answers must agree within what floats can tell apart at that
// distance. The last test bounds the tree's memory and checks that it still answers a cast.
struct FrameCase {
    const char* name;
    float lo[3], hi[3];
};

// Some spaces are chosen for their rounding. At 1e5 floats lie 1/128 apart, so adding 0.01f moves
// the corner by one float step, 0.0078125, and the whole group is one step wide. The flat and
// single-point cases have an extent of 0 on some axes, where the fitted step must still be usable
// as a divisor in the checks below.
const FrameCase kFrames[] = {
    {"a model at the origin", {-40.5f, -40.5f, -40.5f}, {40.5f, 40.5f, 40.5f}},
    {"a model far from the origin", {1e6f, -2e6f, 5e5f}, {1e6f + 81, -2e6f + 81, 5e5f + 81}},
    {"a tiny group", {-1e-4f, -2e-4f, 0}, {1e-4f, 0, 3e-4f}},
    {"a huge group", {-1e7f, -3e6f, -1e7f}, {1e7f, 3e6f, 1e7f}},
    {"flat on one axis", {-5, -5, 2}, {5, 5, 2}},
    {"a single point", {3, -3, 0}, {3, -3, 0}},
    {"small boxes far out", {1e5f, 1e5f, -1e5f}, {1e5f + 0.01f, 1e5f + 0.01f, -1e5f + 0.01f}},
};

TEST(QuantizedGrid, GridBoxesHoldTheirBoxWithRoomToSpareEverywhere) {
    // A fixed seed draws the same boxes on each run, so the box number in a failure message can be
    // found again.
    std::mt19937 rng(99);
    auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    for (const FrameCase& fc : kFrames) {
        SCOPED_TRACE(fc.name);
        QFrame frame;
        frame.Fit(fc.lo, fc.hi);
        ASSERT_TRUE(frame.valid);
        for (int i = 0; i < 4000; ++i) {
            float lo[3], hi[3];
            for (int a = 0; a < 3; ++a) {
                const double ext = double(fc.hi[a]) - fc.lo[a];
                if (i % 4 == 0) {
                    // faces exactly on grid lines
                    const double k0 = std::floor(u(8, 65000)), k1 = std::floor(u(k0, 65000));
                    // k0 and k1 are whole numbers and k1 is drawn from k0 upward, so lo never ends
                    // above hi. A face on a grid line is the hardest case for the margin, since
                    // rounding alone would add none.
                    lo[a] = float(double(frame.origin[a]) + k0 * double(frame.step[a]));
                    hi[a] = float(double(frame.origin[a]) + k1 * double(frame.step[a]));
                    // The line numbers reach up to 65000 whatever the fit, so a box may leave the
                    // eighth of the extent allowed around the group. This axis then falls back to
                    // the fitted box, while the other axes keep their own draw.
                    if (!(lo[a] >= fc.lo[a] - ext / 8 && hi[a] <= fc.hi[a] + ext / 8)) {
                        lo[a] = fc.lo[a];
                        hi[a] = fc.hi[a];
                    }
                } else if (i % 4 == 1) {
                    lo[a] = fc.lo[a];  // the box the grid was fitted to
                    hi[a] = fc.hi[a];
                } else {
                    // anywhere in the room the grid leaves around it
                    const double x = u(fc.lo[a] - ext / 8, fc.hi[a] + ext / 8);
                    // x and y come in either order and are sorted into lo and hi below. On an axis
                    // of zero extent both equal the one coordinate there.
                    const double y = u(fc.lo[a] - ext / 8, fc.hi[a] + ext / 8);
                    lo[a] = float(std::min(x, y));
                    hi[a] = float(std::max(x, y));
                    lo[a] = std::max(lo[a], float(fc.lo[a] - ext / 8));
                    hi[a] = std::min(hi[a], float(fc.hi[a] + ext / 8));
                }
            }
            QBox q;
            ASSERT_TRUE(frame.Quantize(lo, hi, q)) << "box " << i;
            for (int a = 0; a < 3; ++a) {
                // Faces are measured in grid steps and in double, so the check adds no float error
                // of its own. A lower face at 100.3 needs q.lo at 99.8 or less, hence 99: rounding
                // down to 100 would not do. An upper face at 200.7 needs 201.2 or more, hence 202.
                const double gl = (double(lo[a]) - frame.origin[a]) / frame.step[a];
                const double gh = (double(hi[a]) - frame.origin[a]) / frame.step[a];
                EXPECT_LE(double(q.lo[a]), gl - 0.5) << "box " << i << " axis " << a;
                EXPECT_GE(double(q.hi[a]), gh + 0.5) << "box " << i << " axis " << a;
            }
        }
    }
}

TEST(QuantizedGrid, BoxesOffTheGridEmptyOrNotFiniteAreToldApart) {
    QFrame frame;
    const float lo[3] = {-10, -10, -10}, hi[3] = {10, 10, 10};
    frame.Fit(lo, hi);
    QBox q;
    const float farLo[3] = {-10, -10, 40}, farHi[3] = {-9, -9, 41};
    // Only z lies off the grid fitted to -10..10; one such axis is enough to refuse the box.
    EXPECT_FALSE(frame.Quantize(farLo, farHi, q));
    const float nanLo[3] = {NAN, 0, 0}, nanHi[3] = {NAN, 1, 1};
    EXPECT_TRUE(frame.Quantize(nanLo, nanHi, q));  // no shape: the empty grid box
    // lo above hi marks the empty box. Quantize returns true for it, so callers must not read true
    // as "has a volume".
    EXPECT_GT(q.lo[0], q.hi[0]);
    const float infLo[3] = {-INFINITY, 0, 0}, infHi[3] = {INFINITY, 1, 1};
    // An infinite box does have an extent, so it is refused as not fitting instead of being turned
    // into the empty box, which would cull it.
    EXPECT_FALSE(frame.Quantize(infLo, infHi, q));
    // Inverted on x alone (1 above 0); y and z are ordinary, yet the whole box counts as empty.
    const float emptyLo[3] = {1, 1, 1}, emptyHi[3] = {0, 2, 2};
    ASSERT_TRUE(frame.Quantize(emptyLo, emptyHi, q));
    EXPECT_GT(q.lo[0], q.hi[0]);
    QFrame unfit;
    // A frame that was never fitted refuses even a box that the fitted one was made for.
    EXPECT_FALSE(unfit.Quantize(lo, hi, q));
    // Both ends are finite floats, but the width of 6e38 is beyond the largest float, about
    // 3.4e38, so no frame can be fitted.
    const float hugeLo[3] = {-3e38f, 0, 0}, hugeHi[3] = {3e38f, 1, 1};
    unfit.Fit(hugeLo, hugeHi);
    EXPECT_FALSE(unfit.valid);
}

// ---- ray casts in groups at the extremes ----

struct Scene {
    const char* name;
    // Must append every collider it creates to boxes: the reference loop sees only that list,
    // while the physics world sees all of them. The plain function pointer means a scene's lambda
    // can capture nothing.
    void (*build)(Transform& root, std::vector<BoxCollider*>& boxes);
};

// The position is local to the root, so a root that is turned or scaled carries the box along.
// Size goes to the collider and scale to the transform, which lets a tile have no thickness while
// its transform keeps a scale of 1.
BoxCollider* AddBox(Transform& root, Vector3 pos, Vector3 scale, std::vector<BoxCollider*>& boxes,
                    Vector3 size = {1, 1, 1}) {
    auto* go = GameObject::Create("box", &root);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalScale(scale);
    auto* b = go->AddComponent<BoxCollider>();
    b->SetSize(size);
    boxes.push_back(b);
    return b;
}

const Scene kScenes[] = {
    {"unit cubes with gaps two hundred thousand units out",
     [](Transform& root, std::vector<BoxCollider*>& boxes) {
         // Floats near 2e5 lie 1/64 apart, so the spacing of 1.5 is still exact and unit cubes
         // keep gaps of 0.5.
         for (int x = 0; x < 12; ++x)
             for (int y = 0; y < 12; ++y)
                 for (int z = 0; z < 12; ++z) AddBox(root, {2e5f + x * 1.5f, -2e5f + y * 1.5f, 2e5f + z * 1.5f}, {1, 1, 1}, boxes);
     }},
    {"a model of 4913 cubes turned and shrunk to a thousandth",
     [](Transform& root, std::vector<BoxCollider*>& boxes) {
         root.SetLocalPosition({0.5f, 0, 2});
         root.SetLocalEulerAngles({20, 30, 10});
         // Cube faces reach from -12.5 to 12.5 before scaling, so the whole model ends up 0.025
         // wide along each of its own axes.
         root.SetLocalScale({1e-3f, 1e-3f, 1e-3f});
         for (int x = 0; x < 17; ++x)
             for (int y = 0; y < 17; ++y)
                 for (int z = 0; z < 17; ++z) AddBox(root, {x * 1.5f - 12, y * 1.5f - 12, z * 1.5f - 12}, {1, 1, 1}, boxes);
     }},
    {"huge boxes and tiny ones in one group",
     [](Transform& root, std::vector<BoxCollider*>& boxes) {
         std::mt19937 rng(5);
         std::uniform_real_distribution<float> u(-5000, 5000);
         for (int i = 0; i < 30; ++i) AddBox(root, {u(rng), u(rng), u(rng)}, {500, 500, 500}, boxes);
         // Spread over about 10,000 units, 16-bit steps are about 0.15 wide, many times the size
         // of these boxes. The grid cannot resolve them, so the exact test has to decide.
         for (int i = 0; i < 1200; ++i) AddBox(root, {u(rng), u(rng), u(rng)}, {0.01f, 0.01f, 0.01f}, boxes);
     }},
    {"flat tiles of no thickness",
     [](Transform& root, std::vector<BoxCollider*>& boxes) {
         for (int x = 0; x < 30; ++x)
             for (int y = 0; y < 30; ++y) AddBox(root, {x * 1.25f - 18, y * 1.25f - 18, 0}, {1, 1, 1}, boxes, {1, 1, 0});
     }},
};

// What a test of every collider on its own gives: the nearest entry.
struct Nearest {
    // distance and best mean something only once this is true.
    bool hit = false;
    float distance = 0;
    RaycastHit best;
};
Nearest EveryCollider(const std::vector<BoxCollider*>& boxes, const Ray& ray) {
    Nearest n;
    for (BoxCollider* b : boxes) {
        RaycastHit h;
        // The strict comparison keeps the first of two equal distances. The tree may visit boxes
        // in another order and name the other one, which the test allows for.
        if (b->Raycast(ray, h, 1e30f) && (!n.hit || h.distance < n.distance)) {
            n.hit = true;
            n.distance = h.distance;
            n.best = h;
        }
    }
    return n;
}

class GridRaycastTest : public ::testing::TestWithParam<Scene> {
protected:
    // Declared before the runtime, which is given its address: members are built in this order and
    // destroyed in reverse, so the clock outlives its user.
    ManualClock clock;
    Runtime rt{&clock};
    std::mt19937 rng{2027};
    float U(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
};

TEST_P(GridRaycastTest, RaysAtFacesEdgesAndCornersFindWhatEveryColliderAloneFinds) {
    const Scene& scene = GetParam();
    auto* root = GameObject::Create("root");
    std::vector<BoxCollider*> boxes;
    scene.build(root->transform(), boxes);
    rt.Tick(0.02);
    // Without a build, the casts below would say nothing about the tree.
    ASSERT_GE(rt.GetSystem<PhysicsWorld>().stats().builds, 1);
    int hits = 0;
    for (int i = 0; i < 600; ++i) {
        // A point on a face of some box, just inside an edge or a corner (far enough in that
        // floats at that distance from the origin still tell it from the edge), reached from outside.
        BoxCollider* target = boxes[size_t(std::uniform_int_distribution<size_t>(0, boxes.size() - 1)(rng))];
        const Bounds wb = target->bounds();
        const Vector3 bsize = target->size();
        // Maps the cube from -0.5 to 0.5 onto the collider in the world. This holds because AddBox
        // leaves the collider centred on its object.
        Matrix4x4 m = target->transform().localToWorldMatrix() * Matrix4x4::Scale(bsize);
        const float mag = std::max({std::fabs(wb.center.x), std::fabs(wb.center.y), std::fabs(wb.center.z)});
        const float boxSize = std::max({wb.size().x, wb.size().y, wb.size().z});
        // mag · 2^-23 is about one float step at the box; the rim is 64 of them as a fraction of
        // the box, kept within 0.001 to 0.25. For a unit cube at 2e5 that is 1.5, capped to 0.25;
        // for a 500 box at 5000 it is 0.00008, raised to 0.001.
        const float rim = std::min(0.25f, std::max(1e-3f, 64.0f * mag * 0x1p-23f / boxSize));
        // Truncation gives 0, 1 or 2; the limit stays below 3 so that the index never leaves the
        // vector.
        int axis = int(U(0, 2.999f));
        if (bsize.z == 0.0f) axis = 2;  // the face of a tile
        const float side = U(0, 1) < 0.5f ? -0.5f : 0.5f;
        Vector3 local;
        for (int a = 0; a < 3; ++a) {
            const float inset = (i % 3 == 0) ? 0.25f : rim;  // some mid-face, most at the rim
            local[a] = a == axis ? side : (U(0, 1) < 0.5f ? -0.5f + inset : 0.5f - inset);
        }
        // Frees one of the two axes across the face, never the face's own axis, so the point
        // slides from a corner to a place along one edge.
        if (i % 5 == 0) local[(axis + 1) % 3] = U(-0.45f, 0.45f);  // along an edge
        const Vector3 point = m.MultiplyPoint3x4(local);
        Vector3 outward{};
        outward[axis] = side;
        // The collider's size is left out, since a tile's z size of 0 would collapse the vector.
        // Turning a normal like an ordinary vector is right only while scales are uniform, as they
        // are in every scene here.
        Vector3 n = target->transform().TransformVector(outward).normalized();
        Vector3 dir{U(-1, 1), U(-1, 1), U(-1, 1)};
        // A direction that leaves the face or only grazes it is bent inward: a dot product of 0.3
        // loses 1.3 and becomes -1. The others already have -0.2 or less, so the direction is
        // never zero.
        if (Vector3::Dot(dir, n) > -0.2f) dir = dir - n * (Vector3::Dot(dir, n) + 1.0f);
        const float reach = 40.0f * std::max(boxSize, wb.size().magnitude());
        const Ray ray(point - dir.normalized() * reach, dir);

        // The reference is the nearest box on the ray, not the target, since another box may stand
        // in the way.
        const Nearest ref = EveryCollider(boxes, ray);
        RaycastHit hit;
        const bool got = Physics::Raycast(ray, hit, 1e30f);
        ASSERT_EQ(got, ref.hit) << scene.name << " ray " << i;
        if (!got) continue;
        ++hits;
        // (floats far from the origin carry fewer digits: the two sums differ by a few of their steps)
        const float tol = 1e-4f * std::max(1.0f, ref.distance) + 16.0f * mag * 0x1p-23f;
        // For a unit cube at 2e5, hit from about 69 away, the tolerance is roughly 0.007 + 0.38.
        ASSERT_NEAR(hit.distance, ref.distance, tol) << scene.name << " ray " << i;
        if (hit.collider != ref.best.collider) {
            // two boxes met at the same point: the one given must really be there
            RaycastHit own;
            ASSERT_TRUE(hit.collider->Raycast(ray, own, 1e30f)) << scene.name << " ray " << i;
            EXPECT_NEAR(own.distance, ref.distance, tol) << scene.name << " ray " << i;
            // Boxes that meet at one point may face different ways there, so normals are compared
            // only for the same collider.
            continue;
        }
        EXPECT_GT(Vector3::Dot(hit.normal, ref.best.normal), 0.999f) << scene.name << " ray " << i;
        EXPECT_LT((hit.point - ref.best.point).magnitude(), 2.0f * tol)
            << scene.name << " ray " << i;
    }
    // Rays that miss on both sides agree too; this keeps the test from passing on misses alone.
    EXPECT_GT(hits, 400) << "rays are aimed at boxes; most must hit one";
}

INSTANTIATE_TEST_SUITE_P(Extremes, GridRaycastTest, ::testing::ValuesIn(kScenes),
                         [](const ::testing::TestParamInfo<Scene>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique, so scene names must still differ
                             // once their spaces are gone.
                             std::string s;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) s += *p;
                             return s;
                         });

TEST(CompactTree, AModelsTreeTakesAtMost32BytesPerMember) {
    ManualClock clock;
    Runtime rt{&clock};
    auto* root = GameObject::Create("model");
    for (int x = 0; x < 24; ++x)
        for (int y = 0; y < 24; ++y)
            for (int z = 0; z < 24; ++z) {
                auto* go = GameObject::Create("cell", &root->transform());
                go->transform().SetLocalPosition({x - 11.5f, y - 11.5f, z - 11.5f});
                go->AddComponent<BoxCollider>();
            }
    rt.Tick(0.02);
    const auto st = rt.GetSystem<PhysicsWorld>().stats();
    ASSERT_EQ(st.colliders, 24u * 24u * 24u);
    // The limit covers everything memoryBytes counts, spread over 13,824 colliders: 442,368 bytes
    // in all.
    EXPECT_LE(double(st.memoryBytes) / double(st.colliders), 32.0);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0.3f, 0.2f, -50}, {0, 0, 1}), hit));
    // The front cells are centred at z = -11.5, so their faces lie at -12, 38 units from -50.
    EXPECT_NEAR(hit.distance, 38.0f, 1e-4f);
}

}  // namespace
