#pragma once
// A host for tests: it answers every class name, records every call (class, method or field,
// arguments, the object called) and answers with values the test configures.
//
//     RecordingHost host;
//     host.Install();
//     host.Answer("getCoinCount", 120);
//     ... run game code ...
//     ASSERT_EQ(host.Count("setCoinCount"), 1u);
//     EXPECT_EQ(host.Calls("setCoinCount")[0].args, (HostArgs{150}));
//
// Unconfigured methods answer nothing (read as false, 0, "" or null). The player class's
// "currentActivity" is one recording object of class kActivityClass; constructing any class
// gives a fresh recording object. The platform services are recorded too, as calls of class
// kPlatformClass named "OpenURL" and "SetClipboardText" with their one argument.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/host.h"
#include "engine/host/host_value.h"

namespace engine {

enum class HostCallKind { Call, CallStatic, Get, GetStatic, New, Platform };

struct HostCall {
    HostCallKind kind = HostCallKind::Call;
    std::string className;  // the object's class, or the class of a static call
    std::string method;     // method or field name; "<init>" for construction
    HostArgs args;
    uint64_t object = 0;    // handle of the object called; 0 for static calls and construction
    std::string ToString() const;
};

void PrintTo(const HostCall& call, std::ostream* out);

class RecordingHost {
public:
    static constexpr std::string_view kActivityClass = "engine.Activity";
    static constexpr std::string_view kPlatformClass = "engine.Platform";

    using Answerer = std::function<HostValue(const HostCall& call)>;

    RecordingHost();

    // Becomes the host of the current runtime (every class name, both platform services).
    void Install(HostPlatform platform = HostPlatform::Desktop);

    // The answer of `method` (or field) on any class, or on one class. A class-specific answer
    // wins over the general one.
    void Answer(std::string method, HostValue value);
    void Answer(std::string className, std::string method, HostValue value);
    void AnswerWith(std::string method, Answerer answerer);
    // Each call of `method` answers a new recording object of `className`.
    void AnswerObject(std::string method, std::string className);
    // Calls of `method` raise HostException(message), as a failing host method does.
    void Throw(std::string method, std::string message);

    // The activity the player class hands out, and further recording objects for answers.
    std::shared_ptr<HostObject> activity() const;
    std::shared_ptr<HostObject> MakeObject(std::string className);

    const std::vector<HostCall>& calls() const;
    // Calls, static calls, constructions and platform services named `method`, in order.
    std::vector<HostCall> Calls(std::string_view method) const;
    size_t Count(std::string_view method) const;
    // Reads of the instance or static field `field`.
    size_t FieldReads(std::string_view field) const;
    // Every method name called (field reads left out), in order.
    std::vector<std::string> MethodNames() const;
    void ClearCalls();

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
