#include "core/voxel_shaders.h"

#include "engine/render/shader.h"

namespace kiln {

namespace {

// Painted voxels: the colour times its corner shading; a material with _Ambient below 1 also
// lights each face by its direction toward _LightDir, so a painted block reads as a solid.
const char* kPaintedSource = R"(
uniform vec4 _Color;
uniform vec4 _LightDir;
uniform float _Ambient;
void main() {
    vec3 n = length(v_normal) > 0.0 ? normalize(v_normal) : vec3(0.0);
    float light = _Ambient + (1.0 - _Ambient) * max(dot(n, normalize(_LightDir.xyz)), 0.0);
    fragColor = vec4(v_color.rgb * v_color.a * light, 1.0) * _Color;
}
)";

// Unpainted voxels: a light base shaded by the corner factor, the number cell laid over it
// (faded by _TexValue; the texture's v scaled by _MainTex_ST for the tall number texture).
// Highlighted voxels take a light tint, ringed on every face by _HighlightEdgeColor (its alpha
// the ring's strength; the global _HighlightRing 0 leaves rings out, for captures).
const char* kUnpaintedSource = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
uniform vec4 _BaseColor;
uniform vec4 _HighlightColor;
uniform vec4 _HighlightEdgeColor;
uniform float _ColorHint;
uniform float _TexValue;
uniform float _HighlightRing;
void main() {
    float brightness = dot(v_color.rgb, vec3(0.299, 0.587, 0.114));
    vec3 base = mix(_BaseColor.rgb, vec3(brightness), _ColorHint);
    float lit = step(0.5, v_uv2.x);
    vec2 f = fract(v_uv * 8.0);
    float edge = min(min(f.x, 1.0 - f.x), min(f.y, 1.0 - f.y));
    float ring = lit * _HighlightEdgeColor.a * _HighlightRing * (1.0 - smoothstep(0.07, 0.11, edge));
    base = mix(base, _HighlightColor.rgb, lit);
    base *= v_color.a;
    base = mix(base, _HighlightEdgeColor.rgb, ring);
    vec4 number = texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw);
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
    painted.fragmentSource = kPaintedSource;
    painted.vectorDefaults["_LightDir"] = {-0.35f, 0.8f, -0.5f, 0};
    painted.floatDefaults["_Ambient"] = 1.0f;  // unlit unless a material asks for light
    Shader::Register(std::move(painted));

    engine::ShaderDesc unpainted;
    unpainted.name = kUnpaintedVoxelShader;
    unpainted.fragmentSource = kUnpaintedSource;
    unpainted.vectorDefaults["_Color"] = {1, 1, 1, 1};
    unpainted.vectorDefaults["_MainTex_ST"] = {1, 1, 0, 0};
    unpainted.vectorDefaults["_BaseColor"] = {0.93f, 0.93f, 0.93f, 1};
    unpainted.vectorDefaults["_HighlightColor"] = {0.62f, 0.64f, 0.70f, 1};
    unpainted.vectorDefaults["_HighlightEdgeColor"] = {0, 0, 0, 0};  // no ring unless a material sets one
    unpainted.floatDefaults["_ColorHint"] = 0.15f;
    Shader::Register(std::move(unpainted));
    Shader::SetGlobalFloat("_TexValue", 1.0f);
    Shader::SetGlobalFloat("_HighlightRing", 1.0f);
}

}  // namespace kiln
