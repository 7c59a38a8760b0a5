/*
 * Holds the GLSL sources and a registry of shaders by name, and turns a shader into GL programs on
 * demand. pipeline::Use builds a program from the vertex stage of the asked variant and the
 * shader's fragment body, keeps it in the shader's slot for that variant and rebuilds it when the
 * device generation changes. A draw calls Use first, because the uniform calls act on the program
 * in use, then SetMatrix, BindValues and ApplyStates. The global setters bump the scene epoch when
 * a value really changes.
 */
#include "engine/render/shader.h"

#include <cstring>
#include <map>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/scene_epoch.h"
#include "engine/render/backend/pipeline.h"
#include "engine/render/graphics_device.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

const char* kFragmentHeader = R"(#version 300 es
precision highp float;
precision highp int;
in vec2 v_uv;
in vec2 v_uv2;
in vec4 v_color;
in vec3 v_normal;
in vec3 v_worldPos;
out vec4 fragColor;
)";

// v_normal is not normalised: under an even scale of 2 a unit normal arrives with length 2, so a
// fragment body that lights with it must normalise it first.
const char* kMeshVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec2 a_uv2;
layout(location = 4) in vec4 a_color;
uniform mat4 u_ObjectToWorld;
uniform mat4 u_MatrixVP;
out vec2 v_uv;
out vec2 v_uv2;
out vec4 v_color;
out vec3 v_normal;
out vec3 v_worldPos;
void main() {
    vec4 w = u_ObjectToWorld * vec4(a_position, 1.0);
    v_worldPos = w.xyz;
    v_normal = mat3(u_ObjectToWorld) * a_normal;
    v_uv = a_uv;
    v_uv2 = a_uv2;
    v_color = a_color;
    gl_Position = u_MatrixVP * w;
}
)";

// What both instanced cube programs share: the outputs, the shared cube's corners from
// uniforms, the shade palettes and the placing and shading of one corner of one instance.
const char* kInstanceCommon = R"(
uniform mat4 u_ObjectToWorld;
uniform mat4 u_MatrixVP;
uniform vec4 u_CubeA[24];
uniform vec4 u_CubeB[24];
uniform float u_CellSize;
uniform int u_FrontFaces;
uniform int u_Perspective;
uniform vec3 u_ViewRoot;  // batch-root space: the camera's position (perspective) or view direction
uniform uvec4 u_ShadePalettes[128];  // entry i: levels 0..3 (a byte each), covered byte; two per vector
out vec2 v_uv;
out vec2 v_uv2;
out vec4 v_color;
out vec3 v_normal;
out vec3 v_worldPos;
// The scaled axes of an instance's frame from its rotation (x, y, z, w) and scale.
void InstanceAxes(vec4 q, vec3 s, out vec3 c0, out vec3 c1, out vec3 c2) {
    float ql = dot(q, q);
    q = ql > 0.0 ? q * inversesqrt(ql) : vec4(0.0, 0.0, 0.0, 1.0);
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    c0 = vec3(1.0 - 2.0 * (yy + zz), 2.0 * (xy + wz), 2.0 * (xz - wy)) * s.x;
    c1 = vec3(2.0 * (xy - wz), 1.0 - 2.0 * (xx + zz), 2.0 * (yz + wx)) * s.y;
    c2 = vec3(2.0 * (xz + wy), 2.0 * (yz - wx), 1.0 - 2.0 * (xx + yy)) * s.z;
}
void Collapse() {
    v_uv = vec2(0.0); v_uv2 = vec2(0.0); v_color = vec4(0.0); v_normal = vec3(0.0); v_worldPos = vec3(0.0);
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);  // outside the view: the triangle is dropped
}
// Corner v of the shared cube as the instance with the 3 x 4 matrix rows r0..r2 shows it, in
// colour rgb with alpha `shade`, number cell `cell`, highlighted when `lit`.
void EmitShaded(int v, vec4 r0, vec4 r1, vec4 r2, vec3 rgb, float shade, uvec2 cell, bool lit) {
    vec4 a = u_CubeA[v];
    vec4 b = u_CubeB[v];
    vec4 p = vec4(a.xyz, 1.0);
    vec3 local = vec3(dot(r0, p), dot(r1, p), dot(r2, p));
    vec3 n = vec3(dot(r0.xyz, b.xyz), dot(r1.xyz, b.xyz), dot(r2.xyz, b.xyz));
    vec4 w = u_ObjectToWorld * vec4(local, 1.0);
    v_worldPos = w.xyz;
    v_normal = mat3(u_ObjectToWorld) * n;
    v_color = vec4(rgb, shade);
    v_uv = vec2(a.w, b.w) + vec2(cell) * u_CellSize;
    v_uv2 = vec2(lit ? 1.0 : 0.0, 0.0);
    gl_Position = u_MatrixVP * w;
}
// Corner v (of face `face`): its shade from the levels (2 bits per vertex), exposed faces and
// highlight in `shade` and the instance's palette entry.
void EmitCorner(int v, int face, vec4 r0, vec4 r1, vec4 r2, vec3 rgb, uint paletteId, uvec2 cell, uvec2 shade) {
    uvec4 pv = u_ShadePalettes[paletteId >> 1u];
    uvec2 palette = (paletteId & 1u) != 0u ? pv.zw : pv.xy;
    uint factor;
    if (((shade.y >> uint(16 + face)) & 1u) != 0u) {
        uint level = (v < 16 ? shade.x >> uint(2 * v) : shade.y >> uint(2 * (v - 16))) & 3u;
        factor = (palette.x >> (8u * level)) & 255u;
    } else {
        factor = palette.y & 255u;
    }
    EmitShaded(v, r0, r1, r2, rgb, float(factor) / 255.0, cell, (shade.y & (1u << 24)) != 0u);
}
)";

// Cubes drawn without a vertex buffer: the vertex number picks face and corner; the shared
// cube's 24 corners come from uniforms, the rest from the instance. With u_FrontFaces each
// instance is 18 vertices: for each axis only the one of its two faces that looks at the camera
// (the other is culled anyway), found from the instance's own frame.
const char* kInstancedCubeHead = R"(#version 300 es
precision highp float;
precision highp int;
layout(location = 5) in vec3 i_position;
layout(location = 6) in vec4 i_rotation;  // unit quaternion (x, y, z, w)
layout(location = 7) in vec3 i_scale;
layout(location = 8) in vec4 i_color;     // rgb, shade palette / 255
layout(location = 9) in uvec2 i_cell;
layout(location = 10) in uvec2 i_shade;   // levels (2 bits per vertex), exposed faces, highlight, re-split
)";
const char* kInstancedCubeMain = R"(
vec4 i_row0;
vec4 i_row1;
vec4 i_row2;
const int kSplit[6] = int[6](3, 1, 0, 3, 2, 1);
const int kResplit[6] = int[6](3, 2, 0, 2, 1, 0);
int FacingFace(int axis) {
    vec3 c0 = vec3(i_row0.x, i_row1.x, i_row2.x);
    vec3 c1 = vec3(i_row0.y, i_row1.y, i_row2.y);
    vec3 c2 = vec3(i_row0.z, i_row1.z, i_row2.z);
    vec3 t = vec3(i_row0.w, i_row1.w, i_row2.w);
    vec3 n = axis == 0 ? cross(c1, c2) : (axis == 1 ? cross(c2, c0) : cross(c0, c1));
    if (u_Perspective == 0) {
        float d = dot(n, u_ViewRoot);
        return d < 0.0 ? 2 * axis : (d > 0.0 ? 2 * axis + 1 : -1);
    }
    vec3 ax = axis == 0 ? c0 : (axis == 1 ? c1 : c2);
    float hp = u_CubeA[axis * 8][axis];
    float hm = u_CubeA[axis * 8 + 4][axis];
    if (dot(n, u_ViewRoot - (t + ax * hp)) > 0.0) return 2 * axis;
    if (dot(n, u_ViewRoot - (t + ax * hm)) < 0.0) return 2 * axis + 1;
    return -1;
}
void main() {
    vec3 c0, c1, c2;
    InstanceAxes(i_rotation, i_scale, c0, c1, c2);
    i_row0 = vec4(c0.x, c1.x, c2.x, i_position.x);
    i_row1 = vec4(c0.y, c1.y, c2.y, i_position.y);
    i_row2 = vec4(c0.z, c1.z, c2.z, i_position.z);
    int face;
    int j;
    if (u_FrontFaces != 0) {
        int axis = gl_VertexID / 6;
        j = gl_VertexID - axis * 6;
        face = FacingFace(axis);
    } else {
        face = gl_VertexID / 6;
        j = gl_VertexID - face * 6;
    }
    if (face < 0) {
        Collapse();
        return;
    }
    bool resplit = ((i_shade.y >> uint(25 + face)) & 1u) != 0u;
    int v = face * 4 + (resplit ? kResplit[j] : kSplit[j]);
    EmitCorner(v, face, i_row0, i_row1, i_row2, i_color.rgb, uint(i_color.w * 255.0 + 0.5), i_cell, i_shade);
}
)";

// Faces of unturned, evenly scaled cubes: instance j draws a chunk of faces of one direction,
// i_chunk = (first face, count | direction << 16); its face i (i < count) is texel first + i of
// u_Faces (2048 per row; see the face draw of InstanceBatch), drawn as corners 4i..4i+3 in two
// triangles (0, 1, 2), (0, 3, 1) along the face's diagonal. A texel with bit 26 of word 2 clear is
// a spare and draws nothing.
const char* kInstancedFaceHead = R"(#version 300 es
precision highp float;
precision highp int;
precision highp usampler2D;
layout(location = 5) in uvec2 i_chunk;
uniform usampler2D u_Faces;
)";
// Face 5000 lies at texel (904, 2), as 5000 = 2 * 2048 + 904. Word 0 packs three signed ten-bit
// coordinates in half units: each is shifted up to the sign bit and back down, so 1023 becomes -1
// and then -0.5, and the range is -256 to 255.5. Word 1 holds the scale as a half float below two
// cell bytes, word 2 the colour and the flags, word 3 one shade byte per corner. The split tables
// give the same two diagonals as those of the cube program, so both programs shade a face alike.
const char* kInstancedFaceMain = R"(
const int kSplit[4] = int[4](3, 1, 0, 2);
const int kResplit[4] = int[4](2, 0, 3, 1);
void main() {
    int local = gl_VertexID >> 2;
    if (local >= int(i_chunk.y & 65535u)) {
        Collapse();
        return;
    }
    int i = int(i_chunk.x) + local;
    int face = int(i_chunk.y >> 16u);
    uvec4 t = texelFetch(u_Faces, ivec2(i & 2047, i >> 11), 0);
    if ((t.z & (1u << 26)) == 0u) {
        Collapse();
        return;
    }
    vec3 position = vec3(ivec3(int(t.x << 22u), int(t.x << 12u), int(t.x << 2u)) >> 22) * 0.5;
    float s = unpackHalf2x16(t.y).x;
    int corner = (t.z & (1u << 25)) != 0u ? kResplit[gl_VertexID & 3] : kSplit[gl_VertexID & 3];
    vec3 rgb = vec3(float(t.z & 255u), float((t.z >> 8u) & 255u), float((t.z >> 16u) & 255u)) / 255.0;
    float shade = float((t.w >> uint(8 * corner)) & 255u) / 255.0;
    EmitShaded(face * 4 + corner, vec4(s, 0.0, 0.0, position.x), vec4(0.0, s, 0.0, position.y),
               vec4(0.0, 0.0, s, position.z), rgb, shade, uvec2((t.y >> 16u) & 255u, t.y >> 24u),
               (t.z & (1u << 24)) != 0u);
}
)";

// The head comes first because it carries #version, and the common part precedes main because GLSL
// needs functions declared before their use. The strings are static, so the c_str() that Use takes
// from them stays valid.
const std::string& InstancedVertexSource(ShaderVariant variant) {
    static const std::string cube = std::string(kInstancedCubeHead) + kInstanceCommon + kInstancedCubeMain;
    static const std::string face = std::string(kInstancedFaceHead) + kInstanceCommon + kInstancedFaceMain;
    return variant == ShaderVariant::InstancedFace ? face : cube;
}

// Screen-space triangles of the overlay and world-space billboards: position, uv, colour.
const char* kVertex2D = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
uniform mat4 u_MatrixVP;
out vec2 v_uv;
out vec2 v_uv2;
out vec4 v_color;
out vec3 v_normal;
out vec3 v_worldPos;
void main() {
    v_worldPos = a_position;
    v_normal = vec3(0.0, 0.0, -1.0);
    v_uv = a_uv;
    v_uv2 = vec2(0.0);
    v_color = a_color;
    gl_Position = u_MatrixVP * vec4(a_position, 1.0);
}
)";

// _MainTex_ST holds the scale in xy and the offset in zw: with (2, 2, 0.5, 0), uv (0.25, 0.5)
// samples at (1, 1). Vertex colours have no effect here.
const char* kTextured = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
void main() { fragColor = texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw) * _Color; }
)";

const char* kTexturedVertexColor = R"(
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform vec4 _Color;
void main() { fragColor = texture(_MainTex, v_uv * _MainTex_ST.xy + _MainTex_ST.zw) * v_color * _Color; }
)";

ShaderDesc Desc(std::string name, std::string frag, BlendMode blend = BlendMode::Opaque, CullMode cull = CullMode::Back) {
    ShaderDesc d;
    d.name = std::move(name);
    d.fragmentSource = std::move(frag);
    d.blend = blend;
    d.cull = cull;
    // Blended surfaces are drawn far to near after the opaque ones; if they wrote depth, one drawn
    // early could hide another behind it.
    if (blend != BlendMode::Opaque) {
        d.zWrite = false;
        d.renderQueue = kTransparentQueue;
    }
    // A white tint and an unchanged uv, so a material that sets neither shows its texture as it
    // is.
    d.vectorDefaults["_Color"] = {1, 1, 1, 1};
    d.vectorDefaults["_MainTex_ST"] = {1, 1, 0, 0};
    return d;
}

std::vector<ShaderDesc> BuiltIns() {
    std::vector<ShaderDesc> out;
    out.push_back(Desc("Unlit/Color", "uniform vec4 _Color;\nvoid main() { fragColor = _Color; }\n"));
    out.push_back(Desc("Unlit/Texture", kTextured));
    out.push_back(Desc("Unlit/Transparent", kTextured, BlendMode::Alpha));
    // Vertex alpha is left out, since the instanced vertex stages carry the shade there;
    // Unlit/VertexColorShaded below multiplies it in, so a red of 0.8 with shade 0.5 gives 0.4.
    out.push_back(Desc("Unlit/VertexColor",
                       "uniform vec4 _Color;\nvoid main() { fragColor = vec4(v_color.rgb, 1.0) * _Color; }\n"));
    out.push_back(Desc("Sprites/Default", kTexturedVertexColor, BlendMode::Alpha, CullMode::Off));
    out.push_back(Desc("UI/Default", kTexturedVertexColor, BlendMode::Alpha, CullMode::Off));
    out.push_back(Desc("Particles/Alpha", kTexturedVertexColor, BlendMode::Alpha, CullMode::Off));
    out.push_back(Desc("Particles/Additive", kTexturedVertexColor, BlendMode::Additive, CullMode::Off));
    out.push_back(Desc("Unlit/VertexColorShaded", R"(
uniform vec4 _Color;
void main() { fragColor = vec4(v_color.rgb * v_color.a, 1.0) * _Color; }
)"));
    return out;
}

// The shaders sit behind unique_ptr so that a pointer from Find or Register stays valid as the map
// grows. std::less<> lets a string_view be looked up without building a string.
struct Registry {
    std::map<std::string, std::unique_ptr<Shader>, std::less<>> shaders;
    std::map<std::string, Vector4, std::less<>> globalVectors;
    std::map<std::string, float, std::less<>> globalFloats;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> globalTextures;
    Registry() {
        for (auto& d : BuiltIns()) {
            // Copied first, because the description that holds the name is moved away in the next
            // statement.
            std::string n = d.name;
            shaders[n] = std::make_unique<Shader>(std::move(d));
        }
    }
};

// Built on the first call, so the built-in shaders exist even for code that asks during static
// initialisation.
Registry& R() {
    static Registry r;
    return r;
}

}  // namespace

Shader::Shader(ShaderDesc desc) : desc_(std::move(desc)) {}

Shader::~Shader() {
    // The generation goes along because a program name has meaning only in the context that made
    // it.
    for (auto& v : variants_)
        if (v) gl::DeleteProgram(v->program, v->generation);
}

Shader* Shader::Find(std::string_view name) {
    auto& s = R().shaders;
    auto it = s.find(name);
    if (it == s.end()) {
        Log::Errorf("Shader.Find: no shader named \"{0}\"", name);
        return nullptr;
    }
    return it->second.get();
}

// A silent test: unlike Find, it logs nothing when the name is unknown.
bool Shader::Has(std::string_view name) { return R().shaders.find(name) != R().shaders.end(); }

// Registering a known name replaces the description inside the existing Shader, so pointers
// already held stay good. Its built programs are dropped, and the next Use compiles the new
// source.
Shader* Shader::Register(ShaderDesc desc) {
    auto& s = R().shaders;
    auto it = s.find(desc.name);
    if (it != s.end()) {
        Shader& sh = *it->second;
        for (auto& v : sh.variants_)
            if (v) { gl::DeleteProgram(v->program, v->generation); v.reset(); }
        sh.desc_ = std::move(desc);
        return &sh;
    }
    std::string n = desc.name;
    auto& slot = s[n];
    slot = std::make_unique<Shader>(std::move(desc));
    return slot.get();
}

// (a global set again to the value it holds changes no frame)
void Shader::SetGlobalFloat(const std::string& name, float value) {
    auto [it, added] = R().globalFloats.try_emplace(name, value);
    // A newly added name counts as a change even when set to 0: until then the shader's own
    // default may have been in use, and a global goes before that default.
    if (!added && it->second == value) return;
    it->second = value;
    scene_epoch::Bump();
}
void Shader::SetGlobalVector(const std::string& name, const Vector4& value) {
    auto [it, added] = R().globalVectors.try_emplace(name, value);
    if (!added && it->second == value) return;
    it->second = value;
    scene_epoch::Bump();
}
// Colours share the vector map, so a colour and a vector global of the same name are one value.
void Shader::SetGlobalColor(const std::string& name, const Color& c) { SetGlobalVector(name, {c.r, c.g, c.b, c.a}); }
void Shader::SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> t) {
    std::shared_ptr<Texture>& slot = R().globalTextures[name];
    // Compared by pointer, so new contents in the same texture go unnoticed here. Null on a name
    // never set is no change either, as the new slot is already null.
    if (slot == t) return;
    slot = std::move(t);
    scene_epoch::Bump();
}
float Shader::GetGlobalFloat(const std::string& name) {
    // find and not operator[]: reading an unset name must not create an entry, which would then
    // override the shader's default in BindValues.
    auto it = R().globalFloats.find(name);
    return it == R().globalFloats.end() ? 0.0f : it->second;
}
Vector4 Shader::GetGlobalVector(const std::string& name) {
    auto it = R().globalVectors.find(name);
    return it == R().globalVectors.end() ? Vector4{} : it->second;
}
Color Shader::GetGlobalColor(const std::string& name) {
    Vector4 v = GetGlobalVector(name);
    return {v.x, v.y, v.z, v.w};
}

// This also puts the program in use, as a side effect of Use.
uint32_t Shader::Program(ShaderVariant variant) const {
    const ShaderProgram* p = pipeline::Use(*this, variant);
    return p ? p->program : 0;
}

// ---- backend side ----

struct ShaderAccess {
    // Lets Use fill the variant cache of a const Shader; the enum's value is the index, so it must
    // stay within variants_.
    static std::unique_ptr<ShaderProgram>& Slot(const Shader& s, ShaderVariant v) { return s.variants_[int(v)]; }
};

namespace pipeline {

namespace {
// Serials are compared instead of GL names because a driver may give a deleted program's name to a
// new one, and a needed glUseProgram would then be skipped. Numbering starts at 1, so 0 means
// none. A glUseProgram call made around Use would leave gProgramInUse stale.
uint64_t gProgramSerials = 0;
uint64_t gProgramInUse = 0;  // serial of the program last put in use
}  // namespace

// True when the caller must send the value. It is recorded as sent before that happens, so a
// caller that gets true has to upload it, with this program in use. The record can live with the
// program because GL keeps uniform values per program, even while another one is in use.
bool Changed(const ShaderProgram& p, GLint location, const void* bytes, size_t size) {
    // GL reports -1 for a uniform that the linked program does not use.
    if (location < 0) return false;
    const auto* b = static_cast<const uint8_t*>(bytes);
    for (auto& [at, value] : p.sent)
        if (at == location) {
            // Compared byte by byte: 0.0 and -0.0 count as different, which costs one needless
            // upload at most.
            if (value.size() == size && std::memcmp(value.data(), b, size) == 0) return false;
            value.assign(b, b + size);
            return true;
        }
    p.sent.emplace_back(location, std::vector<uint8_t>(b, b + size));
    return true;
}

// Gives a program that is ready and in use, or null when there is no device or the build failed.
const ShaderProgram* Use(const Shader& shader, ShaderVariant variant) {
    if (!GraphicsDevice::Ensure()) return nullptr;
    auto& slot = ShaderAccess::Slot(shader, variant);
    const uint64_t gen = GraphicsDevice::generation();
    if (!slot || slot->generation != gen) {
        // The old program of another generation is not deleted here, because its name belonged to
        // a context that is gone. The fresh object also starts with an empty record of sent
        // values, as the new program has received none.
        slot = std::make_unique<ShaderProgram>();
        slot->generation = gen;
        slot->serial = ++gProgramSerials;
        const char* vs = variant == ShaderVariant::Mesh       ? kMeshVertex
                         : variant == ShaderVariant::Vertex2D ? kVertex2D
                                                              : InstancedVertexSource(variant).c_str();
        slot->program = gl::BuildProgram(shader.name(), vs, std::string(kFragmentHeader) + shader.desc().fragmentSource);
        if (!slot->program) {
            // The slot stays, marked failed and with its generation, so bad source is not compiled
            // again at each draw. Register or a new generation brings the next try.
            slot->failed = true;
            return nullptr;
        }
        GLuint p = slot->program;
        // One list serves all variants: a mesh program has no u_CubeA, for instance, and gets -1
        // there.
        slot->objectToWorld = glGetUniformLocation(p, "u_ObjectToWorld");
        slot->matrixVP = glGetUniformLocation(p, "u_MatrixVP");
        slot->cubeA = glGetUniformLocation(p, "u_CubeA");
        slot->cubeB = glGetUniformLocation(p, "u_CubeB");
        slot->cellSize = glGetUniformLocation(p, "u_CellSize");
        slot->frontFaces = glGetUniformLocation(p, "u_FrontFaces");
        slot->perspective = glGetUniformLocation(p, "u_Perspective");
        slot->viewRoot = glGetUniformLocation(p, "u_ViewRoot");
        slot->shadePalettes = glGetUniformLocation(p, "u_ShadePalettes");
        slot->faces = glGetUniformLocation(p, "u_Faces");

        GLint count = 0;
        glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
        int unit = 0;
        // The glUniform1i calls in the loop write to the program in use, so it has to be this one
        // already.
        glUseProgram(p);
        gProgramInUse = slot->serial;
        for (GLint i = 0; i < count; ++i) {
            char name[256];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p, GLuint(i), sizeof(name), nullptr, &size, &type, name);
            // What is left belongs to the shader's author and is filled by BindValues; a fragment
            // uniform named with u_ at the start would never be set there.
            if (name[0] == 'u' && name[1] == '_') continue;  // the engine's own
            ShaderUniform u;
            u.name = name;
            u.location = glGetUniformLocation(p, name);
            u.type = type;
            if (type == GL_SAMPLER_2D) {
                // Samplers take units 0, 1, 2 in the order GL lists them. The program remembers
                // its units, so later draws only bind textures to them.
                u.unit = unit++;
                glUniform1i(u.location, u.unit);
            }
            slot->uniforms.push_back(std::move(u));
        }
    }
    if (slot->failed) return nullptr;
    if (gProgramInUse != slot->serial) {
        glUseProgram(slot->program);
        gProgramInUse = slot->serial;
    }
    return slot.get();
}

// Each value comes from the material if it has one of the right kind, then from the globals, then
// from the shader's defaults (for samplers, the white texture). The program must be in use.
void BindValues(const ShaderProgram& p, const Shader& shader, const Material* material) {
    Registry& r = R();
    const ShaderDesc& d = shader.desc();
    for (const ShaderUniform& u : p.uniforms) {
        const Material::Value* mv = material ? material->Find(u.name) : nullptr;
        if (u.type == GL_SAMPLER_2D) {
            const Texture* tex = nullptr;
            if (mv && mv->kind == Material::Value::Tex) tex = mv->texture.get();
            if (!tex) {
                auto it = r.globalTextures.find(u.name);
                if (it != r.globalTextures.end()) tex = it->second.get();
            }
            // White leaves a product unchanged, so an untextured material shows its plain tint.
            if (!tex) tex = Texture2D::whiteTexture().get();
            // Uploading binds on the active unit: make it this sampler's unit first.
            glActiveTexture(GLenum(GL_TEXTURE0 + u.unit));
            GLuint name = tex->NativeHandle();
            // Bound on each call and not tracked like the values below, since texture units belong
            // to the context and other programs bind to them too.
            glBindTexture(GL_TEXTURE_2D, name);
            continue;
        }
        Vector4 v;
        if (mv && mv->kind != Material::Value::Tex) {
            v = mv->v;
        } else if (u.type == GL_FLOAT) {
            auto it = r.globalFloats.find(u.name);
            if (it != r.globalFloats.end()) v.x = it->second;
            else if (auto dt = d.floatDefaults.find(u.name); dt != d.floatDefaults.end()) v.x = dt->second;
        } else {
            // Integer uniforms come this way as well and take x cut to a whole number: 2.9 is sent
            // as 2.
            auto it = r.globalVectors.find(u.name);
            if (it != r.globalVectors.end()) v = it->second;
            else if (auto dt = d.vectorDefaults.find(u.name); dt != d.vectorDefaults.end()) v = dt->second;
        }
        // All four components are compared, even for types that send fewer of them.
        if (!Changed(p, u.location, &v, sizeof(v))) continue;
        switch (u.type) {
            case GL_FLOAT: glUniform1f(u.location, v.x); break;
            case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
            case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
            case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
            case GL_INT: glUniform1i(u.location, int(v.x)); break;
            // Other types, such as matrices, are not set from materials or globals.
            default: break;
        }
    }
    // Code that binds a texture without choosing a unit, such as RenderTexture::Upload, then works
    // on unit 0.
    glActiveTexture(GL_TEXTURE0);
}

// Each state is set either way, on or off, because the draw before may have left the opposite.
void ApplyStates(const ShaderDesc& d) {
    switch (d.blend) {
        case BlendMode::Opaque: glDisable(GL_BLEND); break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5
            // over 1.0 gives 0.5 + 1.0 * 0.5 = 1.0, where the colour factors would give 0.75.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Adds the colour weighted by its alpha and leaves the target's alpha as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Premultiplied:
            glEnable(GL_BLEND);
            // The source colour already contains its alpha, so multiplying again would darken it.
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
    if (d.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(d.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    // Less-or-equal lets a surface drawn again at the same depth pass. With the test disabled GL
    // writes no depth either, so zWrite matters only together with zTest.
    if (d.zTest) { glEnable(GL_DEPTH_TEST); glDepthFunc(GL_LEQUAL); }
    else glDisable(GL_DEPTH_TEST);
    // The mask also governs glClear: while it is off, clearing depth does nothing.
    glDepthMask(d.zWrite ? GL_TRUE : GL_FALSE);
}

// Sends without looking at or updating the record of sent values. Using it and the overload below
// on the same location would let that one skip a matrix the program no longer holds.
void SetMatrix(GLint location, const Matrix4x4& m) {
    if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, m.m.data());
}

// Skips the upload when these 16 floats were the last ones recorded for the location.
void SetMatrix(const ShaderProgram& p, GLint location, const Matrix4x4& m) {
    if (Changed(p, location, m.m.data(), sizeof(float) * 16)) glUniformMatrix4fv(location, 1, GL_FALSE, m.m.data());
}

}  // namespace pipeline
}  // namespace engine
