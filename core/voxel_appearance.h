#pragma once
// What a voxel's cube shows, and giving it to the render components of a voxel object.
#include <array>
#include <cstdint>
#include <memory>

#include "core/mv_importer.h"
#include "engine/math/color.h"
#include "engine/render/instance_batch.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
}  // namespace engine

namespace kiln {

// The shading factors of the two curves as the bytes instanced voxels show, worked out once for
// a whole model (VoxelShade::AlphaBytes gives the same bytes, one voxel at a time).
class VoxelShadeBytes {
public:
    VoxelShadeBytes(const ShadeCurve& darkCurve, const ShadeCurve& lightCurve);
    std::array<uint8_t, 24> Of(const VoxelShade& shade, const engine::Color& colour) const;
    // The same in the form an instanced voxel keeps: the curve's four levels, the colour's alpha
    // for covered faces, and the voxel's levels and exposed faces.
    engine::CornerShade CornerOf(const VoxelShade& shade, const engine::Color& colour) const;

private:
    uint8_t levels_[2][4];  // dark, light
};

// A voxel's record and shading, its palette colour, the number of its colour (the number
// texture cell) and its edge length. VoxelCubeMesh::Build turns it into the 24-vertex mesh;
// an instanced voxel keeps just these values.
struct VoxelAppearance {
    MVVisibleVoxel voxel;
    engine::Color colour;
    int number = 0;
    float size = 1.0f;
    // The importer's shading bytes for the current curves; null: worked out from them here.
    const VoxelShadeBytes* shadeBytes = nullptr;

    // Gives the object its cube and material through what its template carries: an
    // engine::VoxelInstance (its own unit box collider) gets the material, the colour, the corner
    // shading, the number cell and the re-split face (and a scale of `size` when that is not 1);
    // otherwise a MeshFilter gets its own 24-vertex mesh, a MeshRenderer the material, and a
    // BoxCollider is sized to the cube.
    // A null material leaves the object's material as it is.
    void ApplyTo(engine::GameObject& voxelObject, const std::shared_ptr<engine::Material>& material) const;
    // The voxel's own mesh (positions, number cell, highlight channel, shaded colours,
    // triangles with the re-split face, normals).
    std::shared_ptr<engine::Mesh> BuildMesh() const;
};

}  // namespace kiln
