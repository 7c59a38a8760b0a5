#pragma once
// The base of every scene object and component: an identity that survives deletion checks.
#include <cstdint>
#include <string>

namespace engine {

class Object;
void MarkDestroyRequested(Object& o);

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t instanceId() const { return id_; }
    // True until the object is deleted (a destroy request still counts as alive until the end of the frame).
    static bool IsAlive(uint64_t id);
    static bool IsAlive(const Object* o) { return o && IsAlive(o->id_); }
    bool destroyRequested() const { return destroyRequested_; }

protected:
    bool destroyRequested_ = false;
    friend class Runtime;
    friend void MarkDestroyRequested(Object& o);

private:
    uint64_t id_;
};

// A weak reference: reads as null once the object is gone, like the engine's object references.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), id_(p ? static_cast<const Object*>(p)->instanceId() : 0) {}
    T* get() const { return ptr_ && Object::IsAlive(id_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { ptr_ = nullptr; id_ = 0; }

private:
    T* ptr_ = nullptr;
    uint64_t id_ = 0;
};

}  // namespace engine
