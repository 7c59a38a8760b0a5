#pragma once
// Making the object of a model placed on an island, and checking a saved place before a model
// goes back to it.
#include <memory>

#include "core/mv_main_chunk.h"
#include "core/voxel_model_base_info.h"

namespace engine {
class Material;
}

namespace kiln {

struct DecodedPicture;
class Island;
class PlacingVoxelModel;
struct PlacingVoxelModelForJson;

class PlacingVoxelModelBuilder {
public:
    // The merged mesh under the island's model parent: the first mesh object is the model's
    // object and every further mesh (a model above the vertex limit of one mesh) becomes its
    // child, so the whole model moves, turns and scales as one. On the layer "Model", with a box
    // collider fitted to the meshes, a convex mesh collider of their vertices, and the
    // PlacingVoxelModel with its size data. Null (logged) for a model without voxels.
    static PlacingVoxelModel* Build(Island& island, MVMainChunk& chunk, const VoxelModelBaseInfo& info,
                                    const std::shared_ptr<engine::Material>& material);
    // The voxels of a flat picture, upright: cell (x, y) of the picture is voxel (x, y, 0) with
    // its grey key as colour byte, and the palette gives each key the picture's colour for it
    // (the colour its painted cubes show).
    static std::shared_ptr<MVMainChunk> PictureChunk(const DecodedPicture& picture);
    // Keeps a saved record on the grid: a footprint that no longer fits the grid takes the fresh
    // size data; a start cell outside the grid is moved inside it; a placed model whose cells
    // are locked or taken comes back floating (positionState 0). The quarter turns are kept to
    // 0..3. False when anything had to change.
    static bool FitSavedPlace(const Island& island, PlacingVoxelModelForJson& record, VoxelModelBaseInfo& info,
                              const VoxelModelBaseInfo& freshInfo);
};

}  // namespace kiln
