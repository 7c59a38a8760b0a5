#pragma once
// The base of every scene object and component.
//
// Identity: an object has a slot in a table and the slot a generation, together its
// instanceId (generation << 32 | slot). The slot is taken the first time the id is asked (by a
// Ref, ...): most objects, a model's voxels, are never asked and hold none. The generation
// changes when an object that holds the slot is deleted, so
// an id, or a Ref (pointer + id), taken before the deletion never matches the object that
// takes the slot, or the memory, next. A bare pointer carries no generation: once its object
// is deleted nothing can tell it from a new object made in the same memory, so there is no
// pointer form of IsAlive. Code that keeps an object beyond the call that handed it over keeps
// a Ref (or the id) and asks that; the functions taking a bare pointer (Destroy, ...) expect a
// live object or null.
#include <cstddef>
#include <cstdint>
#include <new>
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

    // Scene objects and components come from the object pool (no per-object heap header).
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* p, std::size_t size);
    static void operator delete(void* p, std::size_t size, std::align_val_t align);

    // Unique among all objects of the process, also after deletion (generation << 32 | slot).
    uint64_t instanceId() const;
    // True until the object of this id is deleted (a destroy request still counts as alive
    // until the end of the frame).
    static bool IsAlive(uint64_t id);
    // (a bare pointer cannot say: keep a Ref or the id)
    static bool IsAlive(const Object*) = delete;
    bool destroyRequested() const { return destroyRequested_; }

private:
    // In the table of live objects, which holds its generation; 0 until the id is first asked.
    mutable uint32_t slot_ : 31 = 0;

protected:
    bool destroyRequested_ : 1 = false;
    // (derived classes pack small fields into the four bytes that follow)
    friend class Runtime;
    friend void MarkDestroyRequested(Object& o);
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
