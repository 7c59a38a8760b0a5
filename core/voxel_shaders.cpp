#include "core/voxel_shaders.h"

#include "engine/render/shader.h"

namespace kiln {

namespace {

const char* kUnpaintedSource = R"(
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _BaseColor;
uniform vec4 _HighlightColor;
uniform float _ColorHint;
uniform float _TexValue;
void main() {
    float brightness = dot(v_color.rgb, vec3(0.299, 0.587, 0.114));
    vec3 base = mix(_BaseColor.rgb, vec3(brightness), _ColorHint);
    base = mix(base, _HighlightColor.rgb, step(0.5, v_uv2.x));
    base *= v_color.a;
    vec4 number = texture(_MainTex, v_uv);
    float ink = number.a * clamp(_TexValue, 0.0, 1.0);
    fragColor = vec4(mix(base, number.rgb, ink), 1.0) * _Color;
}
)";

}  // namespace

void RegisterVoxelShaders() {
    using engine::Shader;
    if (Shader::Has(kPaintedVoxelShader) && Shader::Has(kUnpaintedVoxelShader)) return;
    engine::ShaderDesc painted = Shader::Find("Unlit/VertexColorShaded")->desc();
    painted.name = kPaintedVoxelShader;
    Shader::Register(std::move(painted));

    engine::ShaderDesc unpainted;
    unpainted.name = kUnpaintedVoxelShader;
    unpainted.fragmentSource = kUnpaintedSource;
    unpainted.vectorDefaults["_Color"] = {1, 1, 1, 1};
    unpainted.vectorDefaults["_MainTex_ST"] = {1, 1, 0, 0};
    unpainted.vectorDefaults["_BaseColor"] = {0.93f, 0.93f, 0.93f, 1};
    unpainted.vectorDefaults["_HighlightColor"] = {0.62f, 0.64f, 0.70f, 1};
    unpainted.floatDefaults["_ColorHint"] = 0.15f;
    Shader::Register(std::move(unpainted));
    Shader::SetGlobalFloat("_TexValue", 1.0f);
}

}  // namespace kiln
