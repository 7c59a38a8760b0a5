#pragma once
// The world the game runs in: every object, the frame loop, the clocks, the scenes and the
// engine systems. One runtime is current at a time; the program makes one at start, each test
// makes its own.
//
// One frame, in order: systems' frame begin (input) → pending Start calls → fixed steps
// (FixedUpdate, systems' fixed step, WaitForFixedUpdate routines; 0.02 s accumulated over
// frames) → Update → routines → systems after update (tweens) → LateUpdate → systems after late
// update → render → end-of-frame routines → deferred destroys → scene loads → systems' frame end.
#include <cstddef>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/system.h"

namespace engine {

struct RuntimeState;

namespace detail {
// Each system class gets a small number on first use, for the runtime's table of systems.
size_t NewSystemTypeId();
template <typename T>
inline size_t SystemTypeId() {
    static const size_t id = NewSystemTypeId();
    return id;
}
}  // namespace detail

class Runtime {
public:
    explicit Runtime(Clock* clock = nullptr);  // null: a steady clock of its own
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static bool HasCurrent();

    // One frame of `deltaSeconds` of real time; the clock is not read.
    void Tick(double deltaSeconds);
    // One frame timed by the clock (the time since the previous Frame call).
    void Frame();
    bool inFrame() const;

    Clock& clock();

    template <typename T>
    T& GetSystem() {
        const size_t id = detail::SystemTypeId<T>();
        if (id < systemsById_.size() && systemsById_[id]) return static_cast<T&>(*systemsById_[id]);
        System* s = FindSystem(typeid(T));
        if (!s) s = &AddSystem(typeid(T), std::make_unique<T>());
        Remember(id, s);
        return static_cast<T&>(*s);
    }
    template <typename T>
    T* FindSystem() {
        const size_t id = detail::SystemTypeId<T>();
        if (id < systemsById_.size() && systemsById_[id]) return static_cast<T*>(systemsById_[id]);
        System* s = FindSystem(typeid(T));
        if (s) Remember(id, s);
        return static_cast<T*>(s);
    }

    RuntimeState& state() { return *state_; }

private:
    System* FindSystem(std::type_index type);
    System& AddSystem(std::type_index type, std::unique_ptr<System> system);
    void Remember(size_t id, System* s);
    std::unique_ptr<RuntimeState> state_;
    std::vector<System*> systemsById_;  // by SystemTypeId, filled as they are asked for
    Runtime* previous_ = nullptr;
};

}  // namespace engine
