// 2D trigger contacts: enter and exit once each, delivered at fixed steps to both sides.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics_2d.h"

using namespace engine;

namespace {

struct ContactLog : Component {
    std::vector<std::string>* log = nullptr;
    std::string who;
    void OnTriggerEnter2D(Collider2D& other) override { log->push_back(who + " enter " + std::string(other.gameObject().name())); }
    void OnTriggerExit2D(Collider2D& other) override { log->push_back(who + " exit " + std::string(other.gameObject().name())); }
};

struct Spinner : Component {
    float degreesPerSecond = 0;
    void Update() override { transform().Rotate({0, 0, degreesPerSecond * Time::deltaTime()}); }
};

class Trigger2DTest : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};
    std::vector<std::string> log;

    ContactLog* Listen(GameObject* go, std::string who) {
        auto* c = go->AddComponent<ContactLog>();
        c->log = &log;
        c->who = std::move(who);
        return c;
    }
    int Count(const std::string& line) const { return int(std::count(log.begin(), log.end(), line)); }
    // The lines so far in sorted order (the two sides of one contact come in either order), then cleared.
    std::vector<std::string> Take() {
        std::vector<std::string> out = std::move(log);
        log.clear();
        std::sort(out.begin(), out.end());
        return out;
    }
};

// A wheel of slices turning past a fixed pointer, the way the spin wheel works.
TEST_F(Trigger2DTest, RotatingSlicesEnterAndLeaveAFixedPointerOncePerPass) {
    auto* wheel = GameObject::Create("wheel");
    wheel->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    auto* spinner = wheel->AddComponent<Spinner>();
    spinner->degreesPerSecond = 90;  // 1.8° per fixed step
    // Four slices of 30°, each a triangle fan piece from the centre, on children.
    for (int i = 0; i < 4; ++i) {
        auto* slice = GameObject::Create("Slice_" + std::to_string(i), &wheel->transform());
        auto* poly = slice->AddComponent<PolygonCollider2D>();
        float a0 = (i * 90.0f) * Mathf::Deg2Rad, a1 = (i * 90.0f + 30.0f) * Mathf::Deg2Rad;
        poly->SetPath({{0, 0}, {5 * std::cos(a0), 5 * std::sin(a0)}, {5 * std::cos(a1), 5 * std::sin(a1)}});
        poly->isTrigger = true;
        Listen(slice, std::string(slice->name()));
    }
    // The pointer: a small box at 60°, in the gap between slices 0 and 1.
    auto* pointer = GameObject::Create("pointer");
    pointer->transform().SetLocalPosition({4 * std::cos(60 * Mathf::Deg2Rad), 4 * std::sin(60 * Mathf::Deg2Rad), 0});
    auto* box = pointer->AddComponent<BoxCollider2D>();
    box->size = {0.2f, 0.6f};
    box->isTrigger = true;
    Listen(pointer, "pointer");

    // Frames of 1/60 s: fixed steps come on two frames out of three.
    for (int f = 0; f < 60 * 4 + 1; ++f) rt.Tick(1.0 / 60);  // one full turn
    for (int i = 0; i < 4; ++i) {
        std::string s = "Slice_" + std::to_string(i);
        EXPECT_EQ(Count("pointer enter " + s), 1) << s;
        EXPECT_EQ(Count("pointer exit " + s), 1) << s;
        EXPECT_EQ(Count(s + " enter pointer"), 1) << s;
        EXPECT_EQ(Count(s + " exit pointer"), 1) << s;
    }
    // Slices share one body, so they never report each other.
    for (const auto& line : log) EXPECT_NE(line.find("pointer"), std::string::npos) << line;
    // Enter comes before exit, slice after slice in the order the wheel brings them.
    std::vector<std::string> pointerSide;
    for (const auto& line : log)
        if (line.rfind("pointer ", 0) == 0) pointerSide.push_back(line);
    ASSERT_EQ(pointerSide.size(), 8u);
    for (size_t k = 0; k < pointerSide.size(); k += 2) {
        EXPECT_EQ(pointerSide[k].substr(0, 14), "pointer enter ");
        EXPECT_EQ(pointerSide[k + 1], "pointer exit " + pointerSide[k].substr(14));
    }
    // Counter-clockwise turning brings slice 0 (at 0°..30°) to the pointer first, then 3, 2, 1.
    EXPECT_EQ(pointerSide[0], "pointer enter Slice_0");
    EXPECT_EQ(pointerSide[2], "pointer enter Slice_3");
    EXPECT_EQ(pointerSide[4], "pointer enter Slice_2");
    EXPECT_EQ(pointerSide[6], "pointer enter Slice_1");
}

TEST_F(Trigger2DTest, EventsHappenAtFixedStepsOnly) {
    auto* mover = GameObject::Create("mover");
    mover->AddComponent<Rigidbody2D>();
    auto* c = mover->AddComponent<CircleCollider2D>();
    c->radius = 0.5f;
    c->isTrigger = true;
    Listen(mover, "mover");
    auto* wall = GameObject::Create("wall");
    wall->transform().SetLocalPosition({3, 0, 0});
    wall->AddComponent<BoxCollider2D>();
    rt.Tick(0.02);
    EXPECT_TRUE(log.empty());
    mover->transform().SetLocalPosition({2.2f, 0, 0});  // overlaps the wall now
    rt.Tick(0.01);  // no fixed step in this frame
    EXPECT_TRUE(log.empty());
    rt.Tick(0.01);
    EXPECT_EQ(log, std::vector<std::string>{"mover enter wall"});
    rt.Tick(0.02);
    rt.Tick(0.02);
    EXPECT_EQ(log.size(), 1u) << "staying inside sends nothing more";
    // Just touching edges (circle edge at x = 2.5, box edge at 2.5) is not an overlap.
    mover->transform().SetLocalPosition({2.0f, 0, 0});
    rt.Tick(0.02);
    EXPECT_EQ(log.back(), "mover exit wall");
}

TEST_F(Trigger2DTest, DisablingDestroyingOrDeactivatingEndsTheContactAtOnce) {
    auto* a = GameObject::Create("a");
    a->AddComponent<Rigidbody2D>();
    auto* ca = a->AddComponent<BoxCollider2D>();
    ca->isTrigger = true;
    Listen(a, "a");
    auto* b = GameObject::Create("b");
    auto* cb = b->AddComponent<CircleCollider2D>();
    Listen(b, "b");
    const std::vector<std::string> enter{"a enter b", "b enter a"}, exit{"a exit b", "b exit a"};
    rt.Tick(0.02);
    EXPECT_EQ(Take(), enter);
    cb->SetEnabled(false);
    EXPECT_EQ(Take(), exit);
    rt.Tick(0.02);
    EXPECT_TRUE(Take().empty());
    cb->SetEnabled(true);
    rt.Tick(0.02);
    EXPECT_EQ(Take(), enter);
    b->SetActive(false);
    EXPECT_EQ(Take(), exit);
    b->SetActive(true);
    rt.Tick(0.02);
    EXPECT_EQ(Take(), enter);
    Destroy(b);
    rt.Tick(0.0);
    EXPECT_EQ(Take(), exit);
    EXPECT_EQ(rt.GetSystem<Physics2DWorld>().contactCount(), 0u);
}

TEST_F(Trigger2DTest, WhichPairsReport) {
    auto make = [&](const char* name, bool trigger, int body) {
        auto* g = GameObject::Create(name);
        if (body == 1) g->AddComponent<Rigidbody2D>();
        if (body == 2) g->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
        auto* c = g->AddComponent<BoxCollider2D>();
        c->isTrigger = trigger;
        return g;
    };
    struct Case { bool trigA; int bodyA; bool trigB; int bodyB; bool reports; };
    const Case cases[] = {
        {true, 0, false, 0, false},  // no body at all
        {true, 1, false, 0, true},   // trigger on a kinematic body against a static collider
        {false, 1, true, 0, true},   // the static one is the trigger
        {false, 1, false, 0, false}, // no trigger
        {true, 2, true, 0, false},   // a static body counts as no body
        {true, 2, true, 1, true},
    };
    for (const Case& k : cases) {
        GameObject* a = make("A", k.trigA, k.bodyA);
        GameObject* b = make("B", k.trigB, k.bodyB);
        rt.Tick(0.02);
        EXPECT_EQ(rt.GetSystem<Physics2DWorld>().contactCount(), k.reports ? 1u : 0u)
            << k.trigA << k.bodyA << k.trigB << k.bodyB;
        Destroy(a);
        Destroy(b);
        rt.Tick(0.0);
    }
    // Not simulated: out of every contact.
    GameObject* a = make("A", true, 1);
    make("B", false, 0);
    a->GetComponent<Rigidbody2D>()->simulated = false;
    rt.Tick(0.02);
    EXPECT_EQ(rt.GetSystem<Physics2DWorld>().contactCount(), 0u);
}

TEST_F(Trigger2DTest, PointQueriesFollowShapesAndTransforms) {
    auto* g = GameObject::Create("L");
    g->SetLayer(5);
    g->transform().SetLocalPosition({10, 0, 0});
    g->transform().SetLocalScale({2, 2, 1});
    auto* poly = g->AddComponent<PolygonCollider2D>();
    // An L shape (concave): the notch at the top right is outside.
    poly->SetPath({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    EXPECT_EQ(Physics2D::OverlapPoint({11, 1}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({13, 1}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({13, 3}), nullptr) << "inside the bounds, in the notch";
    EXPECT_EQ(Physics2D::OverlapPoint({11, 3.5f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({11, 1}, 1 << 4), nullptr);
    auto* circle = GameObject::Create("C")->AddComponent<CircleCollider2D>();
    circle->radius = 1;
    circle->offset = {0, 5};
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 5.5f}), circle);
    EXPECT_EQ(Physics2D::OverlapPoint({0.8f, 5.8f}), nullptr);
    circle->transform().SetLocalEulerAngles({0, 0, 90});  // the offset turns with it: centre (-5, 0)
    EXPECT_EQ(Physics2D::OverlapPoint({-5, 0.5f}), circle);
    EXPECT_EQ(Physics2D::OverlapPointAll({-5, 0.5f}).size(), 1u);

    Log::Clear();
    auto* bad = GameObject::Create("bad")->AddComponent<PolygonCollider2D>();
    bad->SetPath({{0, 0}, {2, 2}, {2, 0}, {0, 2}});  // a bow tie
    EXPECT_TRUE(Log::Contains("crosses itself"));
    EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 1}), nullptr);
}

}  // namespace
