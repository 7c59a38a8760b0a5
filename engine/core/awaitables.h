#pragma once
// Awaiting a gradual scene load from a routine: co_await engine::WaitFor(op).
#include <memory>

#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"

namespace engine {

struct WaitFor {
    std::shared_ptr<AsyncOperation> op;
    explicit WaitFor(std::shared_ptr<AsyncOperation> o) : op(std::move(o)) {}
    bool await_ready() const { return !op || op->isDone(); }
    void await_suspend(std::coroutine_handle<>) { detail::SetWaitOperation(op); }
    void await_resume() const noexcept {}
};

}  // namespace engine
