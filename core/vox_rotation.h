#pragma once
// An axis rotation of a voxel scene as the .vox format packs it into one byte: a signed
// permutation matrix, row-major over the file's axes (x, y, z with z up). Bits 0-1 hold the
// column of row 0's non-zero entry, bits 2-3 that of row 1 (row 2 takes the remaining column),
// bits 4, 5 and 6 the signs of rows 0, 1 and 2 (set: negative). The 48 signed permutations
// include mirrors; the 24 with determinant +1 are the rotations proper.
#include <array>
#include <cstdint>
#include <optional>

namespace kiln {

struct VoxRotation {
    // Row r maps output axis r from input axis column[r], negated when negative[r].
    std::array<uint8_t, 3> column{0, 1, 2};
    std::array<bool, 3> negative{false, false, false};

    static constexpr uint8_t kIdentityByte = 4;  // columns 0, 1 (2 implied), no sign

    // Null for a byte whose two stored columns are equal or 3. Bit 7 is ignored.
    static std::optional<VoxRotation> FromByte(uint8_t b) {
        const int c0 = b & 3, c1 = (b >> 2) & 3;
        if (c0 == 3 || c1 == 3 || c0 == c1) return std::nullopt;
        VoxRotation r;
        r.column = {uint8_t(c0), uint8_t(c1), uint8_t(3 - c0 - c1)};
        r.negative = {bool(b & 16), bool(b & 32), bool(b & 64)};
        return r;
    }
    uint8_t ToByte() const {
        return uint8_t(column[0] | (column[1] << 2) | (negative[0] << 4) | (negative[1] << 5) | (negative[2] << 6));
    }

    // Entry (row, col) of the matrix: -1, 0 or 1.
    int At(int row, int col) const { return column[size_t(row)] == col ? (negative[size_t(row)] ? -1 : 1) : 0; }
    int Determinant() const {
        // A permutation's sign times the product of the row signs.
        int parity = 1;
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
                if (column[size_t(i)] > column[size_t(j)]) parity = -parity;
        for (bool n : negative)
            if (n) parity = -parity;
        return parity;
    }

    // This matrix times `v`.
    template <typename T>
    std::array<T, 3> Apply(const std::array<T, 3>& v) const {
        std::array<T, 3> out{};
        for (size_t r = 0; r < 3; ++r) out[r] = negative[r] ? -v[column[r]] : v[column[r]];
        return out;
    }
    // The product this * other: `other` applied first.
    VoxRotation operator*(const VoxRotation& other) const {
        VoxRotation p;
        for (size_t r = 0; r < 3; ++r) {
            p.column[r] = other.column[column[r]];
            p.negative[r] = negative[r] != other.negative[column[r]];
        }
        return p;
    }
    bool operator==(const VoxRotation&) const = default;
};

}  // namespace kiln
