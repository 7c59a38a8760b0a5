// The scene-object half of the importer: one object per visible voxel.
#include <string>

#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "core/voxel_appearance.h"
#include "engine/core/game_object.h"

namespace kiln {

std::string MVImporter::VoxelName(int x, int y, int z) {
    std::string name = "Voxel (";
    name += std::to_string(x);
    name += ", ";
    name += std::to_string(y);
    name += ", ";
    name += std::to_string(z);
    name += ')';
    return name;
}

std::vector<engine::GameObject*> MVImporter::BuildVoxelObjects(MVMainChunk& chunk, engine::GameObject& parent,
                                                               const std::shared_ptr<engine::Material>& material,
                                                               float size) {
    const std::vector<MVVisibleVoxel> voxels = PrepareVoxels(chunk);
    const Palette& palette = *chunk.palatte;
    const VoxelGrid& grid = *chunk.voxelChunk.voxels;
    const engine::Vector3 centre(float(grid.sizeX()) * 0.5f, float(grid.sizeY()) * 0.5f, float(grid.sizeZ()) * 0.5f);
    const bool useTemplate = voxelTemplate.valid();

    // The number of every colour, looked up once.
    int numbers[256] = {};
    for (size_t p = 0; p < usedPallate->size(); ++p) {
        int32_t c = (*usedPallate)[p];
        if (c >= 0 && c < 256) numbers[c] = int(p) + 1;
    }

    std::vector<engine::GameObject*> objects;
    objects.reserve(voxels.size());
    engine::ConstructionBatch batch;  // Awake and OnEnable run once everything is in place
    for (const MVVisibleVoxel& v : voxels) {
        const MVVoxel& r = v.voxel;
        engine::GameObject* go = useTemplate ? voxelTemplate.Instantiate(&parent.transform()) : nullptr;
        if (go) {
            go->SetName(VoxelName(r.x, r.y, r.z));
            if (go->transform().parent() != &parent.transform()) go->transform().SetParent(&parent.transform(), false);
        } else {
            go = engine::GameObject::Create(VoxelName(r.x, r.y, r.z), &parent.transform());
        }
        go->SetLayer(kModelLayer);
        go->transform().SetLocalPosition({((float(r.x) - centre.x) + 0.5f) * size, ((float(r.y) - centre.y) + 0.5f) * size,
                                          ((float(r.z) - centre.z) + 0.5f) * size});
        auto* voxel = go->GetComponent<MVVoxModelVoxel>();
        if (!voxel) voxel = go->AddComponent<MVVoxModelVoxel>();
        voxel->voxel = r;
        voxel->shade = v.shade;
        VoxelAppearance{v, palette[r.colorIndex], numbers[r.colorIndex], size}.ApplyTo(*go, material);
        objects.push_back(go);
    }
    return objects;
}

}  // namespace kiln
