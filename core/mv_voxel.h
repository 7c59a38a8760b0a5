#pragma once
// The packed voxel record: grid coordinates in the game's axes (y up) and a colour index, one
// byte each. Wherever a voxel is compared, hashed or stored it is the 32-bit value
// x + 256*y + 65536*z + 16777216*colorIndex.
#include <compare>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace kiln {

struct MVVoxel {
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t z = 0;
    uint8_t colorIndex = 0;

    constexpr MVVoxel() = default;
    constexpr MVVoxel(uint8_t x_, uint8_t y_, uint8_t z_, uint8_t colorIndex_)
        : x(x_), y(y_), z(z_), colorIndex(colorIndex_) {}

    constexpr uint32_t Packed() const {
        return uint32_t(x) | (uint32_t(y) << 8) | (uint32_t(z) << 16) | (uint32_t(colorIndex) << 24);
    }
    static constexpr MVVoxel FromPacked(uint32_t v) {
        return MVVoxel(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24));
    }
    constexpr explicit operator uint32_t() const { return Packed(); }

    constexpr bool operator==(const MVVoxel& o) const { return Packed() == o.Packed(); }
    constexpr std::strong_ordering operator<=>(const MVVoxel& o) const { return Packed() <=> o.Packed(); }

    // "x,y,z,colorIndex\n" in decimal: one line of a progress file.
    std::string ToString() const {
        return std::to_string(x) + ',' + std::to_string(y) + ',' + std::to_string(z) + ',' +
               std::to_string(colorIndex) + '\n';
    }
};
static_assert(sizeof(MVVoxel) == 4);

inline std::ostream& operator<<(std::ostream& o, const MVVoxel& v) {
    return o << '(' << int(v.x) << ", " << int(v.y) << ", " << int(v.z) << ", " << int(v.colorIndex) << ')';
}

}  // namespace kiln

template <>
struct std::hash<kiln::MVVoxel> {
    size_t operator()(const kiln::MVVoxel& v) const noexcept { return std::hash<uint32_t>{}(v.Packed()); }
};
