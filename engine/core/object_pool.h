#pragma once
// Memory for scene objects and components. A scene holds very many small objects of few sizes
// (a voxel model: one object and a component or two per voxel), so they come from slabs: 64 KiB
// blocks, each cut into equal cells of one size (sizes in steps of 8 bytes up to kMaxCell), with
// no per-cell header. A slab whose cells are all free again is kept for the next slab of any
// size (unless it is the last one of its size), until ReleaseEmptySlabs hands the kept ones back
// to the system. Larger requests go to the global allocator.
//
// For the main thread only, like the objects themselves.
#include <cstddef>
#include <cstdint>

namespace engine {

class ObjectPool {
public:
    static constexpr size_t kMaxCell = 1024;
    static constexpr size_t kSlabBytes = 64 * 1024;

    static void* Allocate(size_t size);
    // `size` is the size given to Allocate.
    static void Free(void* p, size_t size);

    struct Stats {
        size_t slabs = 0;      // slabs held
        size_t cellsUsed = 0;  // cells handed out
        size_t bytesUsed = 0;  // their bytes
        size_t emptySlabs = 0; // empty slabs kept for reuse
    };
    // A 32-bit name of a cell that is handed out (its slab's number and its place in the slab),
    // for containers that keep very many pointers to pool objects: CellAt gives the cell's
    // address back. `p` is the address Allocate returned for a size up to kMaxCell; the handle
    // holds while that cell is not freed.
    static uint32_t CellHandle(const void* p);
    static void* CellAt(uint32_t handle);

    static Stats stats();
    static void ReleaseEmptySlabs();
};

}  // namespace engine
