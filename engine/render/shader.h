#pragma once
// Shaders by name, their render states, and the global shader values every material sees.
//
// A shader is a fragment program in GLSL ES 3.00 plus render states; the engine supplies the
// vertex stage for its three kinds of draws (meshes, instanced cubes, billboards and the
// overlay), all of which hand the fragment stage the same inputs:
//   in vec2 v_uv;       first texture coordinates
//   in vec2 v_uv2;      second texture coordinates
//   in vec4 v_color;    vertex colour
//   in vec3 v_normal;   world-space normal (not normalised)
//   in vec3 v_worldPos;
//   out vec4 fragColor;
// Uniforms the fragment source declares are filled by name, from the material first, then the
// global values, then the shader's defaults (sampler2D: white texture; vec4: 0 unless given).
//
// Built-in shaders (Shader::Find):
//   "Unlit/Color"          _Color
//   "Unlit/Texture"        _MainTex x _Color (_MainTex_ST: tiling xy, offset zw)
//   "Unlit/Transparent"    as Unlit/Texture, alpha blended
//   "Unlit/VertexColor"    vertex colour rgb x _Color
//   "Sprites/Default"      _MainTex x vertex colour x _Color, alpha blended, both sides
//   "UI/Default"           the same, for interface drawing
//   "Particles/Alpha", "Particles/Additive"   _MainTex x vertex colour, blended, both sides
//   "Unlit/VertexColorShaded"  vertex colour rgb x vertex alpha (a shading factor, as the
//                          instanced cubes carry their corner shading) x _Color
// A program adds its own shaders with Register and its global values with SetGlobal*.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Texture;
struct ShaderProgram;

enum class BlendMode : uint8_t { Opaque, Alpha, Additive, Premultiplied };
enum class CullMode : uint8_t { Back, Front, Off };

// Queues: lower draws first; from kTransparentQueue on, draws are sorted back to front.
inline constexpr int kGeometryQueue = 2000;
inline constexpr int kTransparentQueue = 3000;

struct ShaderDesc {
    std::string name;
    std::string fragmentSource;  // body after the common declarations (see above)
    BlendMode blend = BlendMode::Opaque;
    CullMode cull = CullMode::Back;
    bool zWrite = true;
    bool zTest = true;
    int renderQueue = kGeometryQueue;
    std::unordered_map<std::string, float> floatDefaults;
    std::unordered_map<std::string, Vector4> vectorDefaults;
};

// The vertex stage a draw uses.
enum class ShaderVariant : uint8_t { Mesh = 0, InstancedCube = 1, Vertex2D = 2, InstancedFace = 3 };

class Shader {
public:
    // The shader with this name, or null (with a log line) when there is none.
    static Shader* Find(std::string_view name);
    // Adds a shader, or replaces the one with the same name (its materials follow).
    static Shader* Register(ShaderDesc desc);
    // Whether a shader of this name is there (without a log line).
    static bool Has(std::string_view name);

    const std::string& name() const { return desc_.name; }
    const ShaderDesc& desc() const { return desc_; }
    int renderQueue() const { return desc_.renderQueue; }

    // Global values, seen by every material that does not set the same name itself.
    static void SetGlobalFloat(const std::string& name, float value);
    static void SetGlobalVector(const std::string& name, const Vector4& value);
    static void SetGlobalColor(const std::string& name, const Color& value);
    static void SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> texture);
    static float GetGlobalFloat(const std::string& name);  // 0 when unset
    static Vector4 GetGlobalVector(const std::string& name);
    static Color GetGlobalColor(const std::string& name);

    // For the backend: the linked program of a variant on the current device (0 when it does
    // not build; the failure is logged once per device).
    uint32_t Program(ShaderVariant variant) const;
    ~Shader();

    explicit Shader(ShaderDesc desc);

private:
    friend struct ShaderAccess;
    ShaderDesc desc_;
    mutable std::unique_ptr<ShaderProgram> variants_[4];
};

}  // namespace engine
