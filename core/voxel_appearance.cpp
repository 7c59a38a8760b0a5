#include "core/voxel_appearance.h"

#include <vector>

#include "core/voxel_cube_mesh.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/instance_batch.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace kiln {

std::shared_ptr<engine::Mesh> VoxelAppearance::BuildMesh() const {
    const VoxelCubeMesh m =
        VoxelCubeMesh::Build(voxel.shade, colour, number, size, MVImporter::AOcurve, MVImporter::AOcurve1);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Voxel";
    mesh->SetVertices({m.vertices.begin(), m.vertices.end()});
    mesh->SetColors({m.colors.begin(), m.colors.end()});
    mesh->SetUV({m.uv.begin(), m.uv.end()});
    mesh->SetUV2({m.uv2.begin(), m.uv2.end()});
    mesh->SetTriangles({m.triangles.begin(), m.triangles.end()});
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

void VoxelAppearance::ApplyTo(engine::GameObject& go, const std::shared_ptr<engine::Material>& material) const {
    auto* instance = go.GetComponent<engine::VoxelInstance>();
    if (instance) {
        instance->SetColor(colour);
        instance->SetShade(voxel.shade.AlphaBytes(colour, MVImporter::AOcurve, MVImporter::AOcurve1));
        instance->SetNumberCell(number % 8, number / 8);
        const int resplit = voxel.shade.ResplitFace();
        instance->SetResplitMask(resplit == VoxelShade::kNoResplit ? 0 : uint8_t(1u << resplit));
        instance->SetHighlight(false);
        if (material) instance->SetMaterial(material);
        if (size != 1.0f) go.transform().SetLocalScale({size, size, size});
    } else {
        if (auto* filter = go.GetComponent<engine::MeshFilter>()) filter->mesh = BuildMesh();
        if (auto* renderer = go.GetComponent<engine::MeshRenderer>(); renderer && material)
            renderer->SetMaterial(material);
    }
    if (auto* box = go.GetComponent<engine::BoxCollider>()) {
        // An instanced cube is scaled to the voxel size, so its collider stays a unit box.
        const float edge = instance ? 1.0f : size;
        if (box->size() != engine::Vector3(edge, edge, edge)) box->SetSize({edge, edge, edge});
        if (box->center() != engine::Vector3(0, 0, 0)) box->SetCenter({0, 0, 0});
    }
}

}  // namespace kiln
