#include "engine/core/object_pool.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace engine {

namespace {

struct FreeCell {
    FreeCell* next;
};

struct Slab;

// One size of cell: its slabs that have a free cell, in a doubly linked list.
struct SizeClass {
    Slab* open = nullptr;
    size_t slabs = 0;
};

// The head of every slab; cells follow it up to the end of the 64 KiB block.
struct alignas(64) Slab {
    FreeCell* freeCells = nullptr;  // cells given back
    char* bump = nullptr;           // first cell never handed out
    char* end = nullptr;
    Slab* prev = nullptr;
    Slab* next = nullptr;
    uint32_t cellSize = 0;
    uint32_t live = 0;
    bool listed = false;  // in its class's open list
};
static_assert(sizeof(Slab) == 64);

constexpr size_t kClasses = ObjectPool::kMaxCell / 8 + 1;

struct Pool {
    SizeClass classes[kClasses];
    size_t cellsUsed = 0;
    size_t bytesUsed = 0;
    size_t slabs = 0;
};

Pool& ThePool() {
    static Pool* pool = new Pool();  // never destroyed: objects may go after static destructors ran
    return *pool;
}

void Link(SizeClass& c, Slab* s) {
    s->prev = nullptr;
    s->next = c.open;
    if (c.open) c.open->prev = s;
    c.open = s;
    s->listed = true;
}

void Unlink(SizeClass& c, Slab* s) {
    if (s->prev) s->prev->next = s->next;
    else c.open = s->next;
    if (s->next) s->next->prev = s->prev;
    s->prev = s->next = nullptr;
    s->listed = false;
}

}  // namespace

void* ObjectPool::Allocate(size_t size) {
    if (size == 0) size = 1;
    if (size > kMaxCell) return ::operator new(size);
    const size_t cell = (size + 7) & ~size_t(7);
    Pool& pool = ThePool();
    SizeClass& c = pool.classes[cell / 8];
    Slab* s = c.open;
    if (!s) {
        void* block = std::aligned_alloc(kSlabBytes, kSlabBytes);
        if (!block) throw std::bad_alloc();
        s = new (block) Slab();
        s->cellSize = uint32_t(cell);
        s->bump = reinterpret_cast<char*>(block) + sizeof(Slab);
        s->end = reinterpret_cast<char*>(block) + kSlabBytes;
        ++c.slabs;
        ++pool.slabs;
        Link(c, s);
    }
    void* p;
    if (s->freeCells) {
        p = s->freeCells;
        s->freeCells = s->freeCells->next;
    } else {
        p = s->bump;
        s->bump += cell;
    }
    ++s->live;
    if (!s->freeCells && s->bump + cell > s->end) Unlink(c, s);  // full
    ++pool.cellsUsed;
    pool.bytesUsed += cell;
    return p;
}

void ObjectPool::Free(void* p, size_t size) {
    if (!p) return;
    if (size == 0) size = 1;
    if (size > kMaxCell) {
        ::operator delete(p);
        return;
    }
    const size_t cell = (size + 7) & ~size_t(7);
    Pool& pool = ThePool();
    SizeClass& c = pool.classes[cell / 8];
    Slab* s = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kSlabBytes - 1));
    auto* f = static_cast<FreeCell*>(p);
    f->next = s->freeCells;
    s->freeCells = f;
    --s->live;
    --pool.cellsUsed;
    pool.bytesUsed -= cell;
    if (!s->listed) Link(c, s);
    if (s->live == 0 && c.slabs > 1) {
        // empty, and not the last of its size: back to the system
        Unlink(c, s);
        --c.slabs;
        --pool.slabs;
        s->~Slab();
        std::free(s);
    }
}

ObjectPool::Stats ObjectPool::stats() {
    const Pool& pool = ThePool();
    return {pool.slabs, pool.cellsUsed, pool.bytesUsed};
}

}  // namespace engine
