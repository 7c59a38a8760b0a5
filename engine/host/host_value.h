#pragma once
// The values that cross the host interface, and the host's objects and classes.
//
// A call names a method and passes typed arguments; the answer is typed too. The types are the
// ones the host contract uses: nothing (a void method, or a null reference), bool, a 32-bit
// int, a string and an object handle. A host object answers calls by method name; a host class
// answers static calls, static fields and construction. A failure inside the host (an
// exception raised by the host's code) reaches the caller as HostException; nothing here
// catches it on the caller's behalf.
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

class HostObject;

enum class HostType { None, Bool, Int, String, Object };

std::string_view HostTypeName(HostType type);

// Raised by host code, or when an answer does not have the type the caller asked for.
class HostException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class HostValue {
public:
    HostValue() = default;
    HostValue(std::nullptr_t) {}
    HostValue(bool b) : v_(b) {}
    HostValue(int32_t i) : v_(i) {}
    HostValue(const char* s) : v_(std::string(s ? s : "")) {}
    HostValue(std::string s) : v_(std::move(s)) {}
    HostValue(std::string_view s) : v_(std::string(s)) {}
    HostValue(std::shared_ptr<HostObject> o) {
        if (o) v_ = std::move(o);
    }
    template <typename T>
        requires std::is_base_of_v<HostObject, T> && (!std::is_same_v<T, HostObject>)
    HostValue(std::shared_ptr<T> o) : HostValue(std::shared_ptr<HostObject>(std::move(o))) {}
    // Other numbers have no place in the contract: pass bool or int32_t explicitly.
    template <typename T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int32_t>)
    HostValue(T) = delete;

    HostType type() const { return HostType(v_.index()); }
    bool isNone() const { return type() == HostType::None; }

    // The value as the type the caller expects. None reads as that type's empty value (false,
    // 0, "", null object), as a null reference or a void answer does; any other type mismatch
    // throws HostException.
    bool AsBool() const;
    int32_t AsInt() const;
    std::string AsString() const;
    std::shared_ptr<HostObject> AsObject() const;

    // For logs and test messages: true, 12, "text", null, <object com.example.Thing#3>.
    std::string ToString() const;

    friend bool operator==(const HostValue& a, const HostValue& b) { return a.v_ == b.v_; }

private:
    std::variant<std::monostate, bool, int32_t, std::string, std::shared_ptr<HostObject>> v_;
};

using HostArgs = std::vector<HostValue>;

std::string ToString(const HostArgs& args);  // "true, 12, \"cat\""
void PrintTo(const HostValue& value, std::ostream* out);

// An object living on the host's side (an activity, a context, a share helper, ...).
class HostObject {
public:
    virtual ~HostObject() = default;
    virtual std::string className() const = 0;
    // An instance method.
    virtual HostValue Call(std::string_view method, const HostArgs& args) = 0;
    // A static method of this object's class (looked up in the host registry by class name).
    virtual HostValue CallStatic(std::string_view method, const HostArgs& args);
    // An instance field. The default answers HostException (no such field).
    virtual HostValue Get(std::string_view field);
    // A static field of this object's class.
    virtual HostValue GetStatic(std::string_view field);
    // A short identity for logs.
    virtual uint64_t handle() const { return reinterpret_cast<uintptr_t>(this); }
};

// A class on the host's side, found by its full name.
class HostClass {
public:
    virtual ~HostClass() = default;
    virtual HostValue CallStatic(std::string_view method, const HostArgs& args) = 0;
    // The default answers HostException (no such field).
    virtual HostValue GetStatic(std::string_view field);
    // A new instance. The default answers HostException (the class cannot be constructed).
    virtual std::shared_ptr<HostObject> New(const HostArgs& args);
};

}  // namespace engine
