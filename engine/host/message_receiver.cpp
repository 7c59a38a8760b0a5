/*
 * Routes a named message with one string argument to handlers that components have registered. A
 * send by object name finds the object, then offers the message to each of its receiving
 * components. Messages from other threads go through a mutex-guarded queue, which is emptied at
 * frame begin by the same send function.
 */
#include "engine/host/message_receiver.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

// Registering a method again replaces its earlier handler.
void MessageReceiver::OnMessage(std::string method, Handler handler) { handlers_[std::move(method)] = std::move(handler); }

bool MessageReceiver::HasMessage(std::string_view method) const { return handlers_.count(std::string(method)) > 0; }

bool MessageReceiver::ReceiveMessage(std::string_view method, const std::string& argument) {
    auto it = handlers_.find(std::string(method));
    if (it == handlers_.end()) return false;
    Handler handler = it->second;  // the handler may replace handlers or destroy the receiver
    handler(argument);
    return true;
}

bool SendMessage(GameObject& target, std::string_view method, const std::string& argument) {
    // Receivers are collected before any handler runs, because a handler may change the object's
    // component list. A reference that has become null by its turn is skipped.
    std::vector<Ref<Component>> components;
    for (const auto& c : target.components())
        if (dynamic_cast<MessageReceiver*>(c.get()) && !c->destroyRequested()) components.emplace_back(c.get());
    bool delivered = false;
    for (auto& ref : components) {
        Component* c = ref.get();
        if (!c) continue;
        if (dynamic_cast<MessageReceiver*>(c)->ReceiveMessage(method, argument)) delivered = true;
    }
    // Reading the target here is fine even though handlers may destroy objects: on this path no
    // handler has run.
    if (!delivered) Log::Warningf("SendMessage {0} has no receiver on '{1}'", method, target.name());
    return delivered;
}

bool SendMessage(std::string_view objectName, std::string_view method, const std::string& argument) {
    GameObject* target = GameObject::Find(objectName);
    if (!target) {
        Log::Warningf("SendMessage {0}: no active object named '{1}'", method, objectName);
        return false;
    }
    return SendMessage(*target, method, argument);
}

HostMessageQueue& HostMessageQueue::Current() { return Runtime::Current().GetSystem<HostMessageQueue>(); }

void HostMessageQueue::Post(std::string objectName, std::string method, std::string argument) {
    std::lock_guard lock(mutex_);
    pending_.push_back({std::move(objectName), std::move(method), std::move(argument)});
}

size_t HostMessageQueue::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void HostMessageQueue::DeliverPending() {
    std::vector<Pending> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the batch and unlocking before delivery lets a handler call Post without
        // deadlocking. What it posts waits for the next delivery.
        batch.swap(pending_);
    }
    for (auto& m : batch) SendMessage(m.objectName, m.method, m.argument);
}

}  // namespace engine
