/*
 * Runs the world frame by frame and handles the deletion of its objects. Tick advances the clocks,
 * then takes systems, per-frame hooks, routines, destroys and scene loads through a fixed order,
 * all working on one RuntimeState. Callbacks can add, disable or destroy almost anything while a
 * list is being walked, so the loops here use indexes, snapshots or handles, and the destroy
 * queues are drained near the end of the frame. Code reached from callbacks finds its world
 * through detail::currentRuntime, which Tick and the destructor set for their duration and then
 * restore.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime_state.h"
#include "engine/core/scene_epoch.h"
#include "engine/core/time.h"

namespace engine {

namespace detail {
void ResumeRoutines(std::initializer_list<WaitKind> kinds);
void SweepRoutines();
void DestroyAllRoutines();
}  // namespace detail

namespace scenes {
void ProcessLoads(RuntimeState& st);
void CreateDefaultScene(RuntimeState& st);
}  // namespace scenes

// The loop's access to private parts of components and objects.
struct RuntimeAccess {
    static void Start(Component& c) {
        // Cleared even when the checks below turn the call down, so a component that is inactive
        // now can be queued again when it next becomes active.
        c.startQueued_ = false;
        if (HookRecord* rec = detail::HookRecordAccess::Find(State(), c)) rec->pendingStart = -1;
        if (c.started_ || !c.isActiveAndEnabled() || c.destroyRequested()) return;
        // Set before the call, so a Start that leads back here cannot run a second time.
        c.started_ = true;
        c.Start();
    }
    static void RemoveComponent(GameObject& g, Component* c) {
        auto& v = g.components_;
        // Erasing the unique_ptr deletes the component, so `c` dangles afterwards. Its OnDisable
        // and OnDestroy must have run by then.
        v.erase(std::remove_if(v.begin(), v.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; }), v.end());
    }
    static void SetListIndex(RuntimeState& st, Component& c, int list, int32_t index) {
        // The record is used without a null check: a component that sits in a hook list must have
        // one.
        detail::HookRecordAccess::Find(st, c)->listIndex[list] = index;
    }
};

namespace {


// The size is read again on each turn, so a component queued by another's Start is started in the
// same pass. Slots are emptied before the call, which keeps the queue from holding a pointer to a
// component that its own Start gets rid of.
void RunPendingStarts(RuntimeState& st) {
    for (size_t i = 0; i < st.pendingStart.size(); ++i) {
        Component* c = st.pendingStart[i];
        if (!c) continue;
        st.pendingStart[i] = nullptr;
        RuntimeAccess::Start(*c);
    }
    st.pendingStart.clear();
}

// Slides the remaining entries over the null slots, keeping their order, and updates each
// component's stored index. [A, null, B] becomes [A, B], and B's index goes from 2 to 1. It must
// not run during a RunHook pass, which would then skip or repeat components.
void CompactList(RuntimeState& st, int i) {
    if (!st.listHoles[i]) return;
    auto& v = st.lists[i];
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (!v[r]) continue;
        RuntimeAccess::SetListIndex(st, *v[r], i, int32_t(w));
        v[w++] = v[r];
    }
    v.resize(w);
    st.listHoles[i] = false;
}

// Calls one hook on a list's components in list order. A slot can turn null during the pass and is
// then skipped. The vector may also grow and reallocate, which is why it is indexed afresh on each
// turn.
template <typename F>
void RunHook(RuntimeState& st, int list, F&& call) {
    auto& v = st.lists[list];
    size_t n = v.size();  // components that join during the pass wait for the next frame
    for (size_t k = 0; k < n; ++k) {
        Component* c = v[k];
        // a component enabled mid-frame waits for its Start before any per-frame hook
        if (c && c->started() && !c->destroyRequested()) call(*c);
    }
}

void ForEachSystem(RuntimeState& st, void (System::*fn)()) {
    // A system created inside another's hook joins from the next phase on.
    std::vector<System*> snapshot;
    // AddSystem pushes to and re-sorts st.systems, which would upset a direct loop over it. The
    // copied pointers stay good because sorting moves the unique_ptrs and not the systems.
    snapshot.reserve(st.systems.size());
    for (auto& s : st.systems) snapshot.push_back(s.get());
    for (System* s : snapshot) (s->*fn)();
}

void ProcessDestroys(RuntimeState& st) {
    // Timed destroys compare against scaled game time, so they stand still while the time scale is
    // 0. The small tolerance absorbs rounding in the summed clock: an entry due at 2.0 already
    // counts at 1.99999995.
    for (size_t i = 0; i < st.timedDestroys.size();) {
        GameObject* g = st.timedDestroys[i].obj.get();
        if (!g) {
            st.timedDestroys.erase(st.timedDestroys.begin() + std::ptrdiff_t(i));
        } else if (st.time.time >= st.timedDestroys[i].at - 1e-7) {
            // The entry goes before Destroy is called, and `i` stays put because the next entry
            // has moved into this slot.
            st.timedDestroys.erase(st.timedDestroys.begin() + std::ptrdiff_t(i));
            Destroy(g);
        } else {
            ++i;
        }
    }
    // OnDestroy may destroy more: loop until settled.
    while (!st.componentDestroyQueue.empty() || !st.destroyQueue.empty()) {
        // The queue is moved to a local, so callbacks can push new requests without disturbing
        // this loop; the outer while picks those up. Components go before whole objects in each
        // round.
        auto comps = std::move(st.componentDestroyQueue);
        st.componentDestroyQueue.clear();
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c) continue;
            GameObject& g = c->gameObject();
            lifecycle::DestroyComponentNow(*c);
            RuntimeAccess::RemoveComponent(g, c);
        }
        auto objs = std::move(st.destroyQueue);
        st.destroyQueue.clear();
        std::vector<GameObject*> roots;
        roots.reserve(objs.size());
        for (auto& r : objs)
            if (GameObject* g = r.get()) roots.push_back(g);
        // Passed as one batch, so that many children of the same parent are taken from its list in
        // a single pass.
        lifecycle::DeleteObjectTrees(roots);
    }
}

}  // namespace

Runtime* detail::currentRuntime = nullptr;

// A clock passed in is borrowed and has to outlive the runtime. The new runtime becomes current at
// once and remembers the one it displaced.
Runtime::Runtime(Clock* clock) : state_(std::make_unique<RuntimeState>()) {
    if (!clock) {
        state_->ownedClock = std::make_unique<SteadyClock>();
        clock = state_->ownedClock.get();
    }
    state_->clock = clock;
    state_->time.realStart = clock->Now();
    previous_ = detail::currentRuntime;
    detail::currentRuntime = this;
    scenes::CreateDefaultScene(*state_);
}

// Makes itself current first, since OnDestroy callbacks reach their world through State(). Objects
// go first, then routines, then systems, so callbacks can still use the systems. If runtime B was
// made while A was current, destroying B makes A current again; if some other runtime is current,
// it stays so.
Runtime::~Runtime() {
    RuntimeState& st = *state_;
    Runtime* outer = detail::currentRuntime;
    detail::currentRuntime = this;
    st.tearingDown = true;
    // The inner loop ends because DeleteObjectTree takes the root out of roots_.
    for (Scene* s : {st.activeScene.get(), st.keptScene.get()}) {
        if (!s) continue;
        while (!s->roots_.empty()) lifecycle::DeleteObjectTree(s->roots_.back());
    }
    detail::DestroyAllRoutines();
    systemsById_.clear();
    st.systems.clear();
    st.systemsByType.clear();
    detail::currentRuntime = (outer == this) ? previous_ : outer;
}

Runtime& Runtime::Current() {
    if (!detail::currentRuntime) {
        // Code run outside any loop (tools, plain unit tests) gets a lasting default world.
        static Runtime* fallback = new Runtime();
        // The constructor has already done this on the first call; the assignment serves a later
        // call that finds no current runtime while the fallback exists.
        detail::currentRuntime = fallback;
    }
    return *detail::currentRuntime;
}

bool Runtime::HasCurrent() { return detail::currentRuntime != nullptr; }
bool Runtime::inFrame() const { return state_->inFrame; }
Clock& Runtime::clock() { return *state_->clock; }

// Matches the exact class under which the system was added; asking for a base class does not find
// a derived one.
System* Runtime::FindSystem(std::type_index type) {
    auto it = state_->systemsByType.find(type);
    return it == state_->systemsByType.end() ? nullptr : it->second;
}

// Ids count up from 0 and are shared by all runtimes, so one runtime's table can have null gaps
// for classes that were asked for elsewhere.
size_t detail::NewSystemTypeId() {
    static size_t next = 0;
    return next++;
}

void Runtime::Remember(size_t id, System* s) {
    // With two slots and id 5 the table grows to six; slots 2 to 4 are null, which lookups take as
    // not cached yet.
    if (id >= systemsById_.size()) systemsById_.resize(id + 1, nullptr);
    systemsById_[id] = s;
}

System& Runtime::AddSystem(std::type_index type, std::unique_ptr<System> system) {
    System& s = *system;
    state_->systemsByType[type] = &s;
    auto& v = state_->systems;
    v.push_back(std::move(system));
    // Stable, so systems of equal order run in the order they were added. Adding a system of order
    // 0 to orders 0 and 10 puts it between them.
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a->order() < b->order(); });
    return s;
}

void Runtime::Frame() {
    RuntimeState& st = *state_;
    double now = st.clock->Now();
    // A negative lastFrameClock means that no frame has been timed yet, so the first one gets a
    // delta of 0.
    double dt = st.time.lastFrameClock < 0 ? 0.0 : now - st.time.lastFrameClock;
    st.time.lastFrameClock = now;
    Tick(dt);
}

void Runtime::Tick(double deltaSeconds) {
    Runtime* outer = detail::currentRuntime;
    detail::currentRuntime = this;
    RuntimeState& st = *state_;
    TimeState& t = st.time;
    st.inFrame = true;

    // With the default maximum, a stall of 2 s advances the world by a third of a second, and a
    // clock that steps back advances it by 0.
    double unscaled = std::clamp(deltaSeconds, 0.0, t.maximumDeltaTime);
    t.frameCount += 1;
    t.unscaledDeltaTime = unscaled;
    t.unscaledTime += unscaled;
    t.deltaTime = unscaled * t.timeScale;
    t.time += t.deltaTime;

    ForEachSystem(st, &System::OnFrameBegin);
    RunPendingStarts(st);

    // Fixed steps: as many as fit into the accumulated game time.
    t.accumulator += t.deltaTime;
    int steps = 0;
    // A delta of 0.05 with steps of 0.02 runs two steps and leaves 0.01 for later frames. The 1e-9
    // lets a step through that rounding left just short. The limit of 50 bounds one frame's work;
    // time beyond it stays in the accumulator. A fixedDeltaTime of 0 turns the steps off.
    while (t.accumulator + 1e-9 >= t.fixedDeltaTime && t.fixedDeltaTime > 0 && steps < 50) {
        t.accumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixed = true;
        RunHook(st, 1, [](Component& c) { c.FixedUpdate(); });
        ForEachSystem(st, &System::OnFixedStep);
        detail::ResumeRoutines({WaitKind::FixedUpdate});
        t.inFixed = false;
        // Components enabled during this step get their Start now, in time for the next step and
        // for Update.
        RunPendingStarts(st);
        ++steps;
    }

    RunHook(st, 0, [](Component& c) { c.Update(); });
    detail::ResumeRoutines({WaitKind::NextFrame, WaitKind::Seconds, WaitKind::RealSeconds, WaitKind::Until, WaitKind::Operation});
    ForEachSystem(st, &System::OnAfterUpdate);
    RunHook(st, 2, [](Component& c) { c.LateUpdate(); });
    ForEachSystem(st, &System::OnAfterLateUpdate);
    ForEachSystem(st, &System::OnRender);
    detail::ResumeRoutines({WaitKind::EndOfFrame});

    ProcessDestroys(st);
    scenes::ProcessLoads(st);
    // Runs again for whatever builders, listeners and wake-up callbacks destroyed during the scene
    // loads.
    ProcessDestroys(st);
    detail::SweepRoutines();
    // The hook passes are over and the destroys are done, so moving entries is possible and this
    // frame's holes are closed together.
    for (int i = 0; i < 4; ++i) CompactList(st, i);
    ForEachSystem(st, &System::OnFrameEnd);

    st.inFrame = false;
    // With no runtime current before the call, this one stays current.
    detail::currentRuntime = outer ? outer : this;
}

// ---- construction batches ----

ConstructionBatch::ConstructionBatch() { ++State().batchDepth; }

ConstructionBatch::ConstructionBatch(size_t expectedObjects) {
    RuntimeState& st = State();
    ++st.batchDepth;
    st.batchObjects.reserve(st.batchObjects.size() + expectedObjects);
}

ConstructionBatch::~ConstructionBatch() {
    RuntimeState& st = State();
    // Batches nest, and objects wake when the outermost one ends. A Resources::Instantiate inside
    // a scene builder raises the depth to 2, so its objects wait for the scene's own batch.
    if (--st.batchDepth > 0) return;
    // New objects wake in creation order, once their builders have set them up. Each object is
    // listed once; its components are walked by index, since callbacks may add more (those
    // woke as they came) and may delete the object.
    for (size_t i = 0; i < st.batchObjects.size(); ++i) {
        const Ref<GameObject> ref = st.batchObjects[i];  // a copy: callbacks may grow the list
        GameObject* g = ref.get();
        if (!g) continue;
        g->inBatch_ = false;
        if (!g->activeInHierarchy() || g->destroyRequested()) continue;
        for (size_t k = 0; k < g->components_.size(); ++k) {
            Component* c = g->components_[k].get();
            if (!c->destroyRequested()) lifecycle::ComponentBecameActive(*c);
            if (!ref.get() || !g->activeInHierarchy()) break;
        }
    }
    st.batchObjects.clear();
    // clear() keeps the capacity; swapping with an empty vector gives the memory back after a
    // large batch.
    if (st.batchObjects.capacity() > 4096) std::vector<Ref<GameObject>>().swap(st.batchObjects);  // a model's worth
}

// ---- deletion ----

namespace lifecycle {

void DeleteObjectTree(GameObject* root) { DeleteObjectTrees({root}); }

// Every tree first hears OnDisable/OnDestroy (parents before children), then the trees leave
// their parents (many children of one parent in one pass over its list) and are deleted,
// children before parents.
void DeleteObjectTrees(const std::vector<GameObject*>& roots) {
    // Tells the renderer that the picture may have changed, so it does not keep the last frame.
    scene_epoch::Bump();
    RuntimeState& st = State();
    std::vector<Ref<GameObject>> tops;
    tops.reserve(roots.size());
    std::vector<GameObject*> stack;
    std::vector<Ref<Component>> comps;
    // a root inside another root's tree goes with that tree
    std::unordered_set<const GameObject*> listed;
    // Left empty for a single root, which has no other root to be inside of, so the walk up its
    // parents is skipped.
    if (roots.size() > 1) listed.insert(roots.begin(), roots.end());
    auto insideAnother = [&](const GameObject* g) {
        // Starts at the parent, so a root does not match itself. With roots A and B, where B lies
        // under A, B is dropped here and deleted as part of A.
        for (const Transform* p = g->transform().parent(); p; p = p->parent())
            if (listed.count(&p->gameObject())) return true;
        return false;
    };
    // held by handle: a callback of one tree may delete a later root
    std::vector<Ref<GameObject>> rootRefs(roots.begin(), roots.end());
    for (auto& rootRef : rootRefs) {
        GameObject* root = rootRef.get();
        if (!root || (!listed.empty() && insideAnother(root))) continue;
        tops.emplace_back(root);
        std::vector<Ref<GameObject>> order;  // pre-order
        stack.assign({root});
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            order.emplace_back(g);
            const auto& ch = g->transform().children();
            // Pushed in reverse, so the first child is popped first: root R with children A and B
            // is listed as R, A, B.
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
        }
        for (auto& r : order) {
            GameObject* g = r.get();
            if (!g) continue;
            MarkDestroyRequested(*g);
            comps.clear();  // (one list for every object: a model has very many)
            // Copied as handles, because a callback may add or destroy components of the same
            // object while the loop below runs.
            for (auto& c : g->components()) comps.emplace_back(c.get());
            for (auto& cr : comps)
                if (Component* c = cr.get()) DestroyComponentNow(*c);
        }
    }
    // Callbacks may have deleted parts of the trees already.
    std::vector<GameObject*> alive;
    alive.reserve(tops.size());
    for (auto& r : tops)
        if (GameObject* g = r.get()) alive.push_back(g);
    // Out of their parents and scenes.
    std::vector<std::pair<Transform*, Transform*>> byParent;  // parent, child
    for (GameObject* top : alive) {
        if (Transform* p = top->transform().parent()) {
            byParent.emplace_back(p, &top->transform());
        } else if (Scene* s = st.SceneOfRoot(top)) {
            // A top without a parent is listed by its scene. Callers that loop until roots_ is
            // empty depend on this removal.
            auto& list = s->roots_;
            list.erase(std::remove(list.begin(), list.end(), top), list.end());
        }
    }
    if (byParent.size() == 1) {
        byParent[0].second->parent_ = nullptr;
        byParent[0].first->RemoveChild(byParent[0].second);
    } else if (!byParent.empty()) {
        // Sorting brings children of one parent together: (P, a), (Q, b), (P, c) gives P one call
        // with a and c, and Q one with b. std::less is used because a plain < on unrelated
        // pointers promises no consistent order.
        std::stable_sort(byParent.begin(), byParent.end(),
                         [](const auto& a, const auto& b) { return std::less<Transform*>()(a.first, b.first); });
        std::vector<Transform*> gone;
        for (size_t i = 0; i < byParent.size();) {
            Transform* parent = byParent[i].first;
            gone.clear();
            for (; i < byParent.size() && byParent[i].first == parent; ++i) {
                byParent[i].second->parent_ = nullptr;
                gone.push_back(byParent[i].second);
            }
            parent->RemoveDetachedChildren(gone);
        }
    }
    // Children before parents.
    std::vector<GameObject*> order;
    for (GameObject* top : alive) {
        order.clear();
        stack.assign({top});
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            order.push_back(g);
            for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
        }
        // The walk above lists a parent before its children, so going backwards deletes children
        // first: R, A, B, with B under A, is deleted as B, A, R.
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            GameObject* g = *it;
            g->transform().extras_.reset();
            delete g;
        }
    }
}

}  // namespace lifecycle

}  // namespace engine
