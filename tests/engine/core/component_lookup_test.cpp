// Component lookup by class, the start queue, construction batches and the child-name index of
// large parents.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/runtime_state.h"

using namespace engine;

namespace {

// Points at the running test's list and is null outside it, so a hook that fires later records
// nothing.
std::vector<std::string>* g_calls = nullptr;
void Note(const std::string& s) {
    if (g_calls) g_calls->push_back(s);
}

struct Base : Component {};
struct Derived : Base {};
struct Other : Component {};
struct Sealed final : Component {};
// Polymorphic but not a Component. A lookup by this type has to cross from the Component part of a
// Marked to its Marker part, which lies at another address.
struct Marker {
    virtual ~Marker() = default;
    int marker = 7;
};
struct Marked : Component, Marker {};
// A plain record (no virtual functions) that component classes carry beside Component, at a
// different place in each; AddComponent<Record>() makes the carrier it names.
struct SmallCarrier;
// With no virtual functions, this type can't be the source of a dynamic_cast. Finding it needs
// knowledge of the concrete class that carries it.
struct Record {
    using DefaultCarrier = SmallCarrier;
    int value = 0;
};
struct SmallCarrier final : Component, Record {};
// The five doubles push the Record part of WideCarrier further from the start than in
// SmallCarrier, so an offset learnt from one class is wrong for the other.
struct Padding : Component {
    double pad[5] = {};
};
struct WideCarrier final : Padding, Record {};

struct Starter : Component {
    void Start() override { Note("Starter.Start"); }
};
struct Ticker : Component {
    void Update() override { Note("Ticker.Update"); }
};
// Start is protected here, so a check that names it from outside the class can't reach it. The
// override must still be noticed, or the hook would be skipped.
class HiddenStart : public Component {
protected:
    void Start() override { Note("HiddenStart.Start"); }
};

// The hooks read tag at the moment they run. Outside a batch they run inside AddComponent, so the
// tag must go through the constructor. Inside a batch it can still be set on the returned pointer.
struct Waker : Component {
    std::string tag;
    explicit Waker(std::string t = "") : tag(std::move(t)) {}
    void Awake() override { Note(tag + ".Awake"); }
    void OnEnable() override { Note(tag + ".OnEnable"); }
};
// Adds a component to its own object while it wakes.
struct Grower : Component {
    void Awake() override {
        Note("Grower.Awake");
        // The new component wakes right here, nested in this Awake. That is why "late" comes
        // before components that were added to the object earlier but haven't had their turn yet.
        gameObject().AddComponent<Waker>("late");
    }
};

class ComponentLookupTest : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};
    std::vector<std::string> calls;
    void SetUp() override { g_calls = &calls; }
    // calls is declared after rt and so is destroyed before it. Clearing the pointer here keeps
    // hooks that run while rt shuts down from writing into a dead vector.
    void TearDown() override { g_calls = nullptr; }
};

TEST_F(ComponentLookupTest, GetComponentReturnsTheFirstThatIsATInComponentOrder) {
    auto* a = GameObject::Create("a");
    auto* other = a->AddComponent<Other>();
    auto* derived = a->AddComponent<Derived>();
    auto* base = a->AddComponent<Base>();
    auto* b = GameObject::Create("b");
    auto* base2 = b->AddComponent<Base>();
    auto* derived2 = b->AddComponent<Derived>();
    auto* marked = b->AddComponent<Marked>();
    auto* sealed = b->AddComponent<Sealed>();
    // asked twice: the second answer comes from what the first one learnt
    for (int round = 0; round < 2; ++round) {
        // A Derived is also a Base and stands before the plain Base in a, so the order of adding
        // decides and not the closest type.
        EXPECT_EQ(a->GetComponent<Base>(), derived);
        EXPECT_EQ(a->GetComponent<Derived>(), derived);
        EXPECT_EQ(a->GetComponent<Other>(), other);
        // Everything added is a Component, so this gives the first one added.
        EXPECT_EQ(a->GetComponent<Component>(), other);
        EXPECT_EQ(a->GetComponent<Marker>(), nullptr);
        EXPECT_EQ(a->GetComponent<Sealed>(), nullptr);
        EXPECT_EQ(b->GetComponent<Base>(), base2);
        EXPECT_EQ(b->GetComponent<Derived>(), derived2);
        EXPECT_EQ(b->GetComponent<Sealed>(), sealed);
        EXPECT_EQ(b->GetComponent<Other>(), nullptr);
        Marker* m = b->GetComponent<Marker>();
        ASSERT_NE(m, nullptr);
        // The static_cast shifts the address to the Marker part. Equality proves that the lookup
        // made the same shift and didn't hand back the Component address.
        EXPECT_EQ(m, static_cast<Marker*>(marked));
        EXPECT_EQ(m->marker, 7);
        EXPECT_EQ(a->GetComponents<Base>(), (std::vector<Base*>{derived, base}));
        // The four added components are counted, and the object's transform is not among them.
        EXPECT_EQ(b->GetComponents<Component>().size(), 4u);
    }
    Destroy(derived);  // no longer returned, although it stays until the end of the frame
    EXPECT_EQ(a->GetComponent<Base>(), base);
    EXPECT_EQ(a->GetComponent<Derived>(), nullptr);
    auto* child = GameObject::Create("child", &b->transform());
    // child has no components of its own, so the search climbs to b. The search down from b in the
    // next check starts with b itself.
    EXPECT_EQ(child->GetComponentInParent<Derived>(), derived2);
    EXPECT_EQ(b->GetComponentInChildren<Sealed>(), sealed);
}

TEST_F(ComponentLookupTest, ARecordBesideComponentIsFoundAtItsPlaceInEachCarrierClass) {
    auto* small = GameObject::Create("small");
    auto* wide = GameObject::Create("wide");
    auto* none = GameObject::Create("none");
    small->AddComponent<Other>();
    // Record is no Component, so a SmallCarrier is built and the pointer to its Record part comes
    // back.
    Record* made = small->AddComponent<Record>();
    auto* carrier = wide->AddComponent<WideCarrier>();
    none->AddComponent<Padding>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(small->components().size(), 2u);
    ASSERT_NE(small->GetComponent<SmallCarrier>(), nullptr) << "AddComponent<Record> makes the carrier it names";
    made->value = 11;
    carrier->value = 22;
    // Guards the test itself. If both parts shared one address, a lookup that forgot the offset
    // would pass unnoticed. The void pointers matter because comparing typed pointers would
    // convert one to the other first.
    ASSERT_NE(static_cast<void*>(static_cast<Record*>(carrier)), static_cast<void*>(static_cast<Component*>(carrier)));
    // asked in turns: each class keeps its own place (the first answer of a pair is remembered)
    for (int round = 0; round < 3; ++round) {
        Record* a = small->GetComponent<Record>();
        Record* b = wide->GetComponent<Record>();
        EXPECT_EQ(a, made);
        EXPECT_EQ(b, static_cast<Record*>(carrier));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->value, 11);
        EXPECT_EQ(b->value, 22);
        // Padding alone carries no Record, so the offset learnt from WideCarrier, which derives
        // from it, must not be applied here.
        EXPECT_EQ(none->GetComponent<Record>(), nullptr);
        EXPECT_EQ(wide->GetComponent<Padding>(), carrier);
        EXPECT_EQ(small->GetComponents<Record>().size(), 1u);
    }
    Destroy(carrier);
    EXPECT_EQ(wide->GetComponent<Record>(), nullptr) << "a component waiting to go is not returned";
}

TEST_F(ComponentLookupTest, OnlyComponentsWithStartOrFrameHooksWaitInTheStartQueue) {
    auto* go = GameObject::Create("go");
    auto* plain = go->AddComponent<Other>();
    EXPECT_TRUE(plain->started()) << "nothing to run first: started at once";
    EXPECT_TRUE(rt.state().pendingStart.empty());
    auto* starter = go->AddComponent<Starter>();
    auto* ticker = go->AddComponent<Ticker>();
    auto* hidden = go->AddComponent<HiddenStart>();
    EXPECT_FALSE(starter->started());
    EXPECT_FALSE(ticker->started());
    EXPECT_FALSE(hidden->started()) << "a Start out of reach still counts";
    // Ticker counts as well: it has no Start, but its Update may not run until it has been through
    // the queue.
    EXPECT_EQ(rt.state().pendingStart.size(), 3u);
    rt.Tick(0.01);
    // HiddenStart was added after Ticker, yet its Start comes before Ticker's Update, because the
    // queue is emptied before the first Update of the frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"Starter.Start", "HiddenStart.Start", "Ticker.Update"}));
    EXPECT_TRUE(starter->started() && ticker->started() && hidden->started());

    // a plain component disabled and enabled again stays started
    plain->SetEnabled(false);
    plain->SetEnabled(true);
    EXPECT_TRUE(plain->started());
}

TEST_F(ComponentLookupTest, ABatchWakesEachObjectOnceInCreationOrderWithItsComponentsInOrder) {
    // Made before the batch, so it enters the wake order only when it receives a component inside
    // it.
    auto* pre = GameObject::Create("pre");
    {
        // The inner scope matters: the batch ends, and everything in it wakes, when this object is
        // destroyed at the closing brace.
        ConstructionBatch batch;
        auto* first = GameObject::Create("first");
        first->AddComponent<Waker>()->tag = "first.a";
        first->AddComponent<Grower>();
        first->AddComponent<Waker>()->tag = "first.b";
        pre->AddComponent<Waker>()->tag = "pre.a";
        auto* second = GameObject::Create("second");
        second->AddComponent<Waker>()->tag = "second.a";
        // The second addition to pre earns no second turn. pre.b wakes directly after pre.a, ahead
        // of second, although second.a was added before it.
        pre->AddComponent<Waker>()->tag = "pre.b";
        auto* gone = GameObject::Create("gone");
        gone->AddComponent<Waker>()->tag = "gone.a";
        // An object deleted inside the batch must drop out of it, otherwise closing the batch
        // would wake freed memory. No "gone.a" entry appears below.
        DestroyImmediate(gone);
        EXPECT_TRUE(calls.empty()) << "nothing wakes inside the batch";
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"first.a.Awake", "first.a.OnEnable", "Grower.Awake", "late.Awake",
                                               "late.OnEnable", "first.b.Awake", "first.b.OnEnable", "pre.a.Awake",
                                               "pre.a.OnEnable", "pre.b.Awake", "pre.b.OnEnable", "second.a.Awake",
                                               "second.a.OnEnable"}));
    EXPECT_TRUE(rt.state().batchObjects.empty());
    calls.clear();
    // after the batch, objects wake at once again
    GameObject::Create("after")->AddComponent<Waker>("after");
    EXPECT_EQ(calls, (std::vector<std::string>{"after.Awake", "after.OnEnable"}));
}

TEST_F(ComponentLookupTest, ChildIndexMadeAtTheFirstLookupKnowsEveryChangeBeforeIt) {
    auto* root = GameObject::Create("root");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 2000; ++i) kids.push_back(GameObject::Create("Voxel " + std::to_string(i), &root->transform()));
    // changes before any lookup
    kids[3]->SetName("three");
    // Without a parent it becomes a root object, so "Voxel 4" must no longer be found below root.
    kids[4]->transform().SetParent(nullptr);
    DestroyImmediate(kids[5]);
    kids[1999]->SetName("Voxel 6");  // a twin of a later-found name, earlier in order after the move
    kids[1999]->transform().SetAsFirstSibling();
    EXPECT_EQ(root->transform().Find("Voxel 3"), nullptr);
    EXPECT_EQ(root->transform().Find("three"), &kids[3]->transform());
    EXPECT_EQ(root->transform().Find("Voxel 4"), nullptr);
    EXPECT_EQ(root->transform().Find("Voxel 5"), nullptr);
    EXPECT_EQ(root->transform().Find("Voxel 6"), &kids[1999]->transform());
    EXPECT_EQ(root->transform().Find("Voxel 1234"), &kids[1234]->transform());
    // and after it
    auto* late = GameObject::Create("late", &root->transform());
    EXPECT_EQ(root->transform().Find("late"), &late->transform());
    kids[1999]->SetName("moved");
    // The twin hid kids[6] while it stood first. Once it is renamed, the index must still know the
    // other child of that name.
    EXPECT_EQ(root->transform().Find("Voxel 6"), &kids[6]->transform());
    EXPECT_EQ(GameObject::Find("root/Voxel 10"), kids[10]);
}

// The index names children by their objects' memory: children that move to another parent, and
// new objects made in the memory of destroyed ones under another parent with the same names,
// are found under the parent they are under and nowhere else.
TEST_F(ComponentLookupTest, ChildIndexFollowsChildrenMovedAwayAndObjectsRemadeInTheirPlace) {
    // Gives the same text for the same number under either parent, for example "Voxel (5, 0, 7)"
    // for 5, so a stale entry in one index would show up as a wrong hit.
    auto name = [](int i) { return "Voxel (" + std::to_string(i) + ", 0, 7)"; };
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    std::vector<GameObject*> kids;
    for (int i = 0; i < 3000; ++i) kids.push_back(GameObject::Create(name(i), &a->transform()));
    for (int i = 0; i < 40; ++i) GameObject::Create("b" + std::to_string(i), &b->transform());
    ASSERT_EQ(a->transform().FindChild(name(5)), &kids[5]->transform());  // both indexes exist from here
    ASSERT_EQ(b->transform().FindChild("b3")->gameObject().name(), "b3");
    // The 3000 children split into three groups of 1000 by remainder: 0 moves to b, 1 is deleted
    // and remade under b, 2 stays under a.
    for (int i = 0; i < 3000; i += 3) kids[size_t(i)]->transform().SetParent(&b->transform(), false);
    for (int i = 1; i < 3000; i += 3) DestroyImmediate(kids[size_t(i)]);
    std::vector<GameObject*> remade;  // in the cells just freed, under b, with the names they had
    for (int i = 1; i < 3000; i += 3) remade.push_back(GameObject::Create(name(i), &b->transform()));
    kids[2]->transform().SetAsFirstSibling();
    // Mismatches are counted and checked once, so a broken index gives one number and not
    // thousands of failure messages.
    int wrong = 0;
    for (int i = 0; i < 3000; ++i) {
        Transform* inA = a->transform().FindChild(name(i));
        Transform* inB = b->transform().FindChild(name(i));
        switch (i % 3) {
            case 0: wrong += inA != nullptr || inB != &kids[size_t(i)]->transform(); break;
            // remade holds one entry for each third number, so i = 4 belongs to remade[1] and i =
            // 2998 to remade[999].
            case 1: wrong += inA != nullptr || inB != &remade[size_t(i / 3)]->transform(); break;
            default: wrong += inA != &kids[size_t(i)]->transform() || inB != nullptr; break;
        }
    }
    EXPECT_EQ(wrong, 0);
    // and back
    kids[0]->transform().SetParent(&a->transform(), false);
    EXPECT_EQ(a->transform().FindChild(name(0)), &kids[0]->transform());
    EXPECT_EQ(b->transform().FindChild(name(0)), nullptr);
}

}  // namespace
