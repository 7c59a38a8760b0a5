#pragma once
// What building voxel objects needs from the renderer, installed by the side that draws them
// (MVImporter::voxelRenderer). Without one, voxel objects are built with their names, places
// and voxel records but nothing to draw.
#include <memory>
#include <string>

#include "core/mv_importer.h"
#include "engine/math/color.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace kiln {

// Everything a voxel's cube shows: its record and shading, its palette colour, the number of
// its colour (the number-texture cell) and its edge length. VoxelCubeMesh::Build turns it into
// the 24-vertex mesh; an instanced renderer can keep these few bytes instead.
struct VoxelAppearance {
    MVVisibleVoxel voxel;
    engine::Color colour;
    int number = 0;
    float size = 1.0f;
};

class VoxelObjectRenderer {
public:
    virtual ~VoxelObjectRenderer() = default;
    // A new material on the named shader.
    virtual std::shared_ptr<engine::Material> CreateMaterial(const std::string& shaderName) = 0;
    // Gives a freshly built voxel object its cube and material.
    virtual void AssignVoxel(engine::GameObject& voxelObject, const VoxelAppearance& appearance,
                             const std::shared_ptr<engine::Material>& material) = 0;
};

}  // namespace kiln
