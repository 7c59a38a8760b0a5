#pragma once
// The components of a loaded 3D model: MVVoxModel on the model's root, MVVoxModelVoxel on
// every voxel object, and the MVVoxModelMesh marker.
#include <memory>
#include <string>

#include "core/mv_main_chunk.h"
#include "core/mv_voxel.h"
#include "core/voxel_shade.h"
#include "engine/core/component.h"
#include "engine/math/vector.h"

namespace engine {
class Material;
}

namespace kiln {

class MVVoxModel : public engine::Component {
public:
    std::shared_ptr<MVMainChunk> vox;  // the parsed file after loading
    float sizePerVox = 1.0f;
    std::shared_ptr<engine::Material> voxMaterial;  // given to every voxel; set before loading
    engine::Vector3 meshOrigin{};  // not used by this game
    bool reimportOnStart = false;
    std::string ed_filePath;
    std::string ed_alphaMaskFilePath;
    bool ed_importAsIndividualVoxels = true;

    // Replaces the voxel objects under this root with those of the file. On a bad path or a
    // file that does not parse nothing is created and `vox` is kept; returns false then.
    // Every voxel becomes an object of its own whatever importAsIndividualVoxels says: the
    // merged-mesh build belongs to the island.
    bool LoadVOXFile(const std::string& path, const std::string& alphaMaskPath, bool importAsIndividualVoxels);

    void Start() override;
};

class PlainVoxModelVoxel;

// The record of one voxel object. Components carry it beside their own class (a voxel object
// has one component per voxel where it can): PlainVoxModelVoxel alone (picture cells, mesh
// voxels; what AddComponent<MVVoxModelVoxel>() makes), InstancedVoxModelVoxel together with the
// voxel's instanced cube. GetComponent<MVVoxModelVoxel>() finds it in either.
class MVVoxModelVoxel {
public:
    using DefaultCarrier = PlainVoxModelVoxel;

    MVVoxel voxel;  // the packed record, colour index included

    // The component that carries the record, and its object.
    engine::Component& component() const;
    engine::GameObject& gameObject() const;
    engine::Transform& transform() const;
    // The MVVoxModel of the nearest ancestor, or null.
    MVVoxModel* parentVoxModel() const;

    MVVoxModelVoxel(const MVVoxModelVoxel&) = delete;
    MVVoxModelVoxel& operator=(const MVVoxModelVoxel&) = delete;

protected:
    // `carrier` is the component this record is part of (an object under construction).
    explicit MVVoxModelVoxel(const engine::Component* carrier)
        : carrierOffset_(uint32_t(reinterpret_cast<const char*>(this) - reinterpret_cast<const char*>(carrier))) {}
    ~MVVoxModelVoxel() = default;

private:
    // Bytes from the carrying component to this record (in the four bytes the record would
    // otherwise leave as padding in a pool cell).
    uint32_t carrierOffset_;
};
static_assert(sizeof(MVVoxModelVoxel) == 8);

// The record as a component of its own.
class PlainVoxModelVoxel final : public engine::Component, public MVVoxModelVoxel {
public:
    PlainVoxModelVoxel() : MVVoxModelVoxel(this) {}
};

class MVVoxModelMesh : public engine::Component {};

}  // namespace kiln
