#pragma once
// Instanced cubes: a model root with very many small cube children that share one geometry
// draws them in one instanced call per material.
//
//   root:  InstanceBatch (a Renderer; its world matrix places every instance)
//   child: VoxelInstance (one per cube, also the cube's box collider) - colour, corner shading,
//          number cell, highlight flag, re-split faces, material
//
// A VoxelInstance joins the batch of its nearest ancestor with an InstanceBatch while it is
// enabled and its object active (when no ancestor has one, its parent gets one), and leaves it
// when disabled, deactivated or destroyed. The instance keeps none of its values itself: they
// live in its 16-byte record in the batch. Its place relative to the batch root (position,
// rotation, scale) is not kept but taken from its transform whenever it is needed (packing its
// faces, sending its whole cube, finding its cell); changes of the instance's own transform are
// followed through a component hook, those of objects between it and the root are not. Where an
// instance that moved was packed is looked for where it is now, then there at the unit scale (a
// cube that began to shrink or grow), and found by one search of the lists or the lattice when
// it is in neither. A member that is disabled keeps its record in the batch, past the drawn
// ones, so it comes back with the same look; an instance under no parent keeps its values in a
// side store. Records are grouped by material (switching material moves the record to another
// group) and only the pages of records that changed are uploaded. A frame in which nothing
// changed touches no record.
//
// The shared cube has 24 vertices in six quads: vertices 4f..4f+3 of quad f are its
// bottom-left, bottom-right, top-right and top-left corners seen from outside; quad f is drawn
// as triangles (b+3, b+1, b), (b+3, b+2, b+1), or (b+3, b+2, b), (b+2, b+1, b) when bit f of
// the instance's re-split mask is set. Vertex k shows the instance's colour (rgb) with alpha =
// shade byte k / 255 (see CornerShade), texture coordinates = the cube's uv + numberCell *
// cellSize, and second texture coordinates (1, 0) when highlighted, else (0, 0) - the inputs the
// shaders of voxel meshes read from ordinary meshes. When quads 2k and 2k+1 face +axis k
// and -axis k (x, y, z; as Mesh::CreateCube's do) and the material culls back faces, only the
// three faces that look at the camera are drawn (18 vertices per instance instead of 36).
//
// Hidden faces: a drawn instance that is a whole cube (unturned, evenly scaled, in an opaque
// material that writes depth) placed one edge from another such cube of the same edge covers
// the face of that neighbour turned to it, and that face is left out of the draw. The faces
// follow the instances: one that is disabled, deactivated, moved, scaled or switched to another
// material uncovers its neighbours' faces at once, and covers them again when it comes back.
// The face draw (for the unit cube) keeps, per face direction, the faces that are drawn in a
// list ordered along the direction's axis, each face packed into one 16-byte texel of a texture
// (its cube's place on the root's half-unit grid, scale, colour, number cell, highlight, re-split
// bit and the shade bytes of its four corners); only the part of a list that can look at the
// camera is drawn (all or none for an orthographic camera), as indexed quads in chunks of up to
// 1024 faces, all chunks of a material in one instanced call (one chunk an instance). A record
// that cannot be packed so (turned, unevenly scaled, off the grid) is drawn as a whole cube from
// a small buffer of such records and their placements, gathered when they change. A changed
// record sends only the texels of its faces. SetDrawHiddenFaces(true) draws whole cubes from a
// buffer of all records and one of their placements instead (the same pixels, for comparison);
// a placement is sent again when its slot gets another record or its instance moves.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/cube_placement.h"
#include "engine/render/instance_lattice.h"
#include "engine/render/renderer.h"

namespace engine {

class Material;
class Mesh;
class VoxelInstance;

// Corner shading of a cube's 24 vertices as shade bytes (0..255 = factor 0..1): a face that is
// exposed shows at each vertex one of four levels, a face that is not shows `covered` at all
// four. (A voxel's ambient occlusion has this form: the levels of one curve on open faces, the
// colour's own alpha on faces against a neighbour.)
struct CornerShade {
    std::array<uint8_t, 4> levels{255, 255, 255, 255};  // shade byte of level 0..3
    uint8_t covered = 255;
    // Level of vertex k in bits 2k and 2k + 1 (k = 4 * face + corner); bit 48 + f: face f is exposed.
    uint64_t bits = 0;

    static constexpr uint64_t kBitsMask = (uint64_t(1) << 54) - 1;

    // Every vertex `value`.
    static CornerShade Uniform(uint8_t value) { return {{value, value, value, value}, value, 0}; }
    // The shading that shows `bytes`, when they have this form (at most four values on the faces
    // whose vertices differ, one more for faces of one value); false when they do not.
    static bool Fit(std::span<const uint8_t, 24> bytes, CornerShade& out);

    bool Exposed(int face) const { return (bits >> (48 + face)) & 1u; }
    int Level(int vertex) const { return int((bits >> (2 * vertex)) & 3u); }
    uint8_t Byte(int vertex) const { return Exposed(vertex / 4) ? levels[size_t(Level(vertex))] : covered; }
    std::array<uint8_t, 24> Bytes() const;
    // Same bytes on every vertex (what is drawn), whatever the unused fields hold.
    bool Shows(const CornerShade& o) const { return Bytes() == o.Bytes(); }
    bool operator==(const CornerShade&) const = default;
};

// One instance as the batch keeps it and the GPU reads it (its place is not kept: it is taken
// from the instance's transform when the instance is packed or sent, see CubePlacement; whole
// cubes read it from a buffer of their own).
struct CubeInstanceRecord {
    uint8_t color[3];       // rgb
    uint8_t shadePalette;   // levels and covered byte: entry of the shade palette table
    uint8_t cellX, cellY;   // number cell
    // (CPU only) bits 0..5: the faces drawn when hidden faces are left out (a face against a
    // whole cube of the same batch in the next cell is not); bit 6: the cube is in the batch's
    // lattice; bit 7: its transform changed since it was last placed
    uint8_t faces;
    // (CPU only) the placement the GPU holds for the record's slot is out of date
    uint8_t placeStale;
    // word 0: levels of vertices 0..15 (2 bits each); word 1: bits 0..15 levels of vertices
    // 16..23, bits 16..21 exposed faces, bit 24 highlight, bits 25..30 re-split mask, bit 31
    // (CPU only) the record changed since the last frame (it is placed and sent again then)
    uint32_t shade[2];
};
static_assert(sizeof(CubeInstanceRecord) == 16);

class InstanceBatch : public Renderer {
public:
    InstanceBatch();
    ~InstanceBatch() override;

    // Its number among the live batches (1..65535; 0 when that many were live at once), and the
    // live batch of a number.
    uint16_t number() const { return number_; }
    static InstanceBatch* ByNumber(uint16_t number);

    // The shared cube (24 vertices as above); default Mesh::CreateCube(1, cellSize()).
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    // Size of one number cell in texture coordinates (0.125: an 8 x 8 grid).
    float cellSize() const { return cellSize_; }
    void SetCellSize(float s) { cellSize_ = s; }

    // Instances drawn (members with a material).
    int instanceCount() const;
    // Instances that belong to the batch (enabled and active), with or without a material.
    int memberCount() const { return memberCount_; }
    int materialGroupCount() const;
    // Room for `count` more instances: the next material group made takes it too (a model
    // builder that knows how many voxels will join).
    void Reserve(int count);

    // Every batch draws whole cubes (true) or leaves out the faces that lie against a neighbour
    // (false, the default).
    static void SetDrawHiddenFaces(bool on);
    static bool drawHiddenFaces();
    // The faces v's cube draws when hidden faces are left out (bit f: face f; all six when v is
    // in no batch).
    static uint8_t FacesDrawn(const VoxelInstance& v);
    // Bytes a listed face takes on the GPU in the face draw (one texel).
    static constexpr size_t kFaceEntryBytes = 16;
    // Of the drawn instances: faces left after hidden ones are taken out, and of those the faces
    // that look at the camera (what the draw rasterises), as the next draw would see them.
    struct FaceCount {
        int64_t instances = 0, faces = 0, facingCamera = 0;
    };
    FaceCount CountFaces(const Camera& camera);

    void Collect(const Camera& camera, RenderQueueBuilder& out) override;
    void Draw(const DrawContext& ctx, const DrawItem& item) override;
    void OnDestroy() override;

private:
    friend class VoxelInstance;
    struct Group;
    int GroupOf(const std::shared_ptr<Material>& m);  // its index, made when missing
    // A record for v (values `r`) in its material's group, drawn or not.
    void Add(VoxelInstance* v, const std::shared_ptr<Material>& m, const CubeInstanceRecord& r, bool drawn);
    // Takes v's record out of its group; returns it.
    CubeInstanceRecord Remove(VoxelInstance* v);
    void SetDrawn(VoxelInstance* v, bool drawn);
    void ChangeMaterial(VoxelInstance* v, std::shared_ptr<Material> m);
    void MarkStale(VoxelInstance* v);
    void Changed(VoxelInstance* v);  // its values changed: finish and upload it before the next draw
    CubeInstanceRecord& RecordOf(const VoxelInstance* v) const;
    const std::shared_ptr<Material>& MaterialOf(const VoxelInstance* v) const;
    bool Drawn(const VoxelInstance* v) const;
    void Refresh();  // place the changed records again and mark what they send
    void MarkMoved(VoxelInstance* v);  // its transform changed
    CubePlacement PlaceOf(const VoxelInstance* v) const;
    // The lattice of whole cubes: v takes its cell (when it is a whole cube and drawn) and covers
    // its neighbours, or members leave theirs and uncover them.
    bool Solid(const VoxelInstance* v, const CubePlacement& p) const;
    void JoinLattice(VoxelInstance* v, CubeInstanceRecord& r);
    void LeaveLattice(VoxelInstance* v);
    void LeaveLattice(std::span<VoxelInstance* const> members);
    void SetNeighbourFace(VoxelInstance* n, int face, bool shown);

    friend class VoxelInstance;
    uint16_t number_ = 0;  // among the live batches (see VoxelInstance::holder), 0: none left
    std::shared_ptr<Mesh> mesh_;
    bool axisPairs_ = false;  // quads come in +/- pairs per axis (see SetSharedMesh)
    bool unitCube_ = true;    // the shared cube is the unit cube (the default one or the same shape)
    float cellSize_ = 0.125f;
    std::vector<std::unique_ptr<Group>> groups_;
    int memberCount_ = 0;
    int reserve_ = 0;  // for the next group made
    InstanceLattice lattice_;
};

// One instanced cube. It is its own collider: the unit box around its origin in its object's
// space (ray casts hit it, GetComponent<Collider>() and <BoxCollider>() find it).
class VoxelInstance : public BoxCollider {
public:
    VoxelInstance() = default;
    ~VoxelInstance() override;

    const std::shared_ptr<Material>& material() const;
    void SetMaterial(std::shared_ptr<Material> m);

    // rgb as set (alpha 255: the cube's alpha is its shading).
    Color32 color() const;
    void SetColor(Color32 c);
    void SetColor(const Color& c) { SetColor(Color32::From(c)); }
    CornerShade cornerShade() const;
    // (Records name their levels and covered byte by an entry of a table of 256 shared by all
    // instances; past that many distinct ones the nearest entry stands in and an error is logged.)
    void SetShade(const CornerShade& s);
    // The shade bytes of the 24 vertices.
    std::array<uint8_t, 24> shade() const { return cornerShade().Bytes(); }
    // The colours of a 24-vertex voxel mesh: rgb of the first vertex, alpha of each vertex as
    // its shading (which must have CornerShade's form; otherwise the shading is left as it is
    // and an error logged).
    void SetVertexColors(std::span<const Color> colors);
    int numberCellX() const;
    int numberCellY() const;
    void SetNumberCell(int cellX, int cellY);
    bool highlight() const;
    void SetHighlight(bool on);
    uint8_t resplitMask() const;
    // Colour, shading, number cell, re-split mask and highlight at once (a model builder sets
    // them for every voxel): the same as the five setters, with one write of the record.
    struct Look {
        Color32 color{255, 255, 255, 255};
        CornerShade shade;
        uint8_t cellX = 0, cellY = 0;
        uint8_t resplitMask = 0;
        bool highlight = false;
    };
    void SetLook(const Look& look);
    void SetResplitMask(uint8_t mask);

    // The batch it belongs to while enabled and active (null otherwise).
    InstanceBatch* batch() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTransformChanged() override;

private:
    friend class InstanceBatch;
    friend struct VoxelInstanceStore;
    static constexpr int16_t kNoRecord = -1, kStored = -2;
    const CubeInstanceRecord* Record() const;  // null: defaults
    CubeInstanceRecord& OwnRecord();           // made (in the home batch or the side store) when missing
    void MakeRecord(std::shared_ptr<Material> m);
    void Changed();
    void Rehome();  // into the batch its parent gives (or the side store), drawn when active and enabled
    void Drop();    // the record goes away

    // The batch holding the record (drawn or not), by its number among the live batches (0:
    // none, the values are in the side store or nowhere); eight bytes with the rest.
    InstanceBatch* holder() const;
    uint32_t slot_ = 0;                 // in its group, or in the side store
    int16_t group_ : 15 = kNoRecord;    // group in the holder, or kStored / kNoRecord
    bool joined_ : 1 = false;           // between OnEnable and OnDisable: drawn
    uint16_t batchNumber_ = 0;
};

}  // namespace engine
