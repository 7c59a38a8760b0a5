#pragma once
// Reading .vox files and preparing their voxels for painting.
//
// The importer keeps class-wide state for the model loaded last: the used colours, the voxel
// count per colour and whether the model enclosed an empty cell. Each 3D load overwrites it,
// and the painting state points at the very same list and counts.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/voxel_layer.h"
#include "core/color_counts.h"
#include "core/mv_main_chunk.h"
#include "core/mv_voxel.h"
#include "core/voxel_shade.h"
#include "engine/core/resources.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace kiln {


// A voxel that is shown: its packed record (colour index = cell - 1) and its corner shading.
struct MVVisibleVoxel {
    MVVoxel voxel;
    VoxelShade shade;
};

class MVImporter {
public:
    // Largest grid length on any axis: voxel coordinates are single bytes.
    static constexpr int kMaxModelSize = 256;
    // Largest model file read: room for every cell of the largest model, a palette and the
    // chunk headers, with a generous margin. No valid file comes near it.
    static constexpr uint64_t kMaxFileBytes = uint64_t(4) * 256 * 256 * 256 + (uint64_t(1) << 20);
    // Layer of voxel objects and the ray-cast mask that selects it.
    static constexpr int kModelLayer = kVoxelLayer;
    static constexpr int kModelLayerMask = kVoxelLayerMask;

    // Instantiated once per voxel (a mesh holder, a renderer, a collider, layer 9); set by the
    // painting controller before each load. When unset, plain objects are created.
    static inline engine::Template voxelTemplate;

    static inline std::shared_ptr<UsedPalette> usedPallate = NewUsedPalette();
    static inline std::shared_ptr<ColorCounts> colorCountArray = NewColorCounts();
    static inline ShadeCurve AOcurve = {0.6f, 0.75f, 0.8f, 1.0f};   // dark colours
    static inline ShadeCurve AOcurve1 = {0.8f, 0.85f, 0.9f, 1.0f};  // light colours
    static inline bool isValid = true;

    // Reads the whole file and parses it. Returns null (with a log line) when the file cannot
    // be read or is not an accepted .vox file. Alpha masks are not supported; a non-empty
    // alphaMask is ignored with a warning. With generateFaces the face grids are filled.
    static std::shared_ptr<MVMainChunk> LoadVOX(const std::string& path, const std::string& alphaMask = "",
                                                bool generateFaces = false);
    // Parses file bytes; every read is bounded by the data. Null (with a log line) on any fault.
    static std::shared_ptr<MVMainChunk> LoadVOXFromData(std::span<const uint8_t> data, bool generateFaces = false);

    // Empties the used-colour list and zeroes the counts, in place (they stay the same objects).
    static void ResetCounts();

    // Finds every enclosed cell (not on the outer layer, all six face neighbours non-empty):
    // enclosed voxels are emptied (after all were found), an enclosed empty cell makes the
    // model invalid. Sets and returns isValid.
    static bool RemoveHiddenVoxels(VoxelGrid& grid);
    // Adds every voxel of the grid to colorCountArray and its colour to usedPallate (ascending).
    static void CountColors(const VoxelGrid& grid);
    // The voxels of the grid in build order (x, then y, then z) with their corner shading.
    static std::vector<MVVisibleVoxel> ShadeVoxels(const VoxelGrid& grid, const Palette& palette);
    // The shading of the voxel at (x, y, z) of `grid` in `colour` (what ShadeVoxels gives it).
    static VoxelShade ShadeAt(const VoxelGrid& grid, int x, int y, int z, const engine::Color& colour);
    // Hidden-voxel removal, counting and shading of a parsed model: everything the painting
    // scene needs before it creates one object per returned voxel.
    static std::vector<MVVisibleVoxel> PrepareVoxels(MVMainChunk& chunk);

    // Builds one object per visible voxel under `parent` after hidden-voxel removal and
    // counting: named VoxelName(x, y, z), on the model layer, centred on the parent with edge
    // `size`, carrying MVVoxModelVoxel with its record and shading, and given its cube and the
    // material (VoxelAppearance::ApplyTo). Returns the objects in build order (x, then y, z).
    static std::vector<engine::GameObject*> BuildVoxelObjects(MVMainChunk& chunk, engine::GameObject& parent,
                                                              const std::shared_ptr<engine::Material>& material,
                                                              float size);
    // "Voxel (x, y, z)": the name every lookup of a voxel's object goes by.
    static std::string VoxelName(int x, int y, int z);
    // The same written into `buf` (room for any int coordinates), without allocating.
    static constexpr size_t kVoxelNameBuffer = 48;
    static std::string_view VoxelName(int x, int y, int z, char (&buf)[kVoxelNameBuffer]);

    // The number the player sees for a colour: its position in usedPallate plus 1; 0 for a
    // colour the model does not use.
    static int ColorNumber(int colorIndex);
    static int ColorNumber(const UsedPalette& used, int colorIndex);
};

}  // namespace kiln
