/*
 * Releases the object pool's empty slabs, then on glibc trims the malloc heap.
 */
#include "engine/core/memory.h"

#include "engine/core/object_pool.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void ReleaseFreeMemory() {
    ObjectPool::ReleaseEmptySlabs();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine
