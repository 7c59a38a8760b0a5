/*
 * Loads a .vox file into one object per visible voxel under the model's root, and lets a voxel
 * record find its component, object and model. A load detaches the old voxel objects, resets the
 * importer's shared counts, parses the file and builds the new objects.
 */
#include "core/voxel_shaders.h"
#include "core/mv_vox_model.h"

#include <new>
#include <vector>

#include "core/mv_importer.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/material.h"

namespace kiln {

bool MVVoxModel::LoadVOXFile(const std::string& path, const std::string& alphaMaskPath,
                             bool importAsIndividualVoxels) {
    // Objects of an earlier load leave the hierarchy at once, so that lookups by name under
    // this root find only the new ones; they are destroyed at the end of the frame.
    std::vector<engine::GameObject*> old;
    // Collected first, because detaching a child changes the list being walked.
    for (engine::Transform* child : transform().children()) {
        engine::GameObject& go = child->gameObject();
        if (go.GetComponent<MVVoxModelVoxel>() || go.GetComponent<MVVoxModelMesh>()) old.push_back(&go);
    }
    for (engine::GameObject* go : old) {
        go->SetActive(false);
        go->transform().SetParent(nullptr, false);
        engine::Destroy(go);
    }

    // Runs before the path and file checks, so a failed load leaves the counts empty and the old
    // objects gone, though vox is kept.
    MVImporter::ResetCounts();
    if (path.empty()) {
        engine::Log::Error("[MVVoxModel] Invalid file path");
        return false;
    }
    std::shared_ptr<MVMainChunk> chunk = MVImporter::LoadVOX(path, alphaMaskPath, false);
    if (!chunk) return false;

    std::shared_ptr<engine::Material> material = voxMaterial;
    if (!material) {
        RegisterVoxelShaders();
        material = std::make_shared<engine::Material>(kUnpaintedVoxelShader);
    }
    MVImporter::BuildVoxelObjects(*chunk, gameObject(), material, sizePerVox);
    vox = std::move(chunk);
    return true;
}

void MVVoxModel::Start() {
    if (reimportOnStart) LoadVOXFile(ed_filePath, ed_alphaMaskFilePath, ed_importAsIndividualVoxels);
}

// Steps back from the record by the offset stored at construction, since the record's position
// differs between carrier classes.
engine::Component& MVVoxModelVoxel::component() const {
    const char* self = reinterpret_cast<const char*>(this);
    return *std::launder(reinterpret_cast<engine::Component*>(const_cast<char*>(self - carrierOffset_)));
}
engine::GameObject& MVVoxModelVoxel::gameObject() const { return component().gameObject(); }
engine::Transform& MVVoxModelVoxel::transform() const { return component().transform(); }

// The search starts at the parent, so a model on the voxel's own object is not considered.
MVVoxModel* MVVoxModelVoxel::parentVoxModel() const {
    for (engine::Transform* t = transform().parent(); t; t = t->parent())
        if (auto* m = t->gameObject().GetComponent<MVVoxModel>()) return m;
    return nullptr;
}

}  // namespace kiln
