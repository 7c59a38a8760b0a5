#include "engine/core/object_pool.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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
    uint32_t number = 0;  // among the slabs in use (see CellHandle)
    bool listed = false;  // in its class's open list
};
static_assert(sizeof(Slab) == 64);

constexpr size_t kClasses = ObjectPool::kMaxCell / 8 + 1;
// A cell handle: slab number above the cell's offset in its slab in steps of 8 bytes.
constexpr uint32_t kPlaceBits = 13;
static_assert(ObjectPool::kSlabBytes >> 3 == size_t(1) << kPlaceBits);
constexpr size_t kMaxSlabNumbers = size_t(1) << (32 - kPlaceBits);

struct Pool {
    SizeClass classes[kClasses];
    std::vector<void*> emptyBlocks;  // slabs given back, kept for the next ones until released
    std::vector<Slab*> byNumber;     // the slabs in use by their number (null: free number)
    std::vector<uint32_t> freeNumbers;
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

// Slabs are mapped from the system on their own, aligned to their size (so a cell finds its
// slab by masking its address): the allocator's heap does not fragment around them, and an
// empty slab's pages go straight back.
void* NewSlabBlock() {
#if defined(__linux__) && !defined(KILN_TRY)
    const size_t span = 2 * ObjectPool::kSlabBytes;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + ObjectPool::kSlabBytes - 1) & ~uintptr_t(ObjectPool::kSlabBytes - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = aligned + ObjectPool::kSlabBytes;
    if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
    return reinterpret_cast<void*>(aligned);
#else
    return std::aligned_alloc(ObjectPool::kSlabBytes, ObjectPool::kSlabBytes);
#endif
}

void FreeSlabBlock(void* block) {
#if defined(__linux__) && !defined(KILN_TRY)
    munmap(block, ObjectPool::kSlabBytes);
#else
    std::free(block);
#endif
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
        void* block = nullptr;
        if (!pool.emptyBlocks.empty()) {
            block = pool.emptyBlocks.back();
            pool.emptyBlocks.pop_back();
        } else {
            block = NewSlabBlock();
        }
        if (!block) throw std::bad_alloc();
        s = new (block) Slab();
        s->cellSize = uint32_t(cell);
        if (!pool.freeNumbers.empty()) {
            s->number = pool.freeNumbers.back();
            pool.freeNumbers.pop_back();
            pool.byNumber[s->number] = s;
        } else if (pool.byNumber.size() < kMaxSlabNumbers) {
            s->number = uint32_t(pool.byNumber.size());
            pool.byNumber.push_back(s);
        } else {
            pool.emptyBlocks.push_back(block);
            throw std::bad_alloc();  // more slabs than handles can name (32 GiB of cells)
        }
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
        pool.byNumber[s->number] = nullptr;
        pool.freeNumbers.push_back(s->number);
        s->~Slab();
        pool.emptyBlocks.push_back(s);  // the next model's objects take it (its pages are warm)
    }
}

uint32_t ObjectPool::CellHandle(const void* p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const Slab* s = reinterpret_cast<const Slab*>(a & ~uintptr_t(kSlabBytes - 1));
    return s->number << kPlaceBits | uint32_t((a & (kSlabBytes - 1)) >> 3);
}

void* ObjectPool::CellAt(uint32_t handle) {
    const Slab* s = ThePool().byNumber[handle >> kPlaceBits];
    return reinterpret_cast<char*>(const_cast<Slab*>(s)) + (size_t(handle & ((1u << kPlaceBits) - 1)) << 3);
}

ObjectPool::Stats ObjectPool::stats() {
    const Pool& pool = ThePool();
    return {pool.slabs, pool.cellsUsed, pool.bytesUsed, pool.emptyBlocks.size()};
}

void ObjectPool::ReleaseEmptySlabs() {
    Pool& pool = ThePool();
    for (void* block : pool.emptyBlocks) FreeSlabBlock(block);
    pool.emptyBlocks.clear();
    pool.emptyBlocks.shrink_to_fit();
}

}  // namespace engine
