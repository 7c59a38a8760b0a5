/*
 * Takes a block from the heap or from anonymous mapped pages depending on its size, and the
 * destructor repeats the same size test to release it the matching way; zero bytes leave data_
 * null.
 */
#include "engine/render/mapped_scratch.h"

#include <sys/mman.h>

#include <new>

namespace engine {

MappedScratch::MappedScratch(size_t bytes) : bytes_(bytes) {
    if (bytes == 0) return;
    if (bytes < kMappedFrom) {
        data_ = ::operator new(bytes);
        return;
    }
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    data_ = p;
}

MappedScratch::~MappedScratch() {
    if (!data_) return;
    if (bytes_ < kMappedFrom) ::operator delete(data_);
    else munmap(data_, bytes_);
}

}  // namespace engine
