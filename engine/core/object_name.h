#pragma once
// The name of a scene object, kept inside the object: 24 bytes holding up to 22 characters
// ("Voxel (255, 255, 255)" fits), longer names on the heap. Always NUL-terminated.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace engine {

class ObjectName {
public:
    ObjectName() noexcept { SetInline({}); }
    ObjectName(std::string_view s) { Assign(s); }
    ~ObjectName() { Release(); }
    ObjectName(const ObjectName& o) { Assign(o.view()); }
    ObjectName& operator=(const ObjectName& o) {
        if (this != &o) *this = o.view();
        return *this;
    }
    ObjectName& operator=(std::string_view s) {
        if (onHeap() && s.size() <= heap_.size && !Overlaps(s)) {
            std::memmove(heap_.ptr, s.data(), s.size());
            heap_.ptr[s.size()] = '\0';
            heap_.size = uint32_t(s.size());
            return *this;
        }
        ObjectName fresh(s);
        Swap(fresh);
        return *this;
    }

    std::string_view view() const {
        return onHeap() ? std::string_view(heap_.ptr, heap_.size) : std::string_view(bytes_, size_t(uint8_t(bytes_[kTag])));
    }
    operator std::string_view() const { return view(); }
    const char* c_str() const { return onHeap() ? heap_.ptr : bytes_; }
    size_t size() const { return view().size(); }
    bool empty() const { return size() == 0; }

private:
    static constexpr size_t kTag = 23;      // last byte: inline length, or kOnHeap
    static constexpr size_t kInline = 22;   // characters kept inside (plus the terminator)
    static constexpr uint8_t kOnHeap = 0xff;

    bool onHeap() const { return uint8_t(bytes_[kTag]) == kOnHeap; }
    bool Overlaps(std::string_view s) const {
        return s.data() >= heap_.ptr && s.data() <= heap_.ptr + heap_.size;
    }
    void SetInline(std::string_view s) {
        std::memcpy(bytes_, s.data(), s.size());
        bytes_[s.size()] = '\0';
        bytes_[kTag] = char(uint8_t(s.size()));
    }
    void Assign(std::string_view s) {
        if (s.size() <= kInline) {
            SetInline(s);
            return;
        }
        char* p = new char[s.size() + 1];
        std::memcpy(p, s.data(), s.size());
        p[s.size()] = '\0';
        heap_.ptr = p;
        heap_.size = uint32_t(s.size());
        bytes_[kTag] = char(kOnHeap);
    }
    void Release() {
        if (onHeap()) delete[] heap_.ptr;
    }
    void Swap(ObjectName& o) noexcept {
        char tmp[24];
        std::memcpy(tmp, bytes_, 24);
        std::memcpy(bytes_, o.bytes_, 24);
        std::memcpy(o.bytes_, tmp, 24);
    }

    union {
        char bytes_[24];
        struct {
            char* ptr;
            uint32_t size;
        } heap_;
    };
};
static_assert(sizeof(ObjectName) == 24);

}  // namespace engine
