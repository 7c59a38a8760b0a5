#include "engine/core/object.h"

#include <vector>

#include "engine/core/object_pool.h"

namespace engine {
namespace {

// Slot table of objects: an object's id is generation << 32 | slot. A slot's generation is odd
// while its object lives and even once it is gone; it grows on every change, so a stale id
// never matches a new object in the same slot.
struct Registry {
    std::vector<uint32_t> generation;
    std::vector<uint32_t> freeSlots;
};

Registry& Reg() {
    static Registry* r = new Registry();  // never destroyed: objects may outlive static destructors
    return *r;
}

}  // namespace

void* Object::operator new(std::size_t size) { return ObjectPool::Allocate(size); }
void* Object::operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
void Object::operator delete(void* p, std::size_t size) { ObjectPool::Free(p, size); }
void Object::operator delete(void* p, std::size_t, std::align_val_t align) { ::operator delete(p, align); }

Object::Object() {
    Registry& r = Reg();
    if (!r.freeSlots.empty()) {
        slot_ = r.freeSlots.back() & 0x7fffffffu;
        r.freeSlots.pop_back();
        ++r.generation[slot_];
    } else {
        slot_ = uint32_t(r.generation.size());
        r.generation.push_back(1);
    }
}

Object::~Object() {
    Registry& r = Reg();
    ++r.generation[slot_];
    r.freeSlots.push_back(slot_);
}

uint64_t Object::instanceId() const { return (uint64_t(Reg().generation[slot_]) << 32) | slot_; }

void MarkDestroyRequested(Object& o) { o.destroyRequested_ = true; }

bool Object::IsAlive(uint64_t id) {
    if (id == 0) return false;
    const Registry& r = Reg();
    const uint32_t slot = uint32_t(id & 0xffffffffu);
    return slot < r.generation.size() && r.generation[slot] == uint32_t(id >> 32) && (r.generation[slot] & 1u);
}

bool Object::IsAlive(const Object* o) {
    // an object that is still being used is alive; a deleted one has no readable slot
    return o && IsAlive(o->instanceId());
}

}  // namespace engine
