#pragma once
// The two voxel materials of the painting scene and the per-voxel looks the controller changes.
//
//   unpainted ("MagicaVoxel/MyVoxel"): a light base shaded by the corner factor in the vertex
//     alpha, lit in the accent tint where the highlight flag (second texture coordinates' u)
//     is 1, with the voxel's number cell of the number texture laid over it, faded by the
//     global "_TexValue"
//   painted ("MagicaVoxel/Painted"): the vertex colour times its corner shading factor
//
// A voxel object draws either as an instanced cube (engine::VoxelInstance) or with a mesh of its
// own (MeshFilter + MeshRenderer, the picture's cells and cubes); the helpers below change
// whichever it has.
#include <memory>

#include "core/voxel_shade.h"
#include "engine/math/color.h"

namespace engine {
class GameObject;
class Material;
class Texture2D;
}  // namespace engine

namespace kiln {

struct VoxelMaterials {
    std::shared_ptr<engine::Material> initMat;     // unpainted
    std::shared_ptr<engine::Material> correctMat;  // painted

    // Both materials, the unpainted one showing `numberTexture`.
    static VoxelMaterials Create(std::shared_ptr<engine::Texture2D> numberTexture);
    // The unpainted material shows every number up to `highestNumber` (a model's colour count):
    // the number texture with enough rows, its v scaled so the voxels' cells land on them.
    static void ShowNumbersUpTo(engine::Material& unpainted, int highestNumber);
};

namespace VoxelLook {
// Gives the voxel object the material (instanced cube or mesh renderer).
void SetMaterial(engine::GameObject& voxel, const std::shared_ptr<engine::Material>& material);
// The highlight flag: second texture coordinates (1, 0) or (0, 0) on every vertex.
void SetHighlight(engine::GameObject& voxel, bool on);
// Every vertex colour becomes `colour`, alpha included (the corner shading is replaced by it).
void SetVertexColor(engine::GameObject& voxel, const engine::Color& colour);
// The colour with the voxel's corner shading in the alpha, as the importer gave it.
void SetShadedColor(engine::GameObject& voxel, const engine::Color& colour, const VoxelShade& shade);
}  // namespace VoxelLook

}  // namespace kiln
