#pragma once
// The room the simulated AR engine looks at: a floor of wooden planks, four painted walls with
// a skirting board and a framed picture, a ceiling, and a table whose top stands 0.74 m above
// the floor. It draws what a phone camera at a pose would see (a ray cast per pixel against
// the room, coloured from generated textures) and lists its feature points.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/ar/ar_types.h"
#include "engine/io/image.h"
#include "engine/math/geometry.h"

namespace engine::ar {

class SimulatedRoom {
public:
    // Room box (metres): x in [-kHalfWidth, kHalfWidth], z in [kBackWall, kFrontWall].
    static constexpr float kHalfWidth = 2.5f;
    static constexpr float kBackWall = -1.5f;
    static constexpr float kFrontWall = 3.5f;
    static constexpr float kCeiling = 2.6f;
    // The table: its top's centre, half sizes along x and z, thickness.
    static constexpr float kTableHeight = 0.74f;
    static constexpr float kTableCenterX = 0.0f;
    static constexpr float kTableCenterZ = 1.2f;
    static constexpr float kTableHalfX = 0.6f;
    static constexpr float kTableHalfZ = 0.4f;
    static constexpr float kTableThickness = 0.04f;

    SimulatedRoom();

    static Vector3 TableCenter() { return {kTableCenterX, kTableHeight, kTableCenterZ}; }

    // The nearest surface along a ray: distance and colour; none when it leaves the room.
    struct Surface {
        float distance = 0;
        Color32 colour;
    };
    std::optional<Surface> Cast(const Ray& ray) const;

    // What a camera at `pose` with vertical field of view `fovDegrees` sees, `width` x `height`
    // pixels (top row first).
    void Draw(const Pose& pose, float fovDegrees, int width, int height, Image& out) const;

    // Feature points: on the table top, on the floor and on the walls (these belong to no plane).
    const std::vector<FeaturePoint>& featurePoints() const { return points_; }

private:
    Color32 FloorColour(float x, float z) const;
    Color32 WallColour(float u, float v, bool frontWall) const;
    Color32 TableColour(float x, float z) const;

    Image planks_;  // floor
    Image grain_;   // table top
    Image paint_;   // walls
    std::vector<FeaturePoint> points_;
};

}  // namespace engine::ar
