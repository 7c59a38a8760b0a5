// An object's identity is its slot and generation: a reference taken before a deletion never
// reads as the object that is made next in the same memory.
#include <gtest/gtest.h>

#include "engine/core/engine.h"

using namespace engine;

namespace {

// No way to ask a bare pointer whether it lives: it carries no generation.
template <typename T>
concept AliveByPointer = requires(const T* p) { T::IsAlive(p); };
static_assert(!AliveByPointer<Object>);
static_assert(!AliveByPointer<GameObject>);

struct Counter : Component {
    int* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
    }
};

class ObjectIdentityTest : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};
    void Frame(double dt = 0.02) { rt.Tick(dt); }

    // Makes an object, deletes it in one of the ways a game does, and makes the next object,
    // which takes the deleted one's memory.
    struct Reused {
        Ref<GameObject> stale;
        uint64_t staleId = 0;
        GameObject* fresh = nullptr;
        int freshDestroyed = 0;
    };
};

TEST_F(ObjectIdentityTest, ReferenceToADeletedObjectIsNotTheObjectThatReusesItsMemory) {
    enum class Way { Immediate, AtEndOfFrame, QueuedThenImmediate, TimedThenImmediate };
    for (Way way : {Way::Immediate, Way::AtEndOfFrame, Way::QueuedThenImmediate, Way::TimedThenImmediate}) {
        SCOPED_TRACE(int(way));
        GameObject* old = GameObject::Create("old");
        Reused r;
        r.stale = old;
        r.staleId = old->instanceId();
        void* const oldMemory = old;
        switch (way) {
            case Way::Immediate: DestroyImmediate(old); break;
            case Way::AtEndOfFrame:
                Destroy(old);
                Frame(0);
                break;
            case Way::QueuedThenImmediate:
                Destroy(old);  // still in the end-of-frame queue when the memory is reused
                DestroyImmediate(old);
                break;
            case Way::TimedThenImmediate:
                Destroy(old, 0.5f);  // still timed when the memory is reused
                DestroyImmediate(old);
                break;
        }
        r.fresh = GameObject::Create("fresh");
        r.fresh->AddComponent<Counter>()->destroyed = &r.freshDestroyed;
        ASSERT_EQ(static_cast<void*>(r.fresh), oldMemory) << "the new object must reuse the cell for this check";

        EXPECT_FALSE(r.stale) << "a stale reference reads as null";
        EXPECT_EQ(r.stale.get(), nullptr);
        EXPECT_FALSE(Object::IsAlive(r.staleId));
        EXPECT_NE(r.fresh->instanceId(), r.staleId);
        EXPECT_TRUE(Object::IsAlive(r.fresh->instanceId()));
        EXPECT_FALSE(r.stale == r.fresh);

        Destroy(r.stale);        // through the stale reference: nothing happens
        Destroy(r.stale, 0.1f);
        Frame(0.3);
        Frame(0.3);  // past every timed destroy
        EXPECT_EQ(r.freshDestroyed, 0);
        EXPECT_FALSE(r.fresh->destroyRequested());
        EXPECT_EQ(r.fresh->name(), "fresh");
        EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().size(), 1u);
        DestroyImmediate(r.fresh);
    }
}

TEST_F(ObjectIdentityTest, ReferenceToADeletedComponentIsNotTheComponentThatReusesItsMemory) {
    GameObject* go = GameObject::Create("holder");
    Counter* old = go->AddComponent<Counter>();
    Ref<Counter> stale(old);
    void* const oldMemory = old;
    Destroy(old);
    Frame(0);
    int destroyed = 0;
    Counter* fresh = go->AddComponent<Counter>();
    fresh->destroyed = &destroyed;
    ASSERT_EQ(static_cast<void*>(fresh), oldMemory);
    EXPECT_FALSE(stale);
    Destroy(stale.get());
    Frame(0);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(go->GetComponent<Counter>(), fresh);
    fresh->destroyed = nullptr;  // (the count lives on this stack; the runtime's teardown destroys fresh later)
}

// One end-of-frame pass deletes two queued roots; the first one's OnDestroy deletes the second
// at once and makes a new object in its memory. The pass must not take the new object for the
// queued one.
struct DeletesAndReplaces : Component {
    GameObject* victim = nullptr;
    GameObject** made = nullptr;
    void OnDestroy() override {
        DestroyImmediate(victim);
        *made = GameObject::Create("replacement");
    }
};

TEST_F(ObjectIdentityTest, EndOfFramePassSkipsARootDeletedAndReplacedByAnEarlierRootsCallback) {
    GameObject* first = GameObject::Create("first");
    GameObject* second = GameObject::Create("second");
    GameObject* made = nullptr;
    auto* c = first->AddComponent<DeletesAndReplaces>();
    c->victim = second;
    c->made = &made;
    void* const secondMemory = second;
    Destroy(first);
    Destroy(second);
    Frame(0);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(static_cast<void*>(made), secondMemory);
    EXPECT_FALSE(made->destroyRequested());
    auto roots = SceneManager::GetActiveScene().GetRootGameObjects();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->name(), "replacement");
}

}  // namespace

namespace {

// An object takes its slot when its id is first asked: ids asked late, of objects among others
// never asked, tell their object's deletion the same way, and never name another object.
TEST_F(ObjectIdentityTest, IdsFirstAskedLateTellDeletionAndStayUnique) {
    std::vector<GameObject*> quiet;
    for (int i = 0; i < 50; ++i) quiet.push_back(GameObject::Create("quiet"));
    GameObject* asked = GameObject::Create("asked");
    GameObject* other = GameObject::Create("other");
    for (GameObject* q : quiet) DestroyImmediate(q);  // deleted without an id
    const uint64_t id = asked->instanceId();
    EXPECT_EQ(asked->instanceId(), id) << "the same id every time";
    EXPECT_TRUE(Object::IsAlive(id));
    const uint64_t otherId = other->instanceId();
    EXPECT_NE(otherId, id);
    EXPECT_FALSE(Object::IsAlive(uint64_t(0)));
    DestroyImmediate(asked);
    EXPECT_FALSE(Object::IsAlive(id));
    EXPECT_TRUE(Object::IsAlive(otherId));
    // the next objects take the freed slot and memory: none of them answers to the old id
    for (int i = 0; i < 4; ++i) {
        GameObject* next = GameObject::Create("next");
        EXPECT_NE(next->instanceId(), id);
        Ref<GameObject> ref(next);
        EXPECT_EQ(ref.get(), next);
        DestroyImmediate(next);
        EXPECT_EQ(ref.get(), nullptr);
    }
}

}  // namespace
