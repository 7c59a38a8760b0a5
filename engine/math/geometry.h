/*
 * Provides the shapes used for spatial queries, built on the vector types. Rays and planes
 * normalize their vectors in their constructors, and the distances that the queries return rely on
 * that unit length. Bounds keeps a centre and half size and derives its corners on demand, while
 * Rect keeps a corner and a size.
 */
#pragma once
// Rays, axis-aligned bounds, planes and rectangles.
#include <optional>

#include "engine/math/vector.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Ray() = default;
    // Unit length makes `GetPoint` and the raycasts work in true distances; assigning `direction`
    // directly bypasses this. A vector of length 1e-5 or less becomes zero.
    Ray(const Vector3& o, const Vector3& d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half size
    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    void SetMinMax(const Vector3& lo, const Vector3& hi) { *this = FromMinMax(lo, hi); }
    // Grows the box just enough to hold p. A default Bounds is a point at the origin, not an empty
    // set, so the origin stays inside: adding (2, 4, 6) gives centre (1, 2, 3) and extents (1, 2,
    // 3).
    void Encapsulate(const Vector3& p) { SetMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    // Two opposite corners suffice, as they carry the extremes of all three axes.
    void Encapsulate(const Bounds& b) { Encapsulate(b.min()); Encapsulate(b.max()); }
    bool Contains(const Vector3& p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // Boxes overlap when their intervals overlap on all three axes; touching faces count.
    bool Intersects(const Bounds& b) const {
        Vector3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    // Distance along the ray to the entry point (0 when the origin is inside), or nothing.
    std::optional<float> IntersectRay(const Ray& ray) const;
};

struct Plane {
    Vector3 normal{0, 1, 0};
    float distance = 0;  // plane: dot(normal, p) + distance = 0
    Plane() = default;
    // `normal` is declared before `distance`, so it is already unit length when the dot product
    // uses it. A normal of (0, 2, 0) through (0, 3, 0) gives (0, 1, 0) and distance -3.
    Plane(const Vector3& n, const Vector3& point) : normal(n.normalized()), distance(-Vector3::Dot(normal, point)) {}
    std::optional<float> Raycast(const Ray& ray) const;
    // Signed: positive on the side the normal points to.
    float GetDistanceToPoint(const Vector3& p) const { return Vector3::Dot(normal, p) + distance; }
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr bool operator==(const Rect& o) const = default;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vector2 size() const { return {width, height}; }
    // The minimum edges are inside and the maximum edges outside, so two rects that share an edge
    // do not both claim a point on it.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

}  // namespace engine
