/*
 * Defines the small value types for positions, directions and integer coordinates that the
 * geometry and rotation code passes around. Binary operators work per component and return new
 * values, while the compound forms change the left operand. Normalizing a vector too short to have
 * a reliable direction gives zero instead of dividing, and callers such as `AngleAxis` test for
 * that zero. Equality is exact, with no tolerance.
 */
#pragma once
// Vectors with the engine's conventions: y is up, the coordinate system is left-handed.
#include <cmath>
#include <ostream>

#include "engine/math/mathf.h"

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Divides without testing s, so a zero yields infinities or NaN; `normalized` checks the
    // length before it comes here.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vector2& o) const = default;

    float magnitude() const { return std::sqrt(x * x + y * y); }
    // Avoids the square root, which is enough for comparing lengths as long as the limit is
    // squared too.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // A length of 1e-5 or less gives the zero vector, so the result is not always unit length.
    Vector2 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector2{}; }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
};
// Lets the scalar stand on the left, which a member operator cannot do.
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Implicit, so a Vector2 can be passed where a Vector3 is expected, with z = 0. The way back
    // is explicit because it drops z.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
    constexpr bool operator==(const Vector3& o) const = default;
    // An index other than 0 or 1 selects z, with no range check. `Bounds::IntersectRay` uses this
    // to run the same code on the three axes.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr explicit operator Vector2() const { return {x, y}; }

    float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    // (3, 0, 4) has length 5 and gives (0.6, 0, 0.8). At 1e-5 or below the result is zero, which
    // `Ray`, `Plane` and `LookRotation` pass on or test for.
    Vector3 normalized() const { float m = magnitude(); return m > 1e-5f ? *this / m : Vector3{}; }

    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Perpendicular to both inputs, with length |a||b|sin(angle), so parallel inputs give zero.
    // Swapping the operands flips the sign: up × forward is right, and forward × up is left.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { t = Mathf::Clamp01(t); return a + (b - a) * t; }
    // t outside 0 to 1 extrapolates: t = 2 lands as far beyond b as b is from a.
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // Picks per component, so the result may equal neither input: (1, 5, 0) and (3, 2, 0) give (1,
    // 2, 0). `Bounds::Encapsulate` builds its new corners this way.
    static Vector3 Min(const Vector3& a, const Vector3& b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
    static Vector3 Max(const Vector3& a, const Vector3& b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
    static Vector3 MoveTowards(const Vector3& c, const Vector3& t, float maxDelta) {
        Vector3 d = t - c;
        float m = d.magnitude();
        // Returning t itself lands exactly on the target without rounding error or overshoot. The
        // zero test matters for a negative maxDelta, where the first test fails and d / m would be
        // 0 / 0.
        if (m <= maxDelta || m == 0.0f) return t;
        // Steps maxDelta along the unit direction: from the origin towards (10, 0, 0) with 3 gives
        // (3, 0, 0). A negative maxDelta moves away from the target.
        return c + d / m * maxDelta;
    }
    static float Angle(const Vector3& a, const Vector3& b) {
        // One square root of the product gives both lengths multiplied, so neither input has to be
        // normalized.
        float d = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
        // A vector of almost no length has no direction, and the angle is defined as 0 to avoid
        // the division.
        if (d < 1e-15f) return 0.0f;
        // Rounding can push the cosine of parallel vectors slightly past 1, where acos returns
        // NaN; the clamp prevents that. The result is unsigned, from 0 to 180.
        return std::acos(Mathf::Clamp(Dot(a, b) / d, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
};
constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

// Arithmetic treats w like the other components. The default w is 0, unlike Quaternion, whose
// default w is 1.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vector4(const Vector3& v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr bool operator==(const Vector4& o) const = default;
    constexpr Vector4 operator+(const Vector4& o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vector4 operator-(const Vector4& o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    // Drops w without dividing by it, so this is not a perspective divide.
    constexpr Vector3 xyz() const { return {x, y, z}; }
};

// Having no constructors, this is an aggregate filled by braces; components left out become 0.
struct Vector2Int {
    int x = 0, y = 0;
    constexpr bool operator==(const Vector2Int& o) const = default;
};

struct Vector3Int {
    int x = 0, y = 0, z = 0;
    constexpr bool operator==(const Vector3Int& o) const = default;
    // Sums must stay within the range of int, as signed overflow is undefined.
    constexpr Vector3Int operator+(const Vector3Int& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3Int operator-(const Vector3Int& o) const { return {x - o.x, y - o.y, z - o.z}; }
    // Explicit because float holds integers exactly only up to 16777216; 16777217 becomes
    // 16777216.
    constexpr explicit operator Vector3() const { return {float(x), float(y), float(z)}; }
};

// Digits follow the stream's precision, six significant ones by default, so the text suits logs
// better than exact storage.
inline std::ostream& operator<<(std::ostream& o, const Vector2& v) { return o << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& o, const Vector3& v) { return o << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
inline std::ostream& operator<<(std::ostream& o, const Vector4& v) { return o << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ")"; }
inline std::ostream& operator<<(std::ostream& o, const Vector3Int& v) { return o << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

}  // namespace engine
