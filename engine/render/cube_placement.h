#pragma once
// Where an instanced cube sits in its batch root's space, in the form the GPU reads it:
// translation, rotation (x, y, z, w; snorm16 of a unit quaternion) and scale (half floats).
// Batches keep no placement per instance: they take it from the instance's transform when they
// pack or upload the instance (see InstanceBatch).
#include <cstdint>

namespace engine {

class Transform;

uint16_t ToHalf(float f);
float FromHalf(uint16_t h);

struct CubePlacement {
    float position[3] = {0, 0, 0};
    int16_t rotation[4] = {0, 0, 0, 32767};
    uint16_t scale[3] = {0x3C00, 0x3C00, 0x3C00};  // 1.0

    // t's space to root's: the local values up to root (objects in between that are turned and
    // scaled unevenly are taken as if their scale were even). root must be an ancestor of t.
    static CubePlacement Of(const Transform& t, const Transform& root);

    bool Unturned() const { return rotation[0] == 0 && rotation[1] == 0 && rotation[2] == 0; }
    bool EvenScale() const { return scale[0] == scale[1] && scale[1] == scale[2]; }
    // Unturned, evenly scaled by a positive finite scale, its centre exactly on the root's
    // half-unit grid within -256..255.5 on each axis: `cell` then holds the three grid
    // coordinates (10 bits each, x lowest).
    bool GridCell(uint32_t& cell) const;
    bool operator==(const CubePlacement&) const = default;
};

// The centre coordinate along `axis` of a grid cell (see CubePlacement::GridCell).
inline float GridCoordinate(uint32_t cell, int axis) {
    int32_t k = int32_t((cell >> (10 * axis)) & 1023u);
    if (k >= 512) k -= 1024;
    return float(k) * 0.5f;
}

}  // namespace engine
