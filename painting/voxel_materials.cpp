/*
 * Creates the two materials voxels are drawn with and changes the look of single voxels. Each
 * VoxelLook helper tries the voxel's VoxelInstance first and falls back to its mesh components,
 * doing nothing when it finds neither. On the mesh path, colours and the highlight flag are
 * written into the mesh itself, so a mesh shared between voxels would change for all of them.
 */
#include "painting/voxel_materials.h"

#include <vector>

#include "core/mv_importer.h"
#include "core/voxel_appearance.h"
#include "engine/core/game_object.h"
#include "engine/render/instance_batch.h"
#include "engine/render/material.h"
#include "core/voxel_shaders.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "painting/number_texture.h"

namespace kiln {

VoxelMaterials VoxelMaterials::Create(std::shared_ptr<engine::Texture2D> numberTexture) {
    // The materials below are created by shader name, so the shaders are registered first.
    RegisterVoxelShaders();
    VoxelMaterials m;
    m.initMat = std::make_shared<engine::Material>(kUnpaintedVoxelShader);
    m.initMat->name = "VoxelUnpainted";
    m.initMat->SetMainTexture(std::move(numberTexture));
    m.initMat->SetColor("_BaseColor", {0.95f, 0.95f, 0.96f, 1});
    // The selected colour's voxels take a light tint of the accent colour ringed by a dark accent
    // edge on every face: a pattern no painted colour shows, so it never reads as a blue.
    m.initMat->SetColor("_HighlightColor", {0.62f, 0.86f, 0.90f, 1});
    m.initMat->SetColor("_HighlightEdgeColor", {0.10f, 0.45f, 0.56f, 1});
    m.initMat->SetFloat("_ColorHint", 0.12f);
    m.correctMat = std::make_shared<engine::Material>(kPaintedVoxelShader);
    m.correctMat->name = "VoxelPainted";
    // Each face lit by its direction toward a light above, left and in front: the top brightest,
    // the front a little darker, the sides darker still.
    m.correctMat->SetVector("_LightDir", {-0.35f, 0.8f, -0.5f, 0});
    m.correctMat->SetFloat("_Ambient", 0.78f);
    return m;
}

void VoxelMaterials::ShowNumbersUpTo(engine::Material& unpainted, int highestNumber) {
    const int rows = NumberTexture::RowsFor(highestNumber);
    unpainted.SetMainTexture(NumberTexture::Get(highestNumber));
    // The voxels' v coordinates assume kCellsPerSide rows. A texture with twice as many rows gets
    // a v scale of 0.5, which brings each coordinate back onto its own cell. The rows and the
    // texture must come from the same highestNumber, or the numbers would be misplaced.
    unpainted.SetMainTextureScaleOffset({1.0f, float(NumberTexture::kCellsPerSide) / float(rows)}, {0, 0});
}

namespace VoxelLook {

void SetMaterial(engine::GameObject& voxel, const std::shared_ptr<engine::Material>& material) {
    if (auto* instance = voxel.GetComponent<engine::VoxelInstance>()) {
        // Compares pointers, not contents: a different material object with equal settings is
        // still assigned.
        if (instance->material() != material) instance->SetMaterial(material);
    } else if (auto* renderer = voxel.GetComponent<engine::MeshRenderer>()) {
        if (renderer->material() != material) renderer->SetMaterial(material);
    }
}

void SetHighlight(engine::GameObject& voxel, bool on) {
    if (auto* instance = voxel.GetComponent<engine::VoxelInstance>()) {
        if (instance->highlight() != on) instance->SetHighlight(on);
        return;
    }
    auto* filter = voxel.GetComponent<engine::MeshFilter>();
    if (!filter || !filter->mesh) return;
    engine::Mesh& mesh = *filter->mesh;
    const float u = on ? 1.0f : 0.0f;
    const auto& uv2 = mesh.uv2();
    // A mesh without second coordinates has size 0 and fails this test, so it gets them written
    // even when the flag is off. The loop stops at the first vertex that differs, and the mesh is
    // rewritten only when something would change.
    bool same = int(uv2.size()) == mesh.vertexCount();
    for (size_t i = 0; same && i < uv2.size(); ++i) same = uv2[i].x == u && uv2[i].y == 0;
    if (same) return;
    mesh.SetUV2(std::vector<engine::Vector2>(size_t(mesh.vertexCount()), engine::Vector2(u, 0)));
}

void SetVertexColor(engine::GameObject& voxel, const engine::Color& colour) {
    if (auto* instance = voxel.GetComponent<engine::VoxelInstance>()) {
        instance->SetColor(colour);
        // The instance keeps its shade apart from its colour, so setting the colour alone would
        // leave the old corner shading. An alpha of 1 becomes 255 at every corner.
        instance->SetShade(engine::CornerShade::Uniform(engine::Color32::From(colour).a));
        return;
    }
    auto* filter = voxel.GetComponent<engine::MeshFilter>();
    if (!filter || !filter->mesh) return;
    filter->mesh->SetColors(std::vector<engine::Color>(size_t(filter->mesh->vertexCount()), colour));
}

void SetShadedColor(engine::GameObject& voxel, const engine::Color& colour, const VoxelShade& shade) {
    if (auto* instance = voxel.GetComponent<engine::VoxelInstance>()) {
        instance->SetColor(colour);
        // Uses the same two curves as the mesh path below, so both kinds of voxel are shaded from
        // the same data.
        instance->SetShade(VoxelShadeBytes(MVImporter::AOcurve, MVImporter::AOcurve1).CornerOf(shade, colour));
        return;
    }
    const std::array<float, 24> alphas = shade.Alphas(colour, MVImporter::AOcurve, MVImporter::AOcurve1);
    auto* filter = voxel.GetComponent<engine::MeshFilter>();
    if (!filter || !filter->mesh) return;
    std::vector<engine::Color> colors(size_t(filter->mesh->vertexCount()), colour);
    // The 24 alphas fit a cube with four vertices on each of six faces. A mesh with another vertex
    // count keeps the plain colour and its own alpha, with no corner shading.
    if (colors.size() == alphas.size())
        for (size_t i = 0; i < colors.size(); ++i) colors[i].a = alphas[i];
    filter->mesh->SetColors(std::move(colors));
}

}  // namespace VoxelLook

}  // namespace kiln
