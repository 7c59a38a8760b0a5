/*
 * Gives a voxel object its look in one of two forms. An object with a VoxelInstance gets a small
 * record made from the packed shading, the colour and the number cell; any other object gets a
 * mesh of its own from VoxelCubeMesh, plus a material and a fitted box where it has those
 * components. VoxelShadeBytes rounds both curves to bytes once, so per voxel it just looks levels
 * up. Without such a table, ApplyTo makes a temporary one from the importer's current curves.
 */
#include "core/voxel_appearance.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/voxel_cube_mesh.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/instance_batch.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace kiln {

namespace {
// Clamping before the cast makes out-of-range factors saturate instead of wrapping: 1.2 gives 255,
// and 0.5 gives 127.5, rounded to 128.
uint8_t FactorByte(float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

VoxelShadeBytes::VoxelShadeBytes(const ShadeCurve& darkCurve, const ShadeCurve& lightCurve) {
    for (int k = 0; k < 4; ++k) {
        levels_[0][k] = FactorByte(darkCurve[size_t(k)]);
        levels_[1][k] = FactorByte(lightCurve[size_t(k)]);
    }
}

std::array<uint8_t, 24> VoxelShadeBytes::Of(const VoxelShade& shade, const engine::Color& colour) const {
    const uint8_t* levels = levels_[shade.LightCurve() ? 1 : 0];
    const uint8_t covered = FactorByte(colour.a);
    const uint64_t bits = shade.bits();
    std::array<uint8_t, 24> out;
    for (int f = 0; f < 6; ++f) {
        uint8_t* face = out.data() + f * 4;
        if (!shade.Exposed(f)) {
            // Compute leaves a covered face's level bits at 0, which would read as a real level,
            // so the colour's alpha is used instead.
            face[0] = face[1] = face[2] = face[3] = covered;
            continue;
        }
        // The shift brings face f's byte lowest; the masks below ignore whatever lies above it. A
        // byte of 0xE4 gives levels 0, 1, 2, 3 for vertices 0 to 3.
        const unsigned l = unsigned(bits >> (8 * f));  // two bits per vertex, four vertices per face
        face[0] = levels[l & 3u];
        face[1] = levels[(l >> 2) & 3u];
        face[2] = levels[(l >> 4) & 3u];
        face[3] = levels[(l >> 6) & 3u];
    }
    return out;
}

engine::CornerShade VoxelShadeBytes::CornerOf(const VoxelShade& shade, const engine::Color& colour) const {
    const uint8_t* levels = levels_[shade.LightCurve() ? 1 : 0];
    return {{levels[0], levels[1], levels[2], levels[3]}, FactorByte(colour.a), shade.bits() & engine::CornerShade::kBitsMask};
}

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
    if (auto* instance = go.GetComponent<engine::VoxelInstance>()) {
        // the material first: the record is made in its group at once
        if (material) instance->SetMaterial(material);
        engine::VoxelInstance::Look look;
        look.color = engine::Color32::From(colour);
        look.shade = shadeBytes ? shadeBytes->CornerOf(voxel.shade, colour)
                                : VoxelShadeBytes(MVImporter::AOcurve, MVImporter::AOcurve1).CornerOf(voxel.shade, colour);
        // Number 19 gives cell (3, 2). A negative number leaves a negative remainder, which the
        // clamp turns into 0 before the unsigned cast.
        look.cellX = uint8_t(std::clamp(number % 8, 0, 255));
        look.cellY = uint8_t(std::clamp(number / 8, 0, 255));
        const int resplit = voxel.shade.ResplitFace();
        // Face 2 gives mask 4. kNoResplit is 7 and would set bit 7, which belongs to no face, so
        // it maps to 0.
        look.resplitMask = resplit == VoxelShade::kNoResplit ? 0 : uint8_t(1u << resplit);
        instance->SetLook(look);
        // An instanced cube is scaled to the voxel size, so it stays a unit box as a collider.
        if (size != 1.0f) go.transform().SetLocalScale({size, size, size});
        return;
    }
    if (auto* filter = go.GetComponent<engine::MeshFilter>()) filter->mesh = BuildMesh();
    if (auto* renderer = go.GetComponent<engine::MeshRenderer>(); renderer && material) renderer->SetMaterial(material);
    if (auto* box = go.GetComponent<engine::BoxCollider>()) {
        if (box->size() != engine::Vector3(size, size, size)) box->SetSize({size, size, size});
        if (box->center() != engine::Vector3(0, 0, 0)) box->SetCenter({0, 0, 0});
    }
}

}  // namespace kiln
