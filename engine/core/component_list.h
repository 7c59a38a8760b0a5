#pragma once
// The components of one GameObject, in the order they were added. Most objects have one (a
// model has one object per voxel, each with one component), so the list is one word that holds
// a single component itself; more take a block of their own, whose address the word holds,
// tagged in its low bit.
// Read it like a vector of owning pointers: `for (const auto& c : go.components()) c->...`.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace engine {

class Component;

class ComponentList {
public:
    using value_type = std::unique_ptr<Component>;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    static constexpr size_t kInline = 1;

    ComponentList() {
        for (size_t i = 0; i < kInline; ++i) new (words_ + i * sizeof(value_type)) value_type();
    }
    ~ComponentList() {
        clear();
        if (Block* b = block()) ::operator delete(b);
    }
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    size_t size() const {
        if (const Block* b = block()) return b->size;
        size_t n = 0;
        while (n < kInline && Word(n) != 0) ++n;
        return n;
    }
    bool empty() const { return size() == 0; }
    value_type* data() {
        if (Block* b = block()) return b->items();
        return std::launder(reinterpret_cast<value_type*>(words_));
    }
    const value_type* data() const { return const_cast<ComponentList*>(this)->data(); }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    value_type& operator[](size_t i) { return data()[i]; }
    const value_type& operator[](size_t i) const { return data()[i]; }
    value_type& back() { return data()[size() - 1]; }
    const value_type& back() const { return data()[size() - 1]; }

    void push_back(value_type v) {
        Block* b = block();
        if (!b && v) {  // kept in the words while there is room (a null entry would read as the end)
            const size_t n = size();
            if (n < kInline) {
                data()[n] = std::move(v);
                return;
            }
        }
        if (!b || b->size == b->capacity) b = Grow();
        new (b->items() + b->size) value_type(std::move(v));
        ++b->size;
    }
    // Removes [first, last), keeping the order of the rest.
    iterator erase(iterator first, iterator last) {
        value_type* d = data();
        value_type* e = d + size();
        value_type* w = first;
        for (value_type* r = last; r != e; ++r, ++w) *w = std::move(*r);
        if (Block* b = block()) {
            for (value_type* p = w; p != e; ++p) p->~value_type();
            b->size = uint32_t(w - d);
        } else {
            for (value_type* p = w; p != e; ++p) p->reset();  // the words read as empty from w on
        }
        return first;
    }
    void clear() {
        if (Block* b = block()) {
            for (uint32_t i = 0; i < b->size; ++i) b->items()[i].~value_type();
            b->size = 0;
            return;
        }
        // the last first: a null first word means an empty list
        for (size_t i = kInline; i-- > 0;) data()[i].reset();
    }

private:
    struct Block {
        uint32_t size = 0;
        uint32_t capacity = 0;
        value_type* items() { return std::launder(reinterpret_cast<value_type*>(this + 1)); }
    };
    static_assert(sizeof(value_type) == sizeof(uintptr_t) && alignof(Block) <= alignof(value_type));

    uintptr_t Word(size_t i) const {
        uintptr_t u;
        std::memcpy(&u, words_ + i * sizeof(uintptr_t), sizeof u);
        return u;
    }
    Block* block() const {
        const uintptr_t u = Word(0);
        return (u & 1u) ? reinterpret_cast<Block*>(u & ~uintptr_t(1)) : nullptr;
    }
    Block* Grow() {
        Block* old = block();
        const uint32_t n = uint32_t(size());
        const uint32_t cap = old ? old->capacity * 2 : 4;
        auto* fresh = new (::operator new(sizeof(Block) + sizeof(value_type) * cap)) Block;
        fresh->capacity = cap;
        value_type* from = data();
        for (uint32_t i = 0; i < n; ++i) {
            new (fresh->items() + i) value_type(std::move(from[i]));
            from[i].~value_type();
        }
        fresh->size = n;
        if (old) ::operator delete(old);
        const uintptr_t tagged = reinterpret_cast<uintptr_t>(fresh) | 1u;
        std::memcpy(words_, &tagged, sizeof tagged);
        return fresh;
    }

    // Up to kInline value_types (the components, null after the last), or a tagged Block address.
    alignas(value_type) unsigned char words_[sizeof(value_type) * kInline];
};
static_assert(sizeof(ComponentList) == 8);

}  // namespace engine
