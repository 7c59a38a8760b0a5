#pragma once
// The looks of an island: the five ground-cell materials and the two placed-model materials,
// and the shader placed models are drawn with (vertex colours lit by the normal).
#include <array>
#include <memory>

namespace engine {
class Material;
}

namespace kiln {

class IslandMaterials {
public:
    // "Island/VoxelLit": vertex colour x (a soft ambient + a key light by the normal) x _Color.
    static constexpr const char* kModelShader = "Island/VoxelLit";

    // 0, 1: the checkerboard of the cells; 2: the overlay of a footprint at a valid place;
    // 3: at an invalid place; 4: the overlay of a placed model's footprint.
    using GroundNodeMaterials = std::array<std::shared_ptr<engine::Material>, 5>;
    // 0: a model as it is; 1: a model standing where it may not be placed (tinted red).
    using ModelMaterials = std::array<std::shared_ptr<engine::Material>, 2>;

    static GroundNodeMaterials MakeGroundNodeMaterials();
    static ModelMaterials MakeModelMaterials();
    // Registers (or refreshes) the model shader.
    static void RegisterShader();
};

}  // namespace kiln
