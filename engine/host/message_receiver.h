#pragma once
// Messages from the host to scene objects: the host names an object, a method and passes one
// string. A component takes messages by deriving from MessageReceiver and naming its methods:
//
//     class Receiver : public engine::Component, public engine::MessageReceiver {
//     public:
//         Receiver() { OnMessage("EntryMainScene", [this](const std::string&) { EntryMainScene(); }); }
//     };
//
//     engine::SendMessage("Receiver", "EntryMainScene", "");
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/system.h"

namespace engine {

class GameObject;

class MessageReceiver {
public:
    using Handler = std::function<void(const std::string& argument)>;
    virtual ~MessageReceiver() = default;

    // Runs the handler of `method`; false when this receiver has none.
    bool ReceiveMessage(std::string_view method, const std::string& argument);
    bool HasMessage(std::string_view method) const;

protected:
    void OnMessage(std::string method, Handler handler);

private:
    std::unordered_map<std::string, Handler> handlers_;
};

// Delivers at once to every component of `target` that has the method. False (with a log
// line) when none has it.
bool SendMessage(GameObject& target, std::string_view method, const std::string& argument);
// Delivers to the first active object of that name (see GameObject::Find). False (with a log
// line) when there is no such object or no component of it has the method.
bool SendMessage(std::string_view objectName, std::string_view method, const std::string& argument);

// For a host that runs on another thread: messages wait in the runtime's queue and are
// delivered with SendMessage at the beginning of the next frame. Obtain the queue on the main
// thread (HostMessageQueue::Current()); Post may then be called from any thread.
class HostMessageQueue : public System {
public:
    static HostMessageQueue& Current();

    void Post(std::string objectName, std::string method, std::string argument);
    // Delivers everything queued so far, in order (the runtime does this at each frame begin).
    void DeliverPending();
    size_t pendingCount() const;

    void OnFrameBegin() override { DeliverPending(); }

private:
    struct Pending {
        std::string objectName, method, argument;
    };
    mutable std::mutex mutex_;
    std::vector<Pending> pending_;
};

}  // namespace engine
