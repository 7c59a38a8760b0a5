/*
 * Packs a cube's placement relative to an ancestor into float positions, a 16-bit quaternion and
 * half-float scales, and tests whether a packed placement fits a 30-bit grid cell.
 * CubePlacement::Of composes local values up the parent chain and then quantises them through
 * ToSnorm16 and ToHalf. GridCell works on the quantised result, reading the scale back through
 * FromHalf, so tiny turns that round to zero count as unturned.
 */
#include "engine/render/cube_placement.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/transform.h"

namespace engine {

uint16_t ToHalf(float f) {
    uint32_t x;
    std::memcpy(&x, &f, 4);
    const uint32_t sign = (x >> 16) & 0x8000u;
    const int32_t exp = int32_t((x >> 23) & 255u) - 127 + 15;
    uint32_t mant = x & 0x7FFFFFu;
    if (((x >> 23) & 255u) == 255u) return uint16_t(sign | 0x7C00u | (mant ? 0x200u : 0u));  // inf, nan
    if (exp >= 31) return uint16_t(sign | 0x7C00u);
    // Below the normal half range the result is subnormal: the implicit leading 1 is made explicit
    // and shifted down into the mantissa. For 2^-24, exp is -9, so shift is 23 and h becomes 1,
    // the smallest positive half.
    if (exp <= 0) {
        if (exp < -10) return uint16_t(sign);
        mant |= 0x800000u;
        const uint32_t shift = uint32_t(14 - exp);
        uint32_t h = mant >> shift;
        const uint32_t rest = mant & ((1u << shift) - 1u), half = 1u << (shift - 1);
        if (rest > half || (rest == half && (h & 1u))) ++h;
        return uint16_t(sign | h);
    }
    uint32_t h = uint32_t(exp) << 10 | (mant >> 13);
    const uint32_t rest = mant & 0x1FFFu;
    if (rest > 0x1000u || (rest == 0x1000u && (h & 1u))) ++h;  // may carry into the exponent: still right
    return uint16_t(sign | h);
}

float FromHalf(uint16_t h) {
    const uint32_t sign = uint32_t(h & 0x8000u) << 16;
    const uint32_t exp = (h >> 10) & 31u, mant = h & 0x3FFu;
    if (exp == 0) return (sign ? -1.0f : 1.0f) * std::ldexp(float(mant), -24);
    uint32_t x = exp == 31 ? (sign | 0x7F800000u | mant << 13) : (sign | (exp + 112u) << 23 | mant << 13);
    float f;
    std::memcpy(&f, &x, 4);
    return f;
}

namespace {
int16_t ToSnorm16(float v) { return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
}  // namespace

CubePlacement CubePlacement::Of(const Transform& t, const Transform& root) {
    Vector3 p = t.localPosition();
    Quaternion q = t.localRotation();
    Vector3 s = t.localScale();
    if (t.parent() != &root) {
        Matrix4x4 m = t.localMatrix();
        // Ancestors are applied on the left, from t outward, stopping before root, whose own
        // transform is left out. The position comes from the matrix product, since the ancestors'
        // rotation and scale move it too.
        for (const Transform* a = t.parent(); a && a != &root; a = a->parent()) {
            m = a->localMatrix() * m;
            q = a->localRotation() * q;
            const Vector3& as = a->localScale();
            s = {s.x * as.x, s.y * as.y, s.z * as.z};
        }
        p = {m(0, 3), m(1, 3), m(2, 3)};
    }
    CubePlacement out;
    out.position[0] = p.x;
    out.position[1] = p.y;
    out.position[2] = p.z;
    if (q.x != 0.0f || q.y != 0.0f || q.z != 0.0f || q.w != 1.0f) {
        const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        if (len > 0.0f && std::isfinite(len)) {
            out.rotation[0] = ToSnorm16(q.x / len);
            out.rotation[1] = ToSnorm16(q.y / len);
            out.rotation[2] = ToSnorm16(q.z / len);
            out.rotation[3] = ToSnorm16(q.w / len);
        }
    }
    if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) {
        out.scale[0] = ToHalf(s.x);
        out.scale[1] = ToHalf(s.y);
        out.scale[2] = ToHalf(s.z);
    }
    return out;
}

bool CubePlacement::GridCell(uint32_t& cell) const {
    if (!Unturned() || !EvenScale()) return false;
    const float s = FromHalf(scale[0]);
    if (!(s > 0.0f) || !std::isfinite(s)) return false;
    cell = 0;
    for (int a = 0; a < 3; ++a) {
        // Doubling turns half units into integers: 1.5 gives k = 3, and -0.5 gives k = -1, stored
        // as 1023 and undone by GridCoordinate. The negated range test also refuses NaN.
        const float k = std::round(2.0f * position[a]);
        if (!(k >= -512.0f && k <= 511.0f) || k * 0.5f != position[a]) return false;
        cell |= (uint32_t(int32_t(k)) & 1023u) << (10 * a);
    }
    return true;
}

}  // namespace engine
