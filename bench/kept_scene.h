// A scene that a group of benchmarks builds once and shares. Only one is kept at a time, and a
// benchmark that builds a harness of its own releases it first: two harnesses alive at once
// would share the game's single instances (the host's receiver, the controllers), and the
// newer game would find the older one's objects in their places.
#pragma once

#include <memory>

namespace kiln::bench {

namespace detail {
struct KeptSlot {
    std::shared_ptr<void> scene;
    const void* type = nullptr;
};
inline KeptSlot& Slot() {
    static auto* slot = new KeptSlot();  // a scene still kept at exit is left to the process's end
    return *slot;
}
template <typename T>
const void* TypeKey() {
    static const char key = 0;
    return &key;
}
}  // namespace detail

// Destroys the kept scene, if any.
inline void ReleaseKeptScene() {
    detail::KeptSlot& slot = detail::Slot();
    slot.scene.reset();
    slot.type = nullptr;
}

// As a first member of a scene that holds its own harness: releases the kept scene before it.
struct NoKeptScene {
    NoKeptScene() { ReleaseKeptScene(); }
};

// The kept scene of type T, built on first use (after releasing a kept scene of another type).
template <typename T>
T& KeptScene() {
    detail::KeptSlot& slot = detail::Slot();
    if (slot.type != detail::TypeKey<T>()) {
        ReleaseKeptScene();
        slot.scene = std::make_shared<T>();
        slot.type = detail::TypeKey<T>();
    }
    return *static_cast<T*>(slot.scene.get());
}

}  // namespace kiln::bench
