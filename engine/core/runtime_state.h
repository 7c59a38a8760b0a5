#pragma once
// Inside the runtime: shared by the engine/core sources only.
#include <algorithm>
#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/system.h"

namespace engine {

struct RoutineEntry {
    uint64_t id = 0;
    Component* owner = nullptr;
    std::coroutine_handle<> top;   // the started routine (owns the frames of awaited ones)
    std::coroutine_handle<> leaf;  // the innermost routine, the one to resume
    WaitKind wait = WaitKind::None;
    double wakeAt = 0;             // game or real time, by wait kind
    int frameStarted = 0;          // a next-frame wait never resumes in the frame it began
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

// Where a component with per-frame hooks or a Start sits in the hook lists and the start queue.
struct HookRecord {
    int32_t listIndex[4] = {-1, -1, -1, -1};
    int32_t pendingStart = -1;
};

struct TimeState {
    double time = 0, deltaTime = 0, unscaledTime = 0, unscaledDeltaTime = 0;
    double fixedTime = 0, fixedDeltaTime = 0.02, accumulator = 0;
    double timeScale = 1, maximumDeltaTime = 1.0 / 3.0;
    double realStart = 0, lastFrameClock = -1;
    int frameCount = 0;
    bool inFixed = false;
};

struct AppState {
    int targetFrameRate = 30;
    bool paused = false, quit = false, headless = true, focused = true;
    std::string language = "English";
    int screenWidth = 1080, screenHeight = 1920;
    float dpi = 160;
};

struct RuntimeState {
    Clock* clock = nullptr;
    std::unique_ptr<Clock> ownedClock;
    TimeState time;
    AppState app;
    bool inFrame = false;
    bool tearingDown = false;

    // Components by the per-frame hooks they override: Update, FixedUpdate, LateUpdate, pause.
    std::vector<Component*> lists[4];
    bool listHoles[4] = {false, false, false, false};
    std::vector<Component*> pendingStart;
    // Only components with frame hooks or a pending Start have one (Component::hasHookRecord_).
    std::unordered_map<const Component*, HookRecord> hookRecords;

    int batchDepth = 0;
    std::vector<Ref<GameObject>> batchObjects;  // objects created in the batch, in order

    std::vector<std::unique_ptr<RoutineEntry>> routines;
    uint64_t nextRoutineId = 1;
    RoutineEntry* runningRoutine = nullptr;

    std::vector<Ref<GameObject>> destroyQueue;
    std::vector<Ref<Component>> componentDestroyQueue;
    struct TimedDestroy { Ref<GameObject> obj; double at; };
    std::vector<TimedDestroy> timedDestroys;

    std::unordered_map<std::string, SceneBuilder> sceneBuilders;
    std::unordered_map<std::string, TemplateBuilder> templates;
    std::unique_ptr<Scene> activeScene;
    std::unique_ptr<Scene> keptScene;  // objects that survive loads
    int nextSceneHandle = 1;
    std::string pendingLoad;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads;
    std::vector<std::function<void(Scene&)>> sceneLoadedListeners;
    int framesPerAsyncLoad = 3;

    std::vector<std::unique_ptr<System>> systems;
    std::unordered_map<std::type_index, System*> systemsByType;

    struct SingletonSlot { void** slot; void* value; };
    std::unordered_map<const Component*, std::vector<SingletonSlot>> singletonSlots;

    // The loaded scene that lists `root` among its roots (objects keep no scene of their own:
    // an object is in the scene of its root).
    Scene* SceneOfRoot(const GameObject* root) {
        for (Scene* s : {activeScene.get(), keptScene.get()})
            if (s && std::find(s->roots_.rbegin(), s->roots_.rend(), root) != s->roots_.rend()) return s;
        return nullptr;
    }
    Scene* SceneByHandle(int handle) {
        if (activeScene && activeScene->handle_ == handle) return activeScene.get();
        if (keptScene && keptScene->handle_ == handle) return keptScene.get();
        return nullptr;
    }
};

// Lifecycle plumbing used across the core sources (declared in component.h):
//   ComponentBecameActive   Awake if needed, OnEnable, queue Start, join the hook lists
//   ComponentBecameInactive OnDisable, leave the hook lists (routines keep running)
//   StopRoutinesOf          stop every routine the component owns
//   DestroyComponentNow     OnDisable, OnDestroy, leave everything (does not delete)
//   DeleteObjectTree        OnDisable/OnDestroy for a subtree, then delete it

namespace detail {
extern Runtime* currentRuntime;  // the runtime whose frame or calls run now
}  // namespace detail

// The current runtime's state (the lasting default one outside any runtime).
inline RuntimeState& State() {
    Runtime* r = detail::currentRuntime;
    return r ? r->state() : Runtime::Current().state();
}

namespace detail {
struct HookRecordAccess {
    // The component's record, made when it has none.
    static HookRecord& Of(RuntimeState& st, Component& c) {
        if (!c.hasHookRecord_) {
            c.hasHookRecord_ = true;
            return st.hookRecords[&c] = HookRecord{};
        }
        return st.hookRecords[&c];
    }
    static HookRecord* Find(RuntimeState& st, const Component& c) {
        if (!c.hasHookRecord_) return nullptr;
        auto it = st.hookRecords.find(&c);
        return it == st.hookRecords.end() ? nullptr : &it->second;
    }
    static void Release(RuntimeState& st, Component& c) {
        if (!c.hasHookRecord_) return;
        st.hookRecords.erase(&c);
        c.hasHookRecord_ = false;
    }
};
}  // namespace detail

}  // namespace engine
