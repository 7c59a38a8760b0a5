#pragma once
// Stepwise routines: C++20 coroutines owned by a component. A routine runs at once up to its
// first wait, then resumes from the loop when the wait is over:
//
//   engine::Routine Blink(GameObject& go) {
//       go.SetActive(false);
//       co_await engine::WaitForSeconds(0.5f);
//       go.SetActive(true);
//   }
//   component.StartCoroutine(Blink(go));
//
// A routine stops when its component's object is deactivated or destroyed, when the component
// is destroyed, or through StopCoroutine / StopAllCoroutines.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;
class AsyncOperation;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, FixedUpdate, EndOfFrame, Until, Child, Operation };

struct RoutineEntry;

class Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one
        RoutineEntry* entry = nullptr;
        bool done = false;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return bool(handle_); }
    Handle release() { Handle h = handle_; handle_ = nullptr; return h; }

    // Awaiting a routine inside another runs it as a step of the outer one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> outer);
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

// A started routine, for StopCoroutine. Empty when the routine finished during its first run.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool running() const;
};

namespace detail {
void SetWait(WaitKind kind, double value, std::function<bool()> predicate = {});
void SetWaitOperation(std::shared_ptr<AsyncOperation> op);
}

// Game time (scaled), checked each frame after Update. 0 resumes on the next frame.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const { detail::SetWait(WaitKind::Seconds, seconds); }
    void await_resume() const noexcept {}
};

// Real time, not affected by the time scale or pauses of the game clock.
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const { detail::SetWait(WaitKind::RealSeconds, seconds); }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const { detail::SetWait(WaitKind::NextFrame, 0); }
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const { detail::SetWait(WaitKind::FixedUpdate, 0); }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const { detail::SetWait(WaitKind::EndOfFrame, 0); }
    void await_resume() const noexcept {}
};

// Checked once a frame after Update; resumes when the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<>) { detail::SetWait(WaitKind::Until, 0, condition); }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> condition;
    explicit WaitWhile(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const { return !condition(); }
    void await_suspend(std::coroutine_handle<>) {
        auto c = condition;
        detail::SetWait(WaitKind::Until, 0, [c] { return !c(); });
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
