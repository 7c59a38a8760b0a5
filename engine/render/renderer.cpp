/*
 * Puts renderers on the Graphics system's list while they are enabled, and draws ordinary meshes.
 * For a camera, Collect adds one item with its queue, order and distance, and Draw later carries
 * it out. Draws in a row with the same material share their program, values and states through the
 * mutable bound fields of the DrawContext.
 */
#include "engine/render/renderer.h"

#include <chrono>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/backend/pipeline.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

void Renderer::OnEnable() {
    if (registered_) return;
    Graphics::Get().AddRenderer(this);
    registered_ = true;
}

void Renderer::OnDisable() {
    if (!registered_) return;
    // Looked up and not demanded, because the Graphics system may already be gone when a renderer
    // is disabled.
    if (Graphics* g = Runtime::Current().FindSystem<Graphics>()) g->RemoveRenderer(this);
    registered_ = false;
}

void Renderer::OnDestroy() { OnDisable(); }

Bounds MeshRenderer::bounds() const {
    MeshFilter* f = GetComponent<MeshFilter>();
    const Transform& t = transform();
    if (!f || !f->mesh || f->mesh->vertexCount() == 0) return Bounds(t.position(), Vector3::zero());
    Matrix4x4 m = t.localToWorldMatrix();
    Bounds local = f->mesh->bounds();
    Vector3 lo = local.min(), hi = local.max();
    Bounds out(m.MultiplyPoint3x4(lo), Vector3::zero());
    // The bits of i choose the corner: i = 5 (binary 101) takes hi.x, lo.y, hi.z. All eight are
    // needed because a rotation can make any of them the outermost.
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(m.MultiplyPoint3x4({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z}));
    return out;
}

uint64_t MeshRenderer::LookKey() const {
    const MeshFilter* f = GetComponent<MeshFilter>();
    const uint64_t mesh = uint64_t(reinterpret_cast<uintptr_t>(f ? f->mesh.get() : nullptr));
    const uint64_t material = uint64_t(reinterpret_cast<uintptr_t>(material_.get()));
    // Different multipliers keep the two pointers from cancelling out in the XOR.
    return Renderer::LookKey() ^ (mesh * 0x9E3779B97F4A7C15ull) ^ (material * 0xC2B2AE3D27D4EB4Full);
}

void MeshRenderer::Collect(const Camera& camera, RenderQueueBuilder& out) {
    MeshFilter* f = GetComponent<MeshFilter>();
    if (!f || !f->mesh || !material_ || !material_->shader()) return;
    // Depth along the view direction, not the straight distance: from a camera at the origin
    // looking along +z, an object at (3, 0, 4) gets 4, not 5.
    const float distance = Vector3::Dot(transform().position() - camera.transform().position(), camera.transform().forward());
    out.Add(DrawItem{this, material_.get(), material_->renderQueue(), sortingOrder, distance, 0});
}

void MeshRenderer::Draw(const DrawContext& ctx, const DrawItem& item) {
    MeshFilter* f = GetComponent<MeshFilter>();
    if (!f || !f->mesh || !material_) return;
    const Shader* shader = material_->shader();
    Graphics& g = Graphics::Get();
    const ShaderProgram* p = nullptr;
    // boundAtDraw starts at -2, so the first item (0 - 1 = -1) cannot match and binds everything.
    if (g.reuseDrawState && ctx.boundAtDraw == ctx.drawIndex - 1 && ctx.boundMaterial == material_.get() && ctx.boundProgram) {
        // The draw before this one bound all of it for the same material.
        p = ctx.boundProgram;
    } else {
        p = shader ? pipeline::Use(*shader, ShaderVariant::Mesh) : nullptr;
        if (!p) return;
        pipeline::SetMatrix(p->matrixVP, ctx.viewProjection);
        pipeline::BindValues(*p, *shader, material_.get());
        pipeline::ApplyStates(shader->desc());
    }
    ctx.boundMaterial = material_.get();
    ctx.boundProgram = p;
    ctx.boundAtDraw = ctx.drawIndex;
    // Set for each draw, since objects that share a material still differ in their placement.
    pipeline::SetMatrix(p->objectToWorld, transform().localToWorldMatrix());
    if (!f->mesh->Bind()) return;
    const GLsizei count = GLsizei(f->mesh->triangles().size());
    RenderStats& s = g.stats();
    const auto t0 = std::chrono::steady_clock::now();
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr);
    s.drawCallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    glBindVertexArray(0);
    s.drawCalls += 1;
    s.trianglesDrawn += count / 3;
}

}  // namespace engine
