#include "engine/core/object.h"

#include <memory>
#include <vector>

#include "engine/core/object_pool.h"

namespace engine {
namespace {

// Slot table of objects: an object's id is generation << 32 | slot. A slot's generation is odd
// while its object lives and even once it is gone; it grows on every change, so a stale id
// never matches a new object in the same slot.
struct Registry {
    // in chunks, so that growing never copies the table or leaves it twice as large as needed
    static constexpr uint32_t kChunkBits = 14, kChunk = 1u << kChunkBits;
    std::vector<std::unique_ptr<uint32_t[]>> chunks;
    uint32_t count = 0;
    std::vector<uint32_t> freeSlots;

    Registry() { NewSlot(); }  // slot 0 means "none yet" and never lives
    uint32_t& generation(uint32_t slot) { return chunks[slot >> kChunkBits][slot & (kChunk - 1)]; }
    uint32_t NewSlot() {
        if (count == chunks.size() * kChunk) chunks.push_back(std::make_unique<uint32_t[]>(kChunk));
        generation(count) = 0;
        return count++;
    }
    // A slot for a live object (its generation odd from here).
    uint32_t Take() {
        uint32_t slot;
        if (!freeSlots.empty()) {
            slot = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slot = NewSlot();
        }
        ++generation(slot);
        return slot;
    }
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

Object::Object() = default;

Object::~Object() {
    if (slot_ == 0) return;  // no id was ever handed out
    Registry& r = Reg();
    ++r.generation(slot_);
    r.freeSlots.push_back(slot_);
}

uint64_t Object::instanceId() const {
    Registry& r = Reg();
    if (slot_ == 0) slot_ = r.Take() & 0x7fffffffu;
    return (uint64_t(r.generation(slot_)) << 32) | slot_;
}

void MarkDestroyRequested(Object& o) { o.destroyRequested_ = true; }

bool Object::IsAlive(uint64_t id) {
    if (id == 0) return false;
    const Registry& r = Reg();
    const uint32_t slot = uint32_t(id & 0xffffffffu);
    if (slot >= r.count) return false;
    const uint32_t gen = const_cast<Registry&>(r).generation(slot);
    return gen == uint32_t(id >> 32) && (gen & 1u);
}

}  // namespace engine
