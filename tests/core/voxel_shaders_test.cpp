// The game's voxel shaders as they draw: the numbers of unpainted voxels fade with the global
// "_TexValue", the highlight flag and the corner shading, the painted voxels' colour.
#include <gtest/gtest.h>

#include "core/voxel_shaders.h"
#include "engine/testing/harness.h"
#include "tests/engine/render/render_test_support.h"

using namespace engine;
using kiln::kPaintedVoxelShader;
using kiln::kUnpaintedVoxelShader;
using kiln::RegisterVoxelShaders;
using rendertest::At;
using rendertest::Near;

namespace {

HarnessOptions Small() {
    HarnessOptions o;
    o.screenWidth = 100;
    o.screenHeight = 100;
    return o;
}

TEST(VoxelShaders, GlobalTexValueFadesTheNumbersOfUnpaintedVoxels) {
    Harness h(Small());
    RegisterVoxelShaders();
    rendertest::MakeCamera({0, 0, -10}, true, Color::black());
    GameObject* cube = rendertest::MakeCube({0, 0, 0}, 6, Color::white(), kUnpaintedVoxelShader);
    auto mat = cube->GetComponent<MeshRenderer>()->material();
    auto numbers = std::make_shared<Texture2D>(1, 1);
    numbers->SetPixel32(0, 0, {0, 0, 0, 255});  // all ink
    mat->SetMainTexture(numbers);
    mat->SetColor("_BaseColor", Color{1, 1, 1, 1});
    mat->SetFloat("_ColorHint", 0);
    Shader::SetGlobalFloat("_TexValue", 0);
    EXPECT_EQ(At(Graphics::Get().CaptureFrame(), 50, 50), (Color32{255, 255, 255, 255}));
    Shader::SetGlobalFloat("_TexValue", 0.5f);
    EXPECT_TRUE(Near(At(Graphics::Get().CaptureFrame(), 50, 50), {128, 128, 128, 255}, 1));
    Shader::SetGlobalFloat("_TexValue", 1);
    EXPECT_EQ(At(Graphics::Get().CaptureFrame(), 50, 50), (Color32{0, 0, 0, 255}));
    // A material's own value wins over the global one.
    mat->SetFloat("_TexValue", 0);
    EXPECT_EQ(At(Graphics::Get().CaptureFrame(), 50, 50), (Color32{255, 255, 255, 255}));
}

TEST(VoxelShaders, HighlightFlagInSecondUvsAndShadingInVertexAlpha) {
    Harness h(Small());
    RegisterVoxelShaders();
    rendertest::MakeCamera({0, 0, -10}, true, Color::black());
    GameObject* cube = rendertest::MakeCube({0, 0, 0}, 6, Color::white(), kUnpaintedVoxelShader);
    auto mesh = cube->GetComponent<MeshFilter>()->mesh;
    auto mat = cube->GetComponent<MeshRenderer>()->material();
    mat->SetFloat("_TexValue", 0);
    mat->SetColor("_BaseColor", Color{1, 1, 1, 1});
    mat->SetColor("_HighlightColor", Color{0, 1, 0, 1});
    mat->SetFloat("_ColorHint", 0);
    EXPECT_EQ(At(Graphics::Get().CaptureFrame(), 50, 50), (Color32{255, 255, 255, 255}));
    mesh->SetUV2(std::vector<Vector2>(24, Vector2{1, 0}));
    EXPECT_EQ(At(Graphics::Get().CaptureFrame(), 50, 50), (Color32{0, 255, 0, 255}));
    // The painted shader shows the vertex colour darkened by the shading factor in its alpha.
    cube->GetComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>(kPaintedVoxelShader));
    mesh->SetColors(std::vector<Color>(24, Color{1, 0.5f, 0, 0.6f}));
    EXPECT_TRUE(Near(At(Graphics::Get().CaptureFrame(), 50, 50), {153, 77, 0, 255}, 1));
}

}  // namespace
