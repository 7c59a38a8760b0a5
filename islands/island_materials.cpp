/*
 * Makes new sets of ground, overlay and model materials, with a name, a shader and one colour set
 * on each. The shader for models is registered just before the materials that name it.
 */
#include "islands/island_materials.h"

#include "engine/render/material.h"
#include "engine/render/shader.h"

namespace kiln {

namespace {

std::shared_ptr<engine::Material> Flat(const char* name, const char* shader, engine::Color colour) {
    auto m = std::make_shared<engine::Material>(shader);
    m->name = name;
    m->SetColor(colour);
    return m;
}

}  // namespace

void IslandMaterials::RegisterShader() {
    engine::ShaderDesc desc;
    desc.name = kModelShader;
    // A top face, normal (0, 1, 0), gets key 0.87 and fill 0.25, so light is 0.55 + 0.30 + 0.03 =
    // 0.88. A face turned from both keeps 0.55.
    desc.fragmentSource = R"(
uniform vec4 _Color;
void main() {
    vec3 n = normalize(v_normal);
    float key = max(dot(n, normalize(vec3(0.35, 1.0, -0.45))), 0.0);
    float fill = max(dot(n, normalize(vec3(-0.6, 0.2, 0.5))), 0.0);
    float light = 0.55 + 0.35 * key + 0.12 * fill;
    fragColor = vec4(v_color.rgb * light, v_color.a) * _Color;
}
)";
    engine::Shader::Register(std::move(desc));
}

// Callers pick by position, so the order is fixed; the overlays' alpha below 1 lets the ground
// show through.
IslandMaterials::GroundNodeMaterials IslandMaterials::MakeGroundNodeMaterials() {
    return {
        Flat("GroundLight", "Unlit/Color", {0.80f, 0.91f, 0.76f, 1}),
        Flat("GroundDark", "Unlit/Color", {0.72f, 0.86f, 0.68f, 1}),
        Flat("OverlayValid", "Unlit/Transparent", {0.35f, 0.85f, 0.45f, 0.6f}),
        Flat("OverlayInvalid", "Unlit/Transparent", {0.95f, 0.35f, 0.35f, 0.6f}),
        Flat("OverlayOccupied", "Unlit/Transparent", {0.55f, 0.62f, 0.75f, 0.45f}),
    };
}

IslandMaterials::ModelMaterials IslandMaterials::MakeModelMaterials() {
    RegisterShader();
    return {
        Flat("ModelNormal", kModelShader, {1, 1, 1, 1}),
        Flat("ModelInvalid", kModelShader, {1.0f, 0.45f, 0.45f, 1}),
    };
}

}  // namespace kiln
