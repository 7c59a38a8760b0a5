#pragma once
// Instanced cubes: a model root with very many small cube children that share one geometry
// draws them in one instanced call per material.
//
//   root:  InstanceBatch (a Renderer; its world matrix places every instance)
//   child: VoxelInstance (one per cube) - colour, 24 corner shading bytes, number cell,
//          highlight flag, re-split faces, material
//
// A VoxelInstance joins the batch of its nearest ancestor with an InstanceBatch while it is
// enabled and its object active (when no ancestor has one, its parent gets one), and leaves it
// when disabled, deactivated or destroyed. Its transform relative to the batch root (position,
// rotation, scale; changes of the instance's own transform are followed through a
// component hook, those of objects between it and the root are not) and its values are
// packed into an 80-byte record; records are grouped by material (switching material moves the
// record to another group) and only the pages of records that changed are uploaded. A frame
// in which nothing changed touches no record.
//
// The shared cube has 24 vertices in six quads: vertices 4f..4f+3 of quad f are its
// bottom-left, bottom-right, top-right and top-left corners seen from outside; quad f is drawn
// as triangles (b+3, b+1, b), (b+3, b+2, b+1), or (b+3, b+2, b), (b+2, b+1, b) when bit f of
// the instance's re-split mask is set. Vertex k shows the instance's colour (rgb) with alpha =
// shade[k] / 255, texture coordinates = the cube's uv + numberCell * cellSize, and second
// texture coordinates (1, 0) when highlighted, else (0, 0) - the inputs the "MagicaVoxel/..."
// shaders read from ordinary voxel meshes. When quads 2k and 2k+1 face +axis k and -axis k
// (x, y, z; as Mesh::CreateCube's do) and the material culls back faces, only the three faces
// that look at the camera are drawn (18 vertices per instance instead of 36).
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/transform.h"
#include "engine/render/renderer.h"

namespace engine {

class Material;
class Mesh;
class VoxelInstance;

// One instance as the GPU reads it.
struct CubeInstanceRecord {
    float rows[12];          // 3 x 4 matrix rows: instance space -> batch root space
    uint8_t color[4];        // rgb (a unused)
    uint32_t shade[6];       // 24 shade bytes, vertex k in byte k % 4 of word k / 4
    uint8_t cellX, cellY;    // number cell
    uint8_t flags;           // bit 0: highlight
    uint8_t resplitMask;     // bit f: quad f uses its other diagonal
};
static_assert(sizeof(CubeInstanceRecord) == 80);

class InstanceBatch : public Renderer {
public:
    InstanceBatch();
    ~InstanceBatch() override;

    // The shared cube (24 vertices as above); default Mesh::CreateCube(1, cellSize()).
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    // Size of one number cell in texture coordinates (0.125: an 8 x 8 grid).
    float cellSize() const { return cellSize_; }
    void SetCellSize(float s) { cellSize_ = s; }

    // Instances drawn (members with a material).
    int instanceCount() const;
    // Instances that belong to the batch, with or without a material.
    int memberCount() const { return memberCount_; }
    int materialGroupCount() const;
    // Room for `count` more instances: the next material group made takes it too (a model
    // builder that knows how many voxels will join).
    void Reserve(int count);

    void Collect(const Camera& camera, RenderQueueBuilder& out) override;
    void Draw(const DrawContext& ctx, const DrawItem& item) override;
    void OnDestroy() override;

    // For VoxelInstance.
    void Join(VoxelInstance* v);
    void Leave(VoxelInstance* v);
    void MarkStale(VoxelInstance* v);
    void ChangeMaterial(VoxelInstance* v);

private:
    struct Group;
    int GroupOf(const std::shared_ptr<Material>& m);  // its index, made when missing
    void Place(VoxelInstance* v);    // into its material's group
    void Unplace(VoxelInstance* v);  // out of its group
    void Refresh();                  // rebuild stale records
    void WriteRecord(VoxelInstance* v);

    std::shared_ptr<Mesh> mesh_;
    bool axisPairs_ = false;  // quads come in +/- pairs per axis (see SetSharedMesh)
    float cellSize_ = 0.125f;
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<VoxelInstance*> stale_;
    std::vector<VoxelInstance*> loose_;  // members without a material (the others are their group's owners)
    int memberCount_ = 0;
    int reserve_ = 0;  // for the next group made
};

// (the listener base comes first, so that the small fields below pack into the bytes after the
// component's own: there is one instance per voxel)
class VoxelInstance : public Component {
public:
    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m);

    Color32 color() const { return color_; }
    void SetColor(Color32 c);
    void SetColor(const Color& c) { SetColor(Color32::From(c)); }
    // Corner shading of the 24 vertices (0..255 = factor 0..1).
    const std::array<uint8_t, 24>& shade() const { return shade_; }
    void SetShade(const std::array<uint8_t, 24>& s);
    void SetShade(std::span<const float, 24> factors);
    // The colours of a 24-vertex voxel mesh: rgb of the first vertex, alpha of each vertex as
    // its shading.
    void SetVertexColors(std::span<const Color> colors);
    int numberCellX() const { return cellX_; }
    int numberCellY() const { return cellY_; }
    void SetNumberCell(int cellX, int cellY);
    bool highlight() const { return flags_ & 1u; }
    void SetHighlight(bool on);
    uint8_t resplitMask() const { return resplit_; }
    void SetResplitMask(uint8_t mask);

    InstanceBatch* batch() const { return batch_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformChanged() override;

private:
    friend class InstanceBatch;
    void Touch();
    void Attach();
    void Detach();

    uint8_t cellX_ = 0, cellY_ = 0, flags_ = 0;
    std::shared_ptr<Material> material_;
    Color32 color_{255, 255, 255, 255};
    std::array<uint8_t, 24> shade_;
    uint8_t resplit_ = 0;
    int16_t group_ = -1;  // material group in the batch, -1: none (then slot_ is in the batch's loose list)

    InstanceBatch* batch_ = nullptr;
    Transform* parent_ = nullptr;
    uint32_t slot_ = 0;
    int32_t staleIndex_ = -1;

public:
    VoxelInstance() { shade_.fill(255); }
};

}  // namespace engine
