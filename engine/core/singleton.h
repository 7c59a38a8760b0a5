#pragma once
// The single-instance pattern of scene components: the first instance registers itself in a
// static field when it wakes; later instances leave the field alone. The field is cleared when
// the registered instance is destroyed.
#include "engine/core/component.h"

namespace engine {

namespace detail {
void WatchSingleton(Component* owner, void** slot, void* value);
}

// Call from Awake: returns true when `self` became the instance.
template <typename T>
bool RegisterSingleton(T* self, T*& slot) {
    if (slot != nullptr) return slot == self;  // cleared when its instance goes
    slot = self;
    detail::WatchSingleton(self, reinterpret_cast<void**>(&slot), static_cast<void*>(self));
    return true;
}

}  // namespace engine
