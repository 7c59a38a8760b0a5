/*
 * Stands in for a real host: it records each call made through the host interface and replies with
 * answers configured beforehand. Install puts a class resolver and platform services into Host;
 * the classes and objects they lead to pass every call to one shared State, which logs it and
 * looks up an answer. These parts hold State weakly, so it lives no longer than its RecordingHost
 * and its users, and calls made afterwards fail or answer nothing. Calls and answers have no lock.
 */
#include "engine/host/recording_host.h"

#include <map>

namespace engine {

struct RecordingHost::State : std::enable_shared_from_this<RecordingHost::State> {
    std::vector<HostCall> calls;
    // The newline keeps the two parts apart: without it, "ab" + "c" and "a" + "bc" would be the
    // same key. The kind of call is not in the key, so a field and a method of one name share an
    // answer.
    std::map<std::string, Answerer, std::less<>> answers;  // "class\nmethod" or "\nmethod"
    // Starts at 1 because 0 in a recorded call means that no object was involved.
    uint64_t nextHandle = 1;
    std::shared_ptr<HostObject> activity;

    static std::string Key(std::string_view className, std::string_view method) {
        return std::string(className) + "\n" + std::string(method);
    }

    HostValue Handle(HostCall call) {
        // Recorded before the answer runs, so a call whose answer throws is still in the log.
        calls.push_back(call);
        const Answerer* answerer = nullptr;
        // An answer for the exact class wins over one for the method on any class.
        if (auto it = answers.find(Key(call.className, call.method)); it != answers.end()) answerer = &it->second;
        else if (auto it2 = answers.find(Key("", call.method)); it2 != answers.end()) answerer = &it2->second;
        if (answerer) {
            Answerer copy = *answerer;  // an answer may configure further answers
            return copy(call);
        }
        return {};
    }

    std::shared_ptr<HostObject> MakeObject(std::string className);
};

namespace {

class RecordingObject : public HostObject {
public:
    RecordingObject(std::weak_ptr<RecordingHost::State> state, std::string className, uint64_t handle)
        : state_(std::move(state)), className_(std::move(className)), handle_(handle) {}

    std::string className() const override { return className_; }
    uint64_t handle() const override { return handle_; }

    HostValue Call(std::string_view method, const HostArgs& args) override {
        return Record(HostCallKind::Call, method, args);
    }
    HostValue Get(std::string_view field) override { return Record(HostCallKind::Get, field, {}); }

private:
    HostValue Record(HostCallKind kind, std::string_view name, const HostArgs& args) {
        auto state = state_.lock();
        // Code under test may keep an object longer than the host. Its class name and handle stay
        // readable, but calls and field reads throw.
        if (!state) throw HostException("the recording host is gone");
        return state->Handle({kind, className_, std::string(name), args, handle_});
    }

    std::weak_ptr<RecordingHost::State> state_;
    std::string className_;
    uint64_t handle_;
};

class RecordingClass : public HostClass {
public:
    RecordingClass(std::weak_ptr<RecordingHost::State> state, std::string className)
        : state_(std::move(state)), className_(std::move(className)) {}

    HostValue CallStatic(std::string_view method, const HostArgs& args) override {
        return Lock()->Handle({HostCallKind::CallStatic, className_, std::string(method), args, 0});
    }

    HostValue GetStatic(std::string_view field) override {
        auto state = Lock();
        bool isActivity = className_ == Host::kPlayerClass && field == Host::kCurrentActivityField;
        HostValue answer = state->Handle({HostCallKind::GetStatic, className_, std::string(field), {}, 0});
        // The built-in activity is only a fallback: a configured answer for this field replaces
        // it, and the read is recorded either way.
        if (isActivity && answer.isNone()) return state->activity;
        return answer;
    }

    std::shared_ptr<HostObject> New(const HostArgs& args) override {
        auto state = Lock();
        // Constructors are recorded and answered under the name "<init>". If the answer holds no
        // object, a fresh one of this class is made.
        HostValue answer = state->Handle({HostCallKind::New, className_, "<init>", args, 0});
        if (auto obj = answer.AsObject()) return obj;
        return state->MakeObject(className_);
    }

private:
    std::shared_ptr<RecordingHost::State> Lock() const {
        auto state = state_.lock();
        if (!state) throw HostException("the recording host is gone");
        return state;
    }
    std::weak_ptr<RecordingHost::State> state_;
    std::string className_;
};

}  // namespace

// weak_from_this works only once a shared_ptr owns the State, so this must not be called from
// State's constructor.
std::shared_ptr<HostObject> RecordingHost::State::MakeObject(std::string className) {
    return std::make_shared<RecordingObject>(weak_from_this(), std::move(className), nextHandle++);
}

// Object members print with "." and the handle, static ones with "::": field f of class C reads as
// "C#2.f" on object 2 and as "C::f" when static.
std::string HostCall::ToString() const {
    std::string target = className;
    if (object) target += "#" + std::to_string(object);
    switch (kind) {
        case HostCallKind::Call: return target + "." + method + "(" + engine::ToString(args) + ")";
        case HostCallKind::CallStatic: return target + "::" + method + "(" + engine::ToString(args) + ")";
        case HostCallKind::Get: return target + "." + method;
        case HostCallKind::GetStatic: return target + "::" + method;
        case HostCallKind::New: return "new " + className + "(" + engine::ToString(args) + ")";
        case HostCallKind::Platform: return method + "(" + engine::ToString(args) + ")";
    }
    return method;
}

// GoogleTest finds this by argument-dependent lookup and uses it to print calls in failure
// messages.
void PrintTo(const HostCall& call, std::ostream* out) { *out << call.ToString(); }

RecordingHost::RecordingHost() : state_(std::make_shared<State>()) {
    // The first object made, so the activity has handle 1. State refers to it strongly and it
    // refers back weakly, which avoids an ownership cycle.
    state_->activity = state_->MakeObject(std::string(kActivityClass));
}

void RecordingHost::Install(HostPlatform platform) {
    Host::Reset();
    std::weak_ptr<State> weak = state_;
    // Any class name resolves, each time to a new RecordingClass; they behave alike because what
    // they record and answer is in State. Once State is gone the resolver answers null.
    Host::SetClassResolver([weak](std::string_view className) -> std::shared_ptr<HostClass> {
        if (weak.expired()) return nullptr;
        return std::make_shared<RecordingClass>(weak, std::string(className));
    });
    Host::SetPlatform(platform);
    auto service = [weak](const char* name) {
        return [weak, name](const std::string& text) {
            auto state = weak.lock();
            if (!state) return false;
            HostValue answer = state->Handle({HostCallKind::Platform, std::string(kPlatformClass), name, {text}, 0});
            // With no answer configured the service reports success; configure false for "OpenURL"
            // or "SetClipboardText" to test a failure.
            return answer.isNone() ? true : answer.AsBool();
        };
    };
    Host::SetUrlOpener(service("OpenURL"));
    Host::SetClipboardWriter(service("SetClipboardText"));
}

void RecordingHost::Answer(std::string method, HostValue value) {
    // An empty class part makes this the answer for any class without its own. Setting the same
    // key again replaces the earlier answer.
    state_->answers[State::Key("", method)] = [value](const HostCall&) { return value; };
}

void RecordingHost::Answer(std::string className, std::string method, HostValue value) {
    state_->answers[State::Key(className, method)] = [value](const HostCall&) { return value; };
}

void RecordingHost::AnswerWith(std::string method, Answerer answerer) {
    state_->answers[State::Key("", method)] = std::move(answerer);
}

void RecordingHost::AnswerObject(std::string method, std::string className) {
    // The closure is stored inside State itself, so a strong pointer here would keep State alive
    // forever.
    std::weak_ptr<State> weak = state_;
    state_->answers[State::Key("", method)] = [weak, className](const HostCall&) -> HostValue {
        auto state = weak.lock();
        if (!state) return {};
        // Each call makes a new object with the next handle, unlike Answer, which returns the one
        // stored value.
        return state->MakeObject(className);
    };
}

void RecordingHost::Throw(std::string method, std::string message) {
    state_->answers[State::Key("", method)] = [message](const HostCall&) -> HostValue { throw HostException(message); };
}

std::shared_ptr<HostObject> RecordingHost::activity() const { return state_->activity; }

std::shared_ptr<HostObject> RecordingHost::MakeObject(std::string className) {
    return state_->MakeObject(std::move(className));
}

// The reference shows the live log: later calls are appended to it, which may invalidate iterators
// and element references.
const std::vector<HostCall>& RecordingHost::calls() const { return state_->calls; }

std::vector<HostCall> RecordingHost::Calls(std::string_view method) const {
    std::vector<HostCall> out;
    // Field reads are left out, so a field sharing the method's name does not change the result;
    // FieldReads counts those.
    for (const auto& c : state_->calls)
        if (c.method == method && c.kind != HostCallKind::Get && c.kind != HostCallKind::GetStatic) out.push_back(c);
    return out;
}

size_t RecordingHost::Count(std::string_view method) const { return Calls(method).size(); }

size_t RecordingHost::FieldReads(std::string_view field) const {
    size_t n = 0;
    for (const auto& c : state_->calls)
        if (c.method == field && (c.kind == HostCallKind::Get || c.kind == HostCallKind::GetStatic)) ++n;
    return n;
}

// In call order, with constructors as "<init>" and platform services under their service names.
std::vector<std::string> RecordingHost::MethodNames() const {
    std::vector<std::string> out;
    for (const auto& c : state_->calls)
        if (c.kind != HostCallKind::Get && c.kind != HostCallKind::GetStatic) out.push_back(c.method);
    return out;
}

// Only the log is emptied: answers stay configured and handles go on counting, so object numbers
// do not restart.
void RecordingHost::ClearCalls() { state_->calls.clear(); }

}  // namespace engine
