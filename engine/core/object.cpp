#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {

// Slot table of live objects: id = generation << 32 | slot. Generations grow on reuse, so a
// stale id never matches a new object in the same slot.
struct Registry {
    std::vector<uint32_t> generation;
    std::vector<uint8_t> alive;
    std::vector<uint32_t> freeSlots;
};

Registry& Reg() {
    static Registry r;
    return r;
}

}  // namespace

Object::Object() {
    Registry& r = Reg();
    uint32_t slot;
    if (!r.freeSlots.empty()) {
        slot = r.freeSlots.back();
        r.freeSlots.pop_back();
        ++r.generation[slot];
    } else {
        slot = uint32_t(r.generation.size());
        r.generation.push_back(1);
        r.alive.push_back(0);
    }
    r.alive[slot] = 1;
    id_ = (uint64_t(r.generation[slot]) << 32) | slot;
}

Object::~Object() {
    Registry& r = Reg();
    uint32_t slot = uint32_t(id_ & 0xffffffffu);
    r.alive[slot] = 0;
    r.freeSlots.push_back(slot);
}

void MarkDestroyRequested(Object& o) { o.destroyRequested_ = true; }

bool Object::IsAlive(uint64_t id) {
    if (id == 0) return false;
    Registry& r = Reg();
    uint32_t slot = uint32_t(id & 0xffffffffu);
    return slot < r.generation.size() && r.alive[slot] && r.generation[slot] == uint32_t(id >> 32);
}

}  // namespace engine
