#pragma once
// A number that moves on whenever something that can change a drawn frame changes: a
// transform, an object's or component's activity, a component added or destroyed, a layer, and
// (from the render side) materials, meshes, textures, shader globals and voxel instances. The
// renderer compares it between frames to keep a frame in which nothing changed.
#include <cstdint>

namespace engine::scene_epoch {

inline uint64_t& Counter() {
    static uint64_t value = 1;
    return value;
}
inline uint64_t Value() { return Counter(); }
inline void Bump() { ++Counter(); }

}  // namespace engine::scene_epoch
