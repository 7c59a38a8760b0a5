/*
 * Registers two small scenes as builder functions and checks what happens to objects when one
 * replaces the other. A load outside a frame takes effect at once, one requested during Update
 * waits for the end of that frame, and a gradual one advances tick by tick until it may activate.
 * Objects passed to DontDestroyOnLoad move, with their whole root, to a separate scene that
 * outlives the load.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"

using namespace engine;

namespace {

struct Marker : Component {
    // Static, so it outlives the objects it counts and also carries over between tests; SetUp
    // therefore sets it back to zero.
    static inline int destroyed = 0;
    void OnDestroy() override { ++destroyed; }
};

class SceneTest : public ::testing::Test {
protected:
    ManualClock clock;
    Runtime rt{&clock};
    void SetUp() override {
        Marker::destroyed = 0;
        // The builder runs when the scene is loaded, not here, so a test starts with neither
        // scene's objects.
        SceneManager::RegisterScene("Home", [](Scene&) { GameObject::Create("HomeRoot")->AddComponent<Marker>(); });
        SceneManager::RegisterScene("Main", [](Scene&) {
            auto* root = GameObject::Create("MainRoot");
            GameObject::Create("Child", &root->transform());
        });
    }
};

TEST_F(SceneTest, ImmediateLoadReplacesObjectsButKeepsSurvivors) {
    SceneManager::LoadScene("Home");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Home");
    auto* keeper = GameObject::Create("Keeper");
    auto* kept = GameObject::Create("KeptChild", &keeper->transform());
    DontDestroyOnLoad(kept);  // the whole root survives
    ASSERT_NE(GameObject::Find("HomeRoot"), nullptr);

    SceneManager::LoadScene("Main");
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
    EXPECT_EQ(GameObject::Find("HomeRoot"), nullptr);
    // OnDestroy has already run when LoadScene returns, without a tick in between.
    EXPECT_EQ(Marker::destroyed, 1);
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    EXPECT_EQ(GameObject::Find("MainRoot/Child")->name(), "Child");
}

// An object is in the scene of its root: kept with it, moved under another root, or a root of
// its former root's scene when it leaves its parent.
TEST_F(SceneTest, ObjectsAreInTheSceneOfTheirRoot) {
    SceneManager::LoadScene("Home");
    Scene* home = &SceneManager::GetActiveScene();
    auto* keeper = GameObject::Create("Keeper");
    auto* child = GameObject::Create("Child", &keeper->transform());
    auto* grandchild = GameObject::Create("Grandchild", &child->transform());
    auto* local = GameObject::Create("Local");
    EXPECT_EQ(grandchild->scene(), home);
    // Moves the whole tree under keeper, so the grandchild two levels down reports the new scene
    // too, while the unrelated root stays in home.
    DontDestroyOnLoad(keeper);
    Scene* kept = keeper->scene();
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, home);
    EXPECT_EQ(grandchild->scene(), kept);
    EXPECT_EQ(local->scene(), home);

    grandchild->transform().SetParent(&local->transform());  // into the scene of its new root
    EXPECT_EQ(grandchild->scene(), home);
    // Leaving a parent does not put the object in the active scene: child stays in the kept scene
    // and is listed among its roots.
    child->transform().SetParent(nullptr);  // a root of the scene it was in
    EXPECT_EQ(child->scene(), kept);
    const auto& keptRoots = kept->GetRootGameObjects();
    EXPECT_NE(std::find(keptRoots.begin(), keptRoots.end(), child), keptRoots.end());
    grandchild->transform().SetParent(&child->transform());
    SceneManager::LoadScene("Main");
    EXPECT_EQ(GameObject::Find("Local"), nullptr);
    EXPECT_EQ(GameObject::Find("Child/Grandchild"), grandchild) << "kept with its new root";
    EXPECT_EQ(grandchild->scene(), kept);
}

TEST_F(SceneTest, LoadInsideAFrameHappensAtItsEnd) {
    struct Loader : Component {
        // The old root must still be found right after the call; an immediate swap would destroy
        // the loader while its own Update is running.
        void Update() override { SceneManager::LoadScene("Main"); EXPECT_NE(GameObject::Find("HomeRoot"), nullptr); }
    };
    SceneManager::LoadScene("Home");
    GameObject::Create("loader")->AddComponent<Loader>();
    rt.Tick(0.02);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
    EXPECT_NE(GameObject::Find("MainRoot"), nullptr);
}

TEST_F(SceneTest, GradualLoadProgressesOverFramesAndWaitsForActivation) {
    SceneManager::LoadScene("Home");
    SceneManager::SetFramesPerAsyncLoad(3);
    auto op = SceneManager::LoadSceneAsync("Main");
    // Set before the first tick, so the load cannot activate before the test allows it.
    op->allowSceneActivation = false;
    float last = op->progress();
    for (int i = 0; i < 3; ++i) {
        rt.Tick(0.02);
        EXPECT_GT(op->progress(), last);
        last = op->progress();
    }
    // Three ticks, one per configured frame, bring progress to 0.9, where it holds. A fourth tick
    // changes nothing until activation is allowed; the next one then finishes the load.
    EXPECT_NEAR(op->progress(), 0.9f, 1e-6);
    rt.Tick(0.02);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Home");
    op->allowSceneActivation = true;
    rt.Tick(0.02);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Main");
}

TEST_F(SceneTest, RoutineOfASurvivorAwaitsTheLoad) {
    struct Loading : Component {};
    auto* loading = GameObject::Create("Loading")->AddComponent<Loading>();
    // The routine belongs to this object, so the object has to survive the load for the code after
    // the wait to run.
    DontDestroyOnLoad(&loading->gameObject());
    bool arrived = false;
    auto r = [&]() -> Routine {
        co_await WaitFor(SceneManager::LoadSceneAsync("Main"));
        arrived = GameObject::Find("MainRoot") != nullptr;
    };
    loading->StartCoroutine(r());
    // The bound of six frames makes a wait that never ends fail the test instead of hanging it.
    for (int i = 0; i < 6 && !arrived; ++i) rt.Tick(0.02);
    EXPECT_TRUE(arrived);
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithALogLine) {
    SceneManager::LoadScene("Nowhere");
    EXPECT_TRUE(Log::Contains("Nowhere"));
    // A refused load still returns an operation, already done, so code waiting on it is not held
    // up.
    EXPECT_TRUE(SceneManager::LoadSceneAsync("Nowhere")->isDone());
}

}  // namespace
