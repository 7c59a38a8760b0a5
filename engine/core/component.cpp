/*
 * Components are taken through their lifecycle here, and the runtime's hook lists and start queue
 * are kept in step with it. Flags on the component record which steps have run, and they are set
 * before the matching callback so that a callback which enables, disables or destroys things does
 * not repeat a step. Leaving a list or the queue nulls the entry and keeps its place, since other
 * components store their indexes into it. The tables at the end remember how component classes
 * relate, for ComponentCast.
 */
#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/runtime_state.h"
#include "engine/core/scene_epoch.h"

namespace engine {

static_assert(sizeof(Component) <= 24, "a component's own state stays small: there are several per voxel");

Component::~Component() {
    // Normally released when it was destroyed; one deleted some other way must not stay listed.
    if (hasHookRecord_ && Runtime::HasCurrent()) lifecycle::ReleaseHooks(*this);
}

Transform& Component::transform() const { return gameObject_->transform(); }
const ObjectName& Component::name() const { return gameObject_->name(); }

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    scene_epoch::Bump();
    // Before Awake has run only the flag changes; ComponentBecameActive reads it once the object
    // becomes active.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (State().batchDepth > 0) return;  // the batch end settles it
    // Disabling a component calls OnDisable but keeps its routines running.
    if (value) lifecycle::ComponentBecameActive(*this);
    else lifecycle::ComponentBecameInactive(*this);
}

namespace lifecycle {

void RegisterHooks(Component& c) {
    // Bit i of hooks_ stands for st.lists[i], so a value of 5 joins lists 0 and 2. Higher bits
    // have no list here.
    if (!(c.hooks_ & 15u)) return;
    RuntimeState& st = State();
    HookRecord& rec = detail::HookRecordAccess::Of(st, c);
    for (int i = 0; i < 4; ++i) {
        // An index of 0 or more means already listed, so a repeated call adds no second entry.
        if (!(c.hooks_ & (1 << i)) || rec.listIndex[i] >= 0) continue;
        rec.listIndex[i] = int32_t(st.lists[i].size());
        st.lists[i].push_back(&c);
    }
}

void UnregisterHooks(Component& c) {
    RuntimeState& st = State();
    HookRecord* rec = detail::HookRecordAccess::Find(st, c);
    if (!rec) return;
    for (int i = 0; i < 4; ++i) {
        int32_t at = rec->listIndex[i];
        if (at < 0) continue;
        // Erasing would shift the entries behind it and make their stored indexes wrong. listHoles
        // records that the list now contains nulls.
        st.lists[i][size_t(at)] = nullptr;
        st.listHoles[i] = true;
        rec->listIndex[i] = -1;
    }
}

void ReleaseHooks(Component& c) {
    RuntimeState& st = State();
    HookRecord* rec = detail::HookRecordAccess::Find(st, c);
    if (!rec) return;
    // Must come before Release, as it finds the list positions through the record.
    UnregisterHooks(c);
    if (c.startQueued_) {
        size_t at = size_t(rec->pendingStart);
        // The entry is cleared only if it still holds this component, since the stored index may
        // no longer match the queue.
        if (at < st.pendingStart.size() && st.pendingStart[at] == &c) st.pendingStart[at] = nullptr;
        c.startQueued_ = false;
    }
    detail::HookRecordAccess::Release(st, c);
}

void ComponentBecameActive(Component& c) {
    RuntimeState& st = State();
    scene_epoch::Bump();
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        // Awake may have destroyed the component or deactivated its object, and OnEnable must not
        // follow then.
        if (c.destroyRequested() || !c.gameObject_->activeInHierarchy()) return;
    }
    if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        RegisterHooks(c);
        c.OnEnable();
        // enableCalled_ is tested again because OnEnable may have disabled the component. One that
        // is already started or queued is not queued a second time.
        if (!c.started_ && !c.startQueued_ && c.enableCalled_) {
            if (!(c.hooks_ & (detail::kStart | detail::kUpdate | detail::kFixedUpdate | detail::kLateUpdate))) {
                // nothing to run before a first frame hook: started at once, and no queue entry
                c.started_ = true;
                return;
            }
            c.startQueued_ = true;
            // The size before the push is the index the component is about to take.
            detail::HookRecordAccess::Of(st, c).pendingStart = int32_t(st.pendingStart.size());
            st.pendingStart.push_back(&c);
        }
    }
}

void ComponentBecameInactive(Component& c) {
    scene_epoch::Bump();
    // OnDisable runs only to match an earlier OnEnable, so a component that was never enabled gets
    // none.
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    UnregisterHooks(c);
    c.OnDisable();
}

void DestroyComponentNow(Component& c) {
    RuntimeState& st = State();
    scene_epoch::Bump();
    // Marked first so that the callbacks below already see the request. OnDisable comes before
    // OnDestroy, and a component that never had Awake gets no OnDestroy.
    MarkDestroyRequested(c);
    ComponentBecameInactive(c);
    StopRoutinesOf(c);
    ReleaseHooks(c);  // out of the start queue too
    if (c.awoken_) c.OnDestroy();
    StopRoutinesOf(c);  // OnDestroy may have started one
    auto it = st.singletonSlots.find(&c);
    if (it != st.singletonSlots.end()) {
        // A slot is cleared only while it still holds this component's value, so an instance that
        // has since taken it over stays in place.
        for (auto& s : it->second)
            if (*s.slot == s.value) *s.slot = nullptr;
        st.singletonSlots.erase(it);
    }
}

}  // namespace lifecycle

namespace detail {

uint16_t NewComponentTypeId() {
    static uint16_t next = 0;
    // Numbers run from 1 to 65535; 0 is kept for "not known".
    if (next == 0xffff) return 0;  // out of numbers: such classes are asked through dynamic_cast
    return ++next;
}

ComponentTypeTable componentTypes;

// Grows the table to fit and leaves new entries at 0, not yet known: exact 5 and target 3 need six
// rows, the last with four entries. Later growth can move a row, so the reference is for immediate
// use.
int8_t& ComponentTypeRelationSlow(uint16_t exact, uint16_t target) {
    auto& table = componentTypes.rows;
    if (exact >= table.size()) table.resize(size_t(exact) + 1);
    std::vector<int8_t>& row = table[exact];
    if (target >= row.size()) row.resize(size_t(target) + 1, 0);
    return row[target];
}

int32_t& ComponentCrossOffsetSlow(uint16_t exact, uint16_t target) {
    auto& table = componentTypes.crossOffsets;
    if (exact >= table.size()) table.resize(size_t(exact) + 1);
    std::vector<int32_t>& row = table[exact];
    // Filled with kNotKnown because 0 could be a real offset.
    if (target >= row.size()) row.resize(size_t(target) + 1, kNotKnown);
    return row[target];
}

// One owner may have several slots; DestroyComponentNow goes through them all.
void WatchSingleton(Component* owner, void** slot, void* value) { State().singletonSlots[owner].push_back({slot, value}); }

}  // namespace detail

}  // namespace engine
