#pragma once
// A voxel object's one component: its instanced cube (also its box collider) and its voxel
// record in one pool cell, so a voxel pays for one component header, one cell and one identity.
// GetComponent<engine::VoxelInstance>(), <engine::Collider>() and <MVVoxModelVoxel>() all find it.
#include "core/mv_vox_model.h"
#include "engine/render/instance_batch.h"

namespace kiln {

class InstancedVoxModelVoxel final : public engine::VoxelInstance, public MVVoxModelVoxel {
public:
    InstancedVoxModelVoxel() : MVVoxModelVoxel(this) {}
};
static_assert(sizeof(InstancedVoxModelVoxel) <= sizeof(engine::VoxelInstance) + sizeof(MVVoxModelVoxel));

}  // namespace kiln
