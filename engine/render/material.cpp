/*
 * Stores a material's values in a small list searched by name, and answers reads from that list
 * first, then from the shader's defaults, then from a fixed fallback. The setters go through Slot,
 * which finds or appends the entry and bumps the scene epoch.
 */
#include "engine/render/material.h"

#include "engine/core/log.h"
#include "engine/core/scene_epoch.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

Material::Material(std::string_view shaderName) {
    shader_ = Shader::Find(shaderName);
    if (!shader_) shader_ = Shader::Find("Unlit/Color");
    // The requested name is kept even when the fallback shader is in use.
    name = std::string(shaderName);
}

Material::Material(Shader* shader) : shader_(shader ? shader : Shader::Find("Unlit/Color")) {
    name = shader_ ? shader_->name() : "";
}

void Material::SetShader(Shader* shader) {
    // Null keeps the present shader.
    if (shader) shader_ = shader;
    scene_epoch::Bump();
}

const Material::Value* Material::Find(std::string_view n) const {
    for (const Value& v : values_)
        if (v.name == n) return &v;
    return nullptr;
}

// The reference points into values_, so it must be used before another Slot call can append and
// move the entries.
Material::Value& Material::Slot(const std::string& n, Value::Kind kind) {
    scene_epoch::Bump();  // a value is about to be set
    for (Value& v : values_)
        if (v.name == n) { v.kind = kind; return v; }
    values_.push_back(Value{n, kind, {}, nullptr});
    return values_.back();
}

// The other components are zeroed, so GetVector on a float of 2 gives {2, 0, 0, 0}.
void Material::SetFloat(const std::string& n, float v) { Slot(n, Value::Float).v = {v, 0, 0, 0}; }
void Material::SetVector(const std::string& n, const Vector4& v) { Slot(n, Value::Vector).v = v; }
void Material::SetTexture(const std::string& n, std::shared_ptr<Texture> t) { Slot(n, Value::Tex).texture = std::move(t); }

float Material::GetFloat(const std::string& n) const {
    // A vector answers with its x component. A texture under this name is passed over and the
    // shader's default applies.
    if (const Value* v = Find(n); v && v->kind != Value::Tex) return v->v.x;
    if (shader_) {
        auto it = shader_->desc().floatDefaults.find(n);
        if (it != shader_->desc().floatDefaults.end()) return it->second;
    }
    return 0.0f;
}

Vector4 Material::GetVector(const std::string& n) const {
    if (const Value* v = Find(n); v && v->kind != Value::Tex) return v->v;
    if (shader_) {
        auto it = shader_->desc().vectorDefaults.find(n);
        if (it != shader_->desc().vectorDefaults.end()) return it->second;
    }
    return n == "_Color" ? Vector4{1, 1, 1, 1} : Vector4{};
}

Color Material::GetColor(const std::string& n) const {
    Vector4 v = GetVector(n);
    return {v.x, v.y, v.z, v.w};
}

const std::shared_ptr<Texture>& Material::GetTexture(const std::string& n) const {
    // A static empty pointer lets the function return a reference when no texture is set.
    static const std::shared_ptr<Texture> none;
    if (const Value* v = Find(n); v && v->kind == Value::Tex) return v->texture;
    return none;
}

bool Material::HasValue(const std::string& n) const { return Find(n) != nullptr; }

int Material::renderQueue() const {
    // Any negative value, not just -1, defers to the shader.
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue() : kGeometryQueue;
}

}  // namespace engine
