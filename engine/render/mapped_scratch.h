#pragma once
// Scratch memory for one pass over very many instances (a rebuild of the face lists), taken from
// mapped pages rather than the heap: when the pass ends the pages go back to the system, where a
// large block freed to the heap would stay in the process. (Small ones come from the heap.)
#include <cstddef>
#include <cstdint>

namespace engine {

class MappedScratch {
public:
    explicit MappedScratch(size_t bytes);
    ~MappedScratch();
    MappedScratch(const MappedScratch&) = delete;
    MappedScratch& operator=(const MappedScratch&) = delete;

    template <class T>
    T* as() const {
        return static_cast<T*>(data_);
    }

private:
    static constexpr size_t kMappedFrom = 64 * 1024;
    void* data_ = nullptr;
    size_t bytes_ = 0;
};

}  // namespace engine
