/*
 * Checks the tree of transforms: finding objects by name or path, moving them between parents,
 * composing world poses, hearing changes and building from templates. Each test creates its
 * objects through static calls that work on the fixture's Runtime. The tests with many children
 * look a name up early and then rename, move and destroy, so later answers depend on the name
 * index following each change. Among equal names the first in sibling order must win. One test
 * compares the index with a plain walk over the children, which serves as the reference.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {

class HierarchyTest : public ::testing::Test {
protected:
    ManualClock clock;
    // Takes the clock's address, so the clock must be declared first; it is then also destroyed
    // last.
    Runtime rt{&clock};
};

TEST_F(HierarchyTest, FindByNameAndPath) {
    auto* canvas = GameObject::Create("Canvas");
    auto* toggle = GameObject::Create("Toggle", &canvas->transform());
    auto* bg = GameObject::Create("Background", &toggle->transform());
    auto* check = GameObject::Create("Checkmark", &bg->transform());
    EXPECT_EQ(toggle->transform().Find("Background/Checkmark"), &check->transform());
    // A path has to match to its last step. Finding "Background" alone gives null, not the deepest
    // match.
    EXPECT_EQ(toggle->transform().Find("Background/Nope"), nullptr);
    EXPECT_EQ(GameObject::Find("Canvas/Toggle/Background"), bg);
    EXPECT_EQ(GameObject::Find("Checkmark"), check);
    // Checkmark keeps its own active flag but is now inactive through its parent, which is enough
    // to hide it from the global search.
    bg->SetActive(false);
    EXPECT_EQ(GameObject::Find("Checkmark"), nullptr) << "global find sees active objects only";
    EXPECT_EQ(toggle->transform().Find("Background/Checkmark"), &check->transform()) << "transform find sees all";
}

TEST_F(HierarchyTest, FindAmongManyChildrenFollowsRenamesMovesAndSiblingOrder) {
    auto* root = GameObject::Create("root");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 100000; ++i) kids.push_back(GameObject::Create("Voxel " + std::to_string(i), &root->transform()));
    EXPECT_EQ(root->transform().Find("Voxel 73123"), &kids[73123]->transform());
    // One past the end: the names run from 0 to 99999.
    EXPECT_EQ(root->transform().Find("Voxel 100000"), nullptr);

    kids[5]->SetName("renamed");
    EXPECT_EQ(root->transform().Find("Voxel 5"), nullptr);
    EXPECT_EQ(root->transform().Find("renamed"), &kids[5]->transform());

    // duplicate names: the first in sibling order wins, also after a sibling move
    kids[90000]->SetName("twin");
    kids[10]->SetName("twin");
    // kids[10] wins by its place in sibling order, although kids[90000] took the name first.
    EXPECT_EQ(root->transform().Find("twin"), &kids[10]->transform());
    kids[90000]->transform().SetAsFirstSibling();
    EXPECT_EQ(root->transform().Find("twin"), &kids[90000]->transform());
    EXPECT_EQ(kids[90000]->transform().GetSiblingIndex(), 0);
    // Moving another child to the front pushes the former first child from 0 to 1.
    EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 1);

    kids[7]->transform().SetParent(nullptr);
    EXPECT_EQ(root->transform().Find("Voxel 7"), nullptr);
    DestroyImmediate(kids[8]);
    EXPECT_EQ(root->transform().Find("Voxel 8"), nullptr);
    // Only the child moved out and the one destroyed are gone. Renames and sibling moves leave the
    // count alone.
    EXPECT_EQ(root->transform().childCount(), 100000 - 2);
}

TEST_F(HierarchyTest, ManyChildrenOfOneNameStayCheapAndTheFirstInOrderWins) {
    auto* root = GameObject::Create("root");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 50000; ++i) kids.push_back(GameObject::Create("v", &root->transform()));
    EXPECT_EQ(root->transform().Find("v"), &kids[0]->transform());
    DestroyImmediate(kids[0]);
    EXPECT_EQ(root->transform().Find("v"), &kids[1]->transform());
    kids[1]->SetName("w");
    EXPECT_EQ(root->transform().Find("v"), &kids[2]->transform());
    EXPECT_EQ(root->transform().Find("w"), &kids[1]->transform());
    kids[49999]->transform().SetAsFirstSibling();
    EXPECT_EQ(root->transform().Find("v"), &kids[49999]->transform());
    // This takes in kids[49999], the current first "v". kids[0] is destroyed and kids[1] is called
    // "w", so afterwards no "v" is left.
    for (int i = 2; i < 50000; ++i) kids[size_t(i)]->SetName("u" + std::to_string(i));
    EXPECT_EQ(root->transform().Find("v"), nullptr);
    EXPECT_EQ(root->transform().Find("u777"), &kids[777]->transform());
}

// The name index grows through many table sizes while children come, go and change names
// (removed slots pile up, probes wrap past the table's end): every lookup answers what a walk
// over the children in sibling order answers.
TEST_F(HierarchyTest, NameIndexAgreesWithAWalkWhileChildrenComeGoAndRename) {
    auto* root = GameObject::Create("root");
    std::vector<GameObject*> kids;
    // The reference answer: a linear walk that stops at the first match in sibling order and uses
    // no index.
    auto walk = [&](const std::string& name) -> Transform* {
        for (Transform* c : root->transform().children())
            if (c->gameObject().name() == name) return c;
        return nullptr;
    };
    // A fixed seed repeats the same sequence in each run, so a mismatch can be reproduced.
    uint32_t seed = 12345;
    // Unsigned overflow wraps by definition. The comma returns the shifted value and drops the low
    // eight bits, which repeat quickly in this kind of generator.
    auto next = [&] { return seed = seed * 1664525u + 1013904223u, seed >> 8; };
    for (int i = 0; i < 20; ++i) kids.push_back(GameObject::Create("n" + std::to_string(i), &root->transform()));
    ASSERT_EQ(root->transform().FindChild("n3"), &kids[3]->transform());  // the index exists from here
    int mismatches = 0;
    for (int step = 0; step < 6000; ++step) {
        const uint32_t r = next();
        const std::string name = "n" + std::to_string(next() % 1500);  // some names shared
        // Remainders 0 to 2 create, 3 destroys and 4 renames, so the tree gains about two children
        // in five steps. The size check keeps the list from running empty, which would make the
        // modulo below divide by zero.
        if (r % 5 < 3 || kids.size() < 4) {
            kids.push_back(GameObject::Create(name, &root->transform()));
        } else if (r % 5 == 3) {
            const size_t k = next() % kids.size();
            DestroyImmediate(kids[k]);
            // The pointer dangles after the destruction, so it must leave the list before a later
            // step can pick it.
            kids.erase(kids.begin() + std::ptrdiff_t(k));
        } else {
            kids[next() % kids.size()]->SetName(name);
        }
        // The walk is linear, so the full comparison runs only at steps 0, 250 and so on to 5750:
        // 24 rounds of 1500 names.
        if (step % 250 == 0)
            for (int n = 0; n < 1500; ++n) {
                const std::string probe = "n" + std::to_string(n);
                mismatches += root->transform().FindChild(probe) != walk(probe);
            }
    }
    EXPECT_EQ(mismatches, 0);
    // Makes sure the tree really grew, otherwise only small tables would have been tested.
    EXPECT_GT(root->transform().childCount(), 1000);
}

TEST_F(HierarchyTest, WorldTransformsComposeAndSetParentKeepsWorldPose) {
    auto* a = GameObject::Create("a");
    a->transform().SetLocalPosition({10, 0, 0});
    a->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    a->transform().SetLocalScale({2, 2, 2});
    auto* b = GameObject::Create("b", &a->transform());
    b->transform().SetLocalPosition({0, 0, 1});
    Vector3 p = b->transform().position();
    EXPECT_NEAR(p.x, 12, 1e-4);  // +z rotated by 90° about y is +x, scaled by 2
    EXPECT_NEAR(p.z, 0, 1e-4);
    EXPECT_NEAR(a->transform().InverseTransformPoint(p).z, 1, 1e-4);

    // Keeping the world pose without a parent turns world values into local ones: position x 12
    // and the scale 2 that came from a.
    b->transform().SetParent(nullptr, true);
    EXPECT_NEAR(b->transform().localPosition().x, 12, 1e-4);
    EXPECT_NEAR(b->transform().localScale().x, 2, 1e-4);
    // Now the local values are kept. (12, 0, 0) is scaled to 24 and turned to (0, 0, -24), then
    // moved by 10 along x.
    b->transform().SetParent(&a->transform(), false);
    EXPECT_NEAR(b->transform().position().x, 10 + 2 * 12 * 0, 1e-3);  // local (12,0,0) kept: rotated to -z
    EXPECT_NEAR(b->transform().position().z, -24, 1e-3);
}

TEST_F(HierarchyTest, EulerAnglesRoundTrip) {
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{350, 5, 270}, Vector3{0, 180, 0}, Vector3{45, 0, 90}}) {
        Quaternion q = Quaternion::Euler(e);
        // Compares rotations and not the angles, since different angle triples can describe the
        // same rotation.
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.01f) << e;
    }
    // z first, then x, then y
    Vector3 v = Quaternion::Euler(90, 90, 0) * Vector3::forward();
    // Forward is +z. The turn about x takes it to -y, and the turn about y leaves it there. In the
    // opposite order it would end on +x with y at 0.
    EXPECT_NEAR(v.y, -1, 1e-5);
}

TEST_F(HierarchyTest, ListenersHearLocalChanges) {
    struct Counter : TransformListener {
        int n = 0;
        void OnTransformChanged(Transform&) override { ++n; }
    } counter;
    auto* a = GameObject::Create("a");
    a->transform().AddListener(&counter);
    a->transform().SetLocalPosition({1, 2, 3});
    a->transform().SetLocalScale({2, 2, 2});
    EXPECT_EQ(counter.n, 2);
    // The counter lives on this test's stack while the object lives on until the runtime goes, so
    // it has to be unregistered first.
    a->transform().RemoveListener(&counter);
    a->transform().SetLocalPosition({0, 0, 0});
    EXPECT_EQ(counter.n, 2);
}

TEST_F(HierarchyTest, TemplatesInstantiateWithFieldsSetBeforeAwake) {
    struct Label : Component {
        std::string text;
        std::string seenInAwake;
        void Awake() override { seenInAwake = text; }
    };
    Resources::RegisterTemplate("Prefabs/Label", [](Transform* parent) {
        auto* go = GameObject::Create("Label", parent);
        // The text is set after AddComponent returns, so Awake has to be held back until the
        // template function is done. If it ran inside AddComponent, seenInAwake would stay empty.
        go->AddComponent<Label>()->text = "hello";
        return go;
    });
    auto* parent = GameObject::Create("parent");
    auto* label = Resources::Instantiate<Label>("Prefabs/Label", &parent->transform());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->seenInAwake, "hello");
    EXPECT_EQ(label->transform().parent(), &parent->transform());
    EXPECT_EQ(Resources::Instantiate("Prefabs/Missing"), nullptr);
    EXPECT_TRUE(Log::Contains("Prefabs/Missing"));
}

}  // namespace

namespace {

// Names live inside the object up to 22 characters and on the heap beyond; renames between the
// two, and to a part of the current name, keep the text and the lookups right.
TEST_F(HierarchyTest, NamesOfEveryLengthSurviveRenamesAndLookups) {
    auto* root = GameObject::Create("root");
    // 22 characters is the longest name kept inside the object and 23 the shortest on the heap, so
    // both sides of the limit are tested.
    const std::string inside(22, 'a'), outside(23, 'b'), longer(200, 'c');
    auto* go = GameObject::Create(inside, &root->transform());
    for (int i = 0; i < 80; ++i) GameObject::Create("filler " + std::to_string(i), &root->transform());
    EXPECT_EQ(go->name(), inside);
    for (const std::string& next : {outside, longer, std::string("Voxel (255, 255, 255)"), std::string(), inside}) {
        // A real copy, because the rename replaces the storage that name() reads from.
        const std::string before(go->name());
        go->SetName(next);
        EXPECT_EQ(go->name(), next);
        // The terminator must sit at the new length, or the tail of a longer earlier name would
        // show through c_str().
        EXPECT_EQ(go->name().c_str()[next.size()], '\0');
        EXPECT_EQ(root->transform().FindChild(next), &go->transform());
        if (!before.empty() && before != next) EXPECT_EQ(root->transform().FindChild(before), nullptr);
    }
    go->SetName(longer);
    // The argument points into the very buffer that the rename replaces, so the characters must be
    // taken before it is freed or overwritten. Of 200 characters, 50 remain.
    go->SetName(go->name().view().substr(150));  // a part of its own (heap) name
    EXPECT_EQ(go->name(), std::string(50, 'c'));
    go->SetName(go->name().view().substr(40));  // and of its own inline name
    EXPECT_EQ(go->name(), std::string(10, 'c'));
}

}  // namespace
