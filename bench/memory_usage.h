#pragma once
// What the process holds, for the memory benchmarks: resident bytes, and bytes in use from the
// heap (malloc's small and mapped blocks) plus the object pool's slabs (mapped on their own).
#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

#include "engine/core/object_pool.h"

namespace bench {

struct MemoryUsage {
    size_t rss = 0;
    size_t heap = 0;
};

inline MemoryUsage CurrentMemoryUsage() {
    MemoryUsage u;
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    u.rss = size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
    struct mallinfo2 mi = mallinfo2();
    u.heap = mi.uordblks + mi.hblkhd + engine::ObjectPool::stats().slabs * engine::ObjectPool::kSlabBytes;
    return u;
}

}  // namespace bench
