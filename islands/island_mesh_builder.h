#pragma once
// The merged, vertex-coloured mesh of a model shown on an island.
//
// Every visible voxel face (the neighbour that way is empty or outside the grid) takes part.
// For each direction in MVFaceDir order the cells are visited x outermost, then y, then z; a
// cell whose face is still unclaimed starts a rectangle that grows first along its plane's
// first axis (y for x-faces, x for y- and z-faces) while the next face has the same colour,
// then along the second axis (z for x- and y-faces, y for z-faces) one whole row at a time.
// Each rectangle is one quad of four vertices: on the voxels' outer side, reaching half a
// voxel past its first and last cells, with the direction as normal and the palette colour as
// vertex colour, triangles (0, 1, 2) and (2, 3, 0) wound to face along the normal. Quads fill
// meshes of at most kMaxMeshVertices vertices, in order.
//
// When the chunk's face grids were generated they are read and consumed, so each build needs
// a freshly read chunk. Otherwise the same faces are derived from the voxel grid directly
// (quicker, and the grid is left as it is); both give the same quads in the same order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/mv_main_chunk.h"
#include "core/mv_voxel_chunk.h"

namespace engine {
class GameObject;
class Material;
class Mesh;
}  // namespace engine

namespace kiln {

// One rectangle of equal faces: its direction, colour byte (1..255), first cell, and its
// lengths in cells along the plane's first and second axes.
struct IslandQuad {
    uint8_t dir = 0;     // MVFaceDir
    uint8_t colour = 0;  // palette entry colour - 1
    uint8_t x = 0, y = 0, z = 0;
    uint16_t lengthU = 1, lengthW = 1;

    bool operator==(const IslandQuad&) const = default;
};

struct IslandMeshStats {
    size_t quads = 0;
    size_t vertices = 0;
    size_t meshes = 0;
};

class IslandMeshBuilder {
public:
    // A mesh is closed before the quad that would take it past this many vertices.
    static constexpr int kMaxMeshVertices = 64999;
    // The voxel size used when the given one is 0 or less.
    static constexpr float kDefaultVoxelSize = 0.1f;

    // The quads of a model in build order (consumes the face grids when they were generated).
    static std::vector<IslandQuad> BuildQuads(MVVoxelChunk& chunk);
    // The quads turned into meshes: positions centred on the model, normals, vertex colours
    // from `palette`, triangles; bounds computed.
    static std::vector<std::shared_ptr<engine::Mesh>> BuildMeshes(const std::vector<IslandQuad>& quads,
                                                                 const MVMainChunk& chunk, float voxelSize,
                                                                 IslandMeshStats* stats = nullptr);
    static std::vector<std::shared_ptr<engine::Mesh>> BuildMeshes(MVMainChunk& chunk, float voxelSize,
                                                                 IslandMeshStats* stats = nullptr);

    // One object per mesh, named MeshObjectName(i), a child of `parent` at local position zero,
    // no rotation, scale 1, with a MeshFilter holding the mesh and a MeshRenderer with
    // `material`. Returns them in order.
    static std::vector<engine::GameObject*> BuildVoxelMeshObjects(MVMainChunk& chunk, engine::GameObject& parent,
                                                                  const std::shared_ptr<engine::Material>& material,
                                                                  float voxelSize, IslandMeshStats* stats = nullptr);
    // "VoxelMesh (i)".
    static std::string MeshObjectName(int index);
};

}  // namespace kiln
