/*
 * Follows components from creation to destruction and checks which hooks run, in which order and
 * in which frame. Recorder writes each hook call as "tag.Hook" into the list behind g_calls, and a
 * test compares that list with the expected one, often clearing it between steps. Creating,
 * activating and enabling call Awake, OnEnable and OnDisable at once, while Start and the update
 * hooks wait for Frame, which advances the runtime by the given time. Destroy only queues, and the
 * object goes at the end of a later tick, whereas DestroyImmediate acts on the spot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/runtime_state.h"

using namespace engine;

namespace {

std::vector<std::string>* g_calls = nullptr;

struct Recorder : Component {
    std::string tag;
    explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
    // The null check matters after TearDown, when components still alive are destroyed together
    // with the runtime.
    void Log(const char* what) { if (g_calls) g_calls->push_back(tag + "." + what); }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void FixedUpdate() override { Log("FixedUpdate"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
    void OnApplicationPause(bool p) override { Log(p ? "Pause" : "Resume"); }
};

struct Plain : Component {};

class CoreTest : public ::testing::Test {
protected:
    ManualClock clock;
    // Destroyed after calls, which is declared below it, so hooks that fire while it shuts down
    // must find g_calls already null.
    Runtime rt{&clock};
    std::vector<std::string> calls;
    void SetUp() override { g_calls = &calls; }
    void TearDown() override { g_calls = nullptr; }
    // The default of 0.02 is one fixed step, so a plain Frame() runs FixedUpdate once.
    void Frame(double dt = 0.02) { rt.Tick(dt); }
};

TEST_F(CoreTest, LifecycleOrderOverFirstFramesAndDestroy) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>();
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    calls.clear();
    Frame(0.02);  // exactly one fixed step
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    calls.clear();
    // Taken before the destruction, because the object can't be asked for its id afterwards.
    const uint64_t id = go->instanceId();
    Destroy(go);
    EXPECT_TRUE(calls.empty()) << "destroy waits for the end of the frame";
    EXPECT_TRUE(Object::IsAlive(id));
    // With no time passing there is no fixed step, but Update and LateUpdate still run once before
    // the queued object is removed at the end.
    Frame(0.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
    EXPECT_FALSE(Object::IsAlive(id));
}

TEST_F(CoreTest, OnlyOverriddenHooksAreCalledAndPlainComponentsCostNothingPerFrame) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Plain>();
    auto& st = rt.state();
    // A component joins a frame list only if it overrides the hook concerned. Plain overrides
    // none, and Recorder then brings the size to one.
    EXPECT_TRUE(st.lists[0].empty());
    go->AddComponent<Recorder>();
    EXPECT_EQ(st.lists[0].size(), 1u);
}

TEST_F(CoreTest, InactiveObjectWakesOnFirstActivationAndActiveStatePropagates) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", &root->transform());
    auto* leaf = GameObject::Create("leaf", &mid->transform());
    root->SetActive(false);
    leaf->AddComponent<Recorder>("leaf");
    EXPECT_TRUE(calls.empty()) << "no Awake while the hierarchy is inactive";
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());

    // Switched off before root comes on, so the leaf stays blocked by mid alone and its first
    // Awake has to wait for mid.
    mid->SetActive(false);
    root->SetActive(true);
    EXPECT_TRUE(calls.empty()) << "mid still holds the leaf inactive";
    EXPECT_TRUE(root->activeInHierarchy());
    EXPECT_FALSE(leaf->activeInHierarchy());

    mid->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"leaf.Awake", "leaf.OnEnable"}));
    calls.clear();
    root->SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"leaf.OnDisable"}));
    calls.clear();
    root->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"leaf.OnEnable"})) << "Awake runs once only";
    calls.clear();
    Frame();
    // No frame has run so far, so Start is still due. Switching off and on again in between has
    // not lost it.
    EXPECT_EQ(calls.front(), "leaf.Start");
}

TEST_F(CoreTest, ReparentingUnderInactiveParentDisables) {
    auto* off = GameObject::Create("off");
    off->SetActive(false);
    auto* go = GameObject::Create("go");
    go->AddComponent<Recorder>();
    calls.clear();
    // The object's own active flag is untouched; the inactive parent alone is what disables it.
    go->transform().SetParent(&off->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(CoreTest, DisabledComponentGetsAwakeButNoEnableAndNoUpdates) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    // Disabled before its first activation. Awake depends on the object being active, while
    // OnEnable and Start also need the component to be enabled.
    r->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.Awake"}));
    calls.clear();
    Frame();
    EXPECT_TRUE(calls.empty());
    r->SetEnabled(true);
    Frame();
    // OnEnable comes straight from SetEnabled. The rest follows in the next frame, where the
    // postponed Start runs ahead of the first updates.
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(CoreTest, DestroyTakesChildrenAndComponentDestroyLeavesObject) {
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child", &root->transform());
    child->AddComponent<Recorder>("child");
    auto* comp = root->AddComponent<Recorder>("root");
    calls.clear();
    Destroy(comp);
    EXPECT_EQ(root->GetComponent<Recorder>(), nullptr) << "a destroyed component is no longer found";
    // A Ref turns false once its object is gone, so it can be tested after the frame where a bare
    // pointer would dangle.
    Ref<GameObject> rootRef(root);
    Frame(0);
    EXPECT_TRUE(rootRef);
    EXPECT_EQ(root->components().size(), 0u);
    Destroy(root);
    // Only root was passed to Destroy. The child must go with it and still receive its own
    // OnDestroy.
    Ref<GameObject> childRef(child);
    Frame(0);
    EXPECT_FALSE(childRef);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "child.OnDestroy"), calls.end());
    EXPECT_TRUE(SceneManager::GetActiveScene().GetRootGameObjects().empty());
}

TEST_F(CoreTest, DelayedDestroyWaitsGameTime) {
    auto* go = GameObject::Create("a");
    Destroy(go, 0.5f);
    Ref<GameObject> ref(go);
    // Four frames reach 0.4 seconds, short of the 0.5 asked for. The fifth reaches it and the
    // object goes.
    for (int i = 0; i < 4; ++i) Frame(0.1);
    EXPECT_TRUE(ref);
    Frame(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(CoreTest, ApplicationPauseReachesActiveComponents) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Recorder>("on");
    auto* off = GameObject::Create("b");
    off->AddComponent<Recorder>("off");
    off->SetActive(false);
    calls.clear();
    Application::SetPaused(true);
    // Repeating the same state is no change, so it brings no second Pause.
    Application::SetPaused(true);
    Application::SetPaused(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"on.Pause", "on.Resume"}));
}

TEST_F(CoreTest, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        bool done = false;
        void Update() override {
            // Without this guard each further frame would add another Recorder and spoil the
            // expected list.
            if (done) return;
            done = true;
            gameObject().AddComponent<Recorder>("late");
        }
    };
    auto* go = GameObject::Create("a");
    go->AddComponent<Spawner>();
    Frame(0.01);
    // Waking happens during the Update itself, but even the LateUpdate of this same frame passes
    // the newcomer by, since it hasn't started yet.
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    calls.clear();
    Frame(0.01);
    // FixedUpdate appears because the two frames of 0.01 together make up one fixed step of 0.02.
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}));
}

// Instance is static and outlives each test's Runtime, so it has to be cleared when its holder is
// destroyed.
struct Manager : Component {
    static inline Manager* Instance = nullptr;
    void Awake() override { RegisterSingleton(this, Instance); }
};

TEST_F(CoreTest, SingletonFirstInstanceWinsAndClearsOnDestroy) {
    auto* a = GameObject::Create("a")->AddComponent<Manager>();
    GameObject::Create("b")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance, a);
    Destroy(&a->gameObject());
    Frame(0);
    // The Manager on b is still alive but doesn't move up; the pointer simply becomes null.
    EXPECT_EQ(Manager::Instance, nullptr);
}

}  // namespace

namespace {

TEST_F(CoreTest, ComponentsDestroyedBeforeTheirFirstFrameNeverStart) {
    auto* root = GameObject::Create("root");
    for (int i = 0; i < 2000; ++i) GameObject::Create("c", &root->transform())->AddComponent<Recorder>("c");
    auto* keep = GameObject::Create("keep");
    keep->AddComponent<Recorder>("keep");
    // 2000 components are still waiting for Start at this point. They must leave the queue with
    // their objects, or the next frame would call into freed memory.
    DestroyImmediate(root);
    calls.clear();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"keep.Start", "keep.FixedUpdate", "keep.Update", "keep.LateUpdate"}));
}

}  // namespace

namespace {

// Many siblings destroyed in one frame leave their parent together (one pass over its list, not
// one per child); the survivors keep their order, numbers and lookups, and a destroyed object
// inside another destroyed tree is handled once.
TEST_F(CoreTest, ManySiblingsDestroyedInOneFrameLeaveTogether) {
    auto* root = GameObject::Create("root");
    constexpr int kCount = 60000;
    std::vector<GameObject*> kids;
    for (int i = 0; i < kCount; ++i) kids.push_back(GameObject::Create("Cell " + std::to_string(i), &root->transform()));
    ASSERT_NE(root->transform().FindChild("Cell 10"), nullptr);  // the name index exists from now on
    auto* grandchild = GameObject::Create("inner", &kids[4]->transform());
    grandchild->AddComponent<Recorder>("inner");
    Ref<GameObject> grandchildRef(grandchild);
    kids[4]->AddComponent<Recorder>("outer");
    for (int i = 0; i < kCount; ++i)
        if (i % 3 != 0) Destroy(kids[size_t(i)]);
    Destroy(grandchild);  // also inside a destroyed tree
    // The calls to Destroy above only queue, so the timing covers just the frame that does the
    // removal.
    const auto t0 = std::chrono::steady_clock::now();
    Frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_LT(seconds, 2.0) << "removing children one at a time from a list of 60 000 is quadratic";

    const auto& left = root->transform().children();
    ASSERT_EQ(left.size(), size_t(kCount / 3));
    for (size_t i = 0; i < left.size(); ++i) {
        // Survivor i was child 3 * i, so left[2] is kids[6], and its sibling index has closed up
        // from 6 to 2.
        EXPECT_EQ(left[i], &kids[i * 3]->transform());
        EXPECT_EQ(left[i]->GetSiblingIndex(), int(i));
    }
    EXPECT_EQ(root->transform().FindChild("Cell 9"), &kids[9]->transform());
    EXPECT_EQ(root->transform().FindChild("Cell 10"), nullptr);
    // The inner object was queued itself and also through its parent, yet its hook may run only
    // once.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "inner.OnDestroy"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "outer.OnDestroy"), 1);
    EXPECT_FALSE(grandchildRef);
}

}  // namespace
