#pragma once
// A shader with its values: colours, vectors, floats and textures by uniform name.
// `color` is "_Color" and `mainTexture` is "_MainTex".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene_epoch.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Shader;
class Texture;

class Material {
public:
    // A material on the named shader; an unknown name falls back to "Unlit/Color" (logged).
    explicit Material(std::string_view shaderName);
    explicit Material(Shader* shader);
    Material(const Material& other) = default;  // a copy with the same values
    Material& operator=(const Material& other) = default;

    std::string name;

    Shader* shader() const { return shader_; }
    void SetShader(Shader* shader);

    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }
    const std::shared_ptr<Texture>& mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    // Tiling and offset of _MainTex ("_MainTex_ST").
    void SetMainTextureScaleOffset(Vector2 scale, Vector2 offset) { SetVector("_MainTex_ST", {scale.x, scale.y, offset.x, offset.y}); }

    void SetFloat(const std::string& name, float v);
    void SetVector(const std::string& name, const Vector4& v);
    void SetColor(const std::string& name, const Color& c) { SetVector(name, {c.r, c.g, c.b, c.a}); }
    void SetTexture(const std::string& name, std::shared_ptr<Texture> t);
    // Values set on this material, else the shader's default (floats 0, vectors 0, colours
    // white for "_Color").
    float GetFloat(const std::string& name) const;
    Vector4 GetVector(const std::string& name) const;
    Color GetColor(const std::string& name) const;
    const std::shared_ptr<Texture>& GetTexture(const std::string& name) const;
    bool HasValue(const std::string& name) const;

    // -1: the shader's queue.
    int renderQueue() const;
    void SetRenderQueue(int queue) {
        renderQueue_ = queue;
        scene_epoch::Bump();
    }

    // For the backend: the values set on the material.
    struct Value {
        std::string name;
        enum Kind : uint8_t { Float, Vector, Tex } kind = Float;
        Vector4 v;
        std::shared_ptr<Texture> texture;
    };
    const Value* Find(std::string_view name) const;
    const std::vector<Value>& values() const { return values_; }

private:
    Value& Slot(const std::string& name, Value::Kind kind);
    Shader* shader_ = nullptr;
    std::vector<Value> values_;
    int renderQueue_ = -1;
};

}  // namespace engine
