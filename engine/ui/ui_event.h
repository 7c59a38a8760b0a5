#pragma once
// A list of listeners that widgets invoke: onClick, onValueChanged, ... Listeners run in the
// order they were added. A listener added or removed while the event runs takes effect from the
// next Invoke.
//
//   button->onClick.AddListener([&] { ++clicks; });
//   auto id = toggle->onValueChanged.AddListener([](bool on) { ... });
//   toggle->onValueChanged.RemoveListener(id);
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    ListenerId AddListener(Listener listener) {
        ListenerId id = ++nextId_;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    // False when no listener has this id.
    bool RemoveListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->id == id) {
                listeners_.erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) const {
        // A copy, so listeners may add or remove listeners (or destroy the widget) while it runs.
        auto snapshot = listeners_;
        for (const auto& entry : snapshot)
            if (entry.fn) entry.fn(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    ListenerId nextId_ = 0;
};

}  // namespace engine
