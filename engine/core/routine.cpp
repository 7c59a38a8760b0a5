/*
 * Runs coroutines for components. StartCoroutine files an entry in the shared runtime state and
 * runs the routine at once up to its first wait; the wait is noted through SetWait on whichever
 * entry is marked as running. ResumeRoutines later continues the entries whose wait is over, at
 * the innermost routine of a chain of awaits. Stopped or finished entries lose their frames first
 * and leave the list only in SweepRoutines.
 */
#include "engine/core/routine.h"

#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime_state.h"
#include "engine/core/time.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        // Just one Routine may hold a frame, since the destructor destroys whatever handle it
        // finds.
        o.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// Links the inner routine to the outer one and makes it the leaf, so that later resumes go
// straight to the innermost frame. Returning the handle starts it without nesting another resume
// call on the stack.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> outer) {
    RoutineEntry* e = State().runningRoutine;
    handle_.promise().continuation = outer;
    handle_.promise().entry = e;
    if (e) e->leaf = handle_;
    return handle_;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    p.done = true;
    if (p.continuation) {
        // The leaf moves back before the outer routine goes on, so its next wait resumes the right
        // frame.
        if (p.entry) p.entry->leaf = p.continuation;
        return p.continuation;
    }
    // Only the outermost routine ends the entry. Its frame is still in use here, so Resume
    // destroys it once control is back there.
    if (p.entry) p.entry->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to learn its type. The exception stops here, and the coroutine goes on to
        // its final suspend point.
        throw;
    } catch (const std::exception& ex) {
        Log::Error(std::string("routine failed: ") + ex.what());
    } catch (...) {
        Log::Error("routine failed with an unknown exception");
    }
}

namespace {

// Destroys the outermost frame; a Routine held in that frame takes its own frame along. The frames
// must be suspended, so callers check `running` first or know that nothing runs. Clearing `top`
// lets SweepRoutines drop the entry.
void DestroyEntryFrames(RoutineEntry& e) {
    if (e.top) {
        e.top.destroy();
        e.top = nullptr;
        e.leaf = nullptr;
    }
}

void Resume(RoutineEntry& e) {
    RuntimeState& st = State();
    RoutineEntry* previous = st.runningRoutine;
    // Saved and restored because a routine may start another one, which comes through here again
    // before the first has suspended.
    st.runningRoutine = &e;
    e.wait = WaitKind::None;
    e.predicate = nullptr;
    e.operation.reset();
    e.running = true;
    e.leaf.resume();
    e.running = false;
    st.runningRoutine = previous;
    // A routine that stopped itself was only marked, as its frame was executing; it can be
    // destroyed now.
    if (e.finished || e.stopped) DestroyEntryFrames(e);
}

}  // namespace

Coroutine Component::StartCoroutine(Routine routine) {
    if (!routine.valid()) return {};
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + (gameObject_ ? std::string(gameObject_->name()) : std::string()) + "' is inactive!");
        return {};
    }
    RuntimeState& st = State();
    auto entry = std::make_unique<RoutineEntry>();
    RoutineEntry& e = *entry;
    e.id = st.nextRoutineId++;
    e.owner = this;
    auto h = routine.release();
    h.promise().entry = &e;
    e.top = h;
    e.leaf = h;
    e.frameStarted = st.time.frameCount;
    // Filed before the first run, so the routine can be found and stopped from inside itself. `e`
    // stays valid because the list holds pointers, and growing it doesn't move the entry.
    st.routines.push_back(std::move(entry));
    Resume(e);
    if (e.finished || e.stopped) return {};
    return Coroutine{e.id};
}

void Component::StopCoroutine(Coroutine c) {
    for (auto& e : State().routines) {
        if (e->id != c.id || e->owner != this) continue;
        e->stopped = true;
        if (!e->running) DestroyEntryFrames(*e);
    }
}

void Component::StopAllCoroutines() { lifecycle::StopRoutinesOf(*this); }

bool Coroutine::running() const {
    if (!id) return false;
    for (auto& e : State().routines)
        if (e->id == id) return !e->finished && !e->stopped;
    // An id no longer in the list belongs to a routine already swept.
    return false;
}

namespace lifecycle {
void StopRoutinesOf(Component& c) {
    for (auto& e : State().routines) {
        if (e->owner != &c || e->stopped) continue;
        e->stopped = true;
        if (!e->running) DestroyEntryFrames(*e);
    }
}
}  // namespace lifecycle

namespace detail {

void SetWait(WaitKind kind, double value, std::function<bool()> predicate) {
    RuntimeState& st = State();
    RoutineEntry* e = st.runningRoutine;
    if (!e) {
        Log::Error("a routine waited outside StartCoroutine; it will never resume");
        return;
    }
    e->wait = kind;
    // Counts from the frame in which this wait began, not from the start of the routine.
    e->frameStarted = st.time.frameCount;
    switch (kind) {
        case WaitKind::Seconds: e->wakeAt = Time::time() + value; break;
        case WaitKind::RealSeconds: e->wakeAt = Time::realtimeSinceStartup() + value; break;
        case WaitKind::Until: e->predicate = std::move(predicate); break;
        default: break;
    }
}

void SetWaitOperation(std::shared_ptr<AsyncOperation> op) {
    SetWait(WaitKind::Operation, 0);
    if (RoutineEntry* e = State().runningRoutine) e->operation = std::move(op);
}

namespace {
// A routine whose owner, or an ancestor of its owner's object, is waiting for destruction never
// resumes again.
bool OwnerDestroyPending(const Component* c) {
    // An entry without an owner counts as pending too, so it is stopped, not resumed.
    if (!c || c->destroyRequested()) return true;
    for (const Transform* t = &c->gameObject().transform(); t; t = t->parent())
        if (t->gameObject().destroyRequested()) return true;
    return false;
}
}  // namespace

// Resumes the routines whose wait of one of the given kinds is over.
void ResumeRoutines(std::initializer_list<WaitKind> kinds) {
    RuntimeState& st = State();
    // Routines started during this pass lie beyond n and wait for a later call; the second bound
    // covers a list that got shorter.
    size_t n = st.routines.size();
    for (size_t i = 0; i < n && i < st.routines.size(); ++i) {
        RoutineEntry& e = *st.routines[i];
        if (e.finished || e.stopped || e.running || !e.leaf) continue;
        bool match = false;
        for (WaitKind k : kinds) match |= (e.wait == k);
        if (!match) continue;
        // Checked before the wait itself, so a predicate is not called for an owner about to go.
        if (OwnerDestroyPending(e.owner)) {
            e.stopped = true;
            DestroyEntryFrames(e);
            continue;
        }
        // A wait of 0 seconds begun in frame 10 ends in frame 11 at the earliest.
        bool laterFrame = st.time.frameCount > e.frameStarted;
        bool ready = false;
        switch (e.wait) {
            case WaitKind::NextFrame: ready = laterFrame; break;
            // The small tolerance absorbs rounding: with wakeAt 1.5, a clock at 1.49999995 is
            // enough and no further frame is lost.
            case WaitKind::Seconds: ready = laterFrame && Time::time() >= e.wakeAt - 1e-7; break;
            case WaitKind::RealSeconds: ready = laterFrame && Time::realtimeSinceStartup() >= e.wakeAt - 1e-7; break;
            case WaitKind::Until: ready = laterFrame && e.predicate && e.predicate(); break;
            // No later frame is needed here: an operation that is already done lets the routine go
            // on in the same frame.
            case WaitKind::Operation: ready = e.operation && e.operation->isDone(); break;
            case WaitKind::FixedUpdate:
            // Being called with this kind is the whole condition. A routine that waits for it
            // again is not visited twice in one pass.
            case WaitKind::EndOfFrame: ready = true; break;
            default: break;
        }
        if (ready) Resume(e);
    }
}

void SweepRoutines() {
    auto& r = State().routines;
    r.erase(std::remove_if(r.begin(), r.end(), [](const std::unique_ptr<RoutineEntry>& e) {
                // A running entry stays even when stopped, because Resume still uses it after the
                // coroutine returns.
                return !e->running && (e->finished || e->stopped) && !e->top;
            }),
            r.end());
}

void DestroyAllRoutines() {
    // Doesn't look at `running`, so it must not be called from inside a routine.
    for (auto& e : State().routines) DestroyEntryFrames(*e);
    State().routines.clear();
}

}  // namespace detail
}  // namespace engine
