#pragma once
// Everything a frame of the interface is drawn from, written down as plain words: the screen
// size, each canvas, each object's activity, place and sibling order, each group's alpha, each
// mask, each graphic's rectangle and look. Two frames with equal fingerprints draw the same
// triangles, so the interface keeps last frame's triangles instead of building them again.
//
// Exact: the words are compared, not a hash of them.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/math/math.h"
#include "engine/math/vector.h"

namespace engine {

class UiFingerprint {
public:
    void Clear() { words_.clear(); }
    void Reserve(size_t n) { words_.reserve(n); }
    void Add(uint64_t w) { words_.push_back(w); }
    void Add(int v) { Add(uint64_t(uint32_t(v))); }
    void Add(bool b) { Add(uint64_t(b ? 1 : 0)); }
    void Add(const void* p) { Add(uint64_t(reinterpret_cast<uintptr_t>(p))); }
    void Add(float a, float b = 0) {
        uint32_t x, y;
        std::memcpy(&x, &a, 4);
        std::memcpy(&y, &b, 4);
        Add(uint64_t(x) | uint64_t(y) << 32);
    }
    void Add(Vector2 v) { Add(v.x, v.y); }
    void Add(const Vector3& v) { Add(v.x, v.y), Add(v.z); }
    void Add(const Quaternion& q) { Add(q.x, q.y), Add(q.z, q.w); }
    void Add(const Color& c) { Add(c.r, c.g), Add(c.b, c.a); }
    void Add(const Rect& r) { Add(r.x, r.y), Add(r.width, r.height); }
    void Add(const Vector4& v) { Add(v.x, v.y), Add(v.z, v.w); }
    void Add(const std::string& s) {
        Add(uint64_t(s.size()));
        for (size_t i = 0; i < s.size(); i += 8) {
            uint64_t w = 0;
            std::memcpy(&w, s.data() + i, std::min<size_t>(8, s.size() - i));
            Add(w);
        }
    }

    bool operator==(const UiFingerprint& o) const { return words_ == o.words_; }
    size_t size() const { return words_.size(); }
    void swap(UiFingerprint& o) { words_.swap(o.words_); }

private:
    std::vector<uint64_t> words_;
};

}  // namespace engine
