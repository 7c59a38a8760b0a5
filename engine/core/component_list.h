#pragma once
// The components of one GameObject, in the order they were added. Objects rarely have many, so
// the first three sit inside the list itself and only a longer list takes memory of its own.
// Read it like a vector of owning pointers: `for (const auto& c : go.components()) c->...`.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace engine {

class Component;

class ComponentList {
public:
    using value_type = std::unique_ptr<Component>;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    static constexpr uint16_t kInline = 2;  // a voxel has two

    ComponentList() = default;
    ~ComponentList() {
        clear();
        if (capacity_ > kInline) ::operator delete(heap_);
    }
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    value_type* data() { return capacity_ > kInline ? heap_ : std::launder(reinterpret_cast<value_type*>(inline_)); }
    const value_type* data() const {
        return capacity_ > kInline ? heap_ : std::launder(reinterpret_cast<const value_type*>(inline_));
    }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    value_type& operator[](size_t i) { return data()[i]; }
    const value_type& operator[](size_t i) const { return data()[i]; }
    value_type& back() { return data()[size_ - 1]; }
    const value_type& back() const { return data()[size_ - 1]; }

    void push_back(value_type v) {
        if (size_ == capacity_) Grow();
        new (data() + size_) value_type(std::move(v));
        ++size_;
    }
    // Removes [first, last), keeping the order of the rest.
    iterator erase(iterator first, iterator last) {
        value_type* d = data();
        value_type* e = d + size_;
        value_type* w = first;
        for (value_type* r = last; r != e; ++r, ++w) *w = std::move(*r);
        for (value_type* p = w; p != e; ++p) p->~value_type();
        size_ = uint16_t(w - d);
        return first;
    }
    void clear() {
        value_type* d = data();
        for (uint16_t i = 0; i < size_; ++i) d[i].~value_type();
        size_ = 0;
    }

private:
    void Grow() {
        const uint16_t cap = uint16_t(capacity_ * 2);
        auto* fresh = static_cast<value_type*>(::operator new(sizeof(value_type) * cap));
        value_type* d = data();
        for (uint16_t i = 0; i < size_; ++i) {
            new (fresh + i) value_type(std::move(d[i]));
            d[i].~value_type();
        }
        if (capacity_ > kInline) ::operator delete(heap_);
        heap_ = fresh;
        capacity_ = cap;
    }

    uint16_t size_ = 0;
    uint16_t capacity_ = kInline;
    union {
        value_type* heap_;
        alignas(value_type) unsigned char inline_[sizeof(value_type) * kInline];
    };
};

}  // namespace engine
