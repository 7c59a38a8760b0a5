#include "engine/render/instance_batch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/backend/pipeline.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_device.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {

namespace {
constexpr uint32_t kPageShift = 5;  // 32 records (2.5 KiB) per upload page
}

struct InstanceBatch::Group {
    std::shared_ptr<Material> material;
    std::vector<CubeInstanceRecord> records;
    std::vector<VoxelInstance*> owners;
    std::vector<uint8_t> pageDirty;
    std::vector<uint32_t> dirtyPages;
    GLuint vbo = 0, vao = 0;
    uint64_t generation = 0;
    size_t gpuCapacity = 0;  // records the GPU buffer holds
    bool allDirty = true;

    void MarkDirty(uint32_t slot) {
        uint32_t page = slot >> kPageShift;
        if (page >= pageDirty.size()) pageDirty.resize(page + 1, 0);
        if (!pageDirty[page]) {
            pageDirty[page] = 1;
            dirtyPages.push_back(page);
        }
    }
    ~Group() {
        gl::DeleteBuffer(vbo, generation);
        gl::DeleteVertexArray(vao, generation);
    }
    // Sends what changed; returns the bytes sent.
    int64_t Upload() {
        const uint64_t gen = GraphicsDevice::generation();
        if (generation != gen || vao == 0) {
            glGenVertexArrays(1, &vao);
            glGenBuffers(1, &vbo);
            generation = gen;
            gpuCapacity = 0;
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            const GLsizei stride = sizeof(CubeInstanceRecord);
            for (int r = 0; r < 3; ++r) {
                glEnableVertexAttribArray(GLuint(5 + r));
                glVertexAttribPointer(GLuint(5 + r), 4, GL_FLOAT, GL_FALSE, stride,
                                      reinterpret_cast<void*>(offsetof(CubeInstanceRecord, rows) + size_t(r) * 16));
                glVertexAttribDivisor(GLuint(5 + r), 1);
            }
            glEnableVertexAttribArray(8);
            glVertexAttribPointer(8, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(CubeInstanceRecord, color)));
            glVertexAttribDivisor(8, 1);
            glEnableVertexAttribArray(9);
            glVertexAttribIPointer(9, 4, GL_UNSIGNED_INT, stride, reinterpret_cast<void*>(offsetof(CubeInstanceRecord, shade)));
            glVertexAttribDivisor(9, 1);
            glEnableVertexAttribArray(10);
            glVertexAttribIPointer(10, 2, GL_UNSIGNED_INT, stride, reinterpret_cast<void*>(offsetof(CubeInstanceRecord, shade) + 16));
            glVertexAttribDivisor(10, 1);
            glEnableVertexAttribArray(11);
            glVertexAttribIPointer(11, 4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<void*>(offsetof(CubeInstanceRecord, cellX)));
            glVertexAttribDivisor(11, 1);
        } else {
            glBindVertexArray(vao);
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
        }
        int64_t sent = 0;
        if (records.size() > gpuCapacity) {
            gpuCapacity = std::max(records.size() + records.size() / 4, size_t(256));
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gpuCapacity * sizeof(CubeInstanceRecord)), nullptr, GL_DYNAMIC_DRAW);
            allDirty = true;
        }
        if (allDirty) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(records.size() * sizeof(CubeInstanceRecord)), records.data());
            sent += int64_t(records.size() * sizeof(CubeInstanceRecord));
        } else if (!dirtyPages.empty()) {
            std::sort(dirtyPages.begin(), dirtyPages.end());
            size_t i = 0;
            while (i < dirtyPages.size()) {
                size_t j = i;
                while (j + 1 < dirtyPages.size() && dirtyPages[j + 1] == dirtyPages[j] + 1) ++j;
                size_t first = size_t(dirtyPages[i]) << kPageShift;
                size_t last = std::min(records.size(), (size_t(dirtyPages[j]) + 1) << kPageShift);
                if (first < last) {
                    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(CubeInstanceRecord)),
                                    GLsizeiptr((last - first) * sizeof(CubeInstanceRecord)), &records[first]);
                    sent += int64_t((last - first) * sizeof(CubeInstanceRecord));
                }
                i = j + 1;
            }
        }
        for (uint32_t p : dirtyPages) pageDirty[p] = 0;
        dirtyPages.clear();
        allDirty = false;
        return sent;
    }
};

InstanceBatch::InstanceBatch() = default;

InstanceBatch::~InstanceBatch() {
    for (auto& g : groups_)
        for (VoxelInstance* v : g->owners) v->batch_ = nullptr;
    for (VoxelInstance* v : loose_) v->batch_ = nullptr;
}

static_assert(sizeof(VoxelInstance) <= 120, "one per voxel: keep it small");

void InstanceBatch::Reserve(int count) {
    if (count <= 0) return;
    reserve_ = count;
}

void InstanceBatch::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    if (mesh && mesh->vertexCount() != 24) {
        Log::Errorf("InstanceBatch: a shared cube needs 24 vertices, not {0}; kept the current one", mesh->vertexCount());
        return;
    }
    mesh_ = std::move(mesh);
    // Quads 2k and 2k+1 facing +axis k and -axis k allow drawing only the faces that look at
    // the camera.
    axisPairs_ = false;
    if (mesh_) {
        const auto& n = mesh_->normals();
        const auto& v = mesh_->vertices();
        axisPairs_ = n.size() == 24;
        for (int f = 0; f < 6 && axisPairs_; ++f) {
            Vector3 want{0, 0, 0};
            want[f / 2] = f % 2 == 0 ? 1.0f : -1.0f;
            for (int k = 0; k < 4; ++k) {
                const size_t i = size_t(f * 4 + k);
                if (Vector3::Dot(n[i], want) < 0.999f || Vector3::Dot(v[i], want) <= 0.0f) axisPairs_ = false;
            }
        }
    }
}

int InstanceBatch::instanceCount() const {
    int n = 0;
    for (const auto& g : groups_)
        if (g->material) n += int(g->records.size());
    return n;
}

int InstanceBatch::materialGroupCount() const {
    int n = 0;
    for (const auto& g : groups_)
        if (!g->records.empty()) ++n;
    return n;
}

void InstanceBatch::OnDestroy() {
    auto forget = [](VoxelInstance* v) {
        v->batch_ = nullptr;
        v->group_ = -1;
        v->staleIndex_ = -1;
    };
    for (auto& g : groups_)
        for (VoxelInstance* v : g->owners) forget(v);
    for (VoxelInstance* v : loose_) forget(v);
    loose_.clear();
    stale_.clear();
    groups_.clear();
    memberCount_ = 0;
    Renderer::OnDestroy();
}

int InstanceBatch::GroupOf(const std::shared_ptr<Material>& m) {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i]->material == m) return int(i);
    if (groups_.size() >= 32767) {
        Log::Error("InstanceBatch: too many materials in one batch; the instance is not drawn");
        return -1;
    }
    groups_.push_back(std::make_unique<Group>());
    Group& g = *groups_.back();
    g.material = m;
    if (reserve_ > 0) {
        g.records.reserve(size_t(reserve_));
        g.owners.reserve(size_t(reserve_));
        reserve_ = 0;
    }
    return int(groups_.size() - 1);
}

void InstanceBatch::Join(VoxelInstance* v) {
    v->batch_ = this;
    ++memberCount_;
    Place(v);
}

void InstanceBatch::Leave(VoxelInstance* v) {
    if (v->batch_ != this) return;
    Unplace(v);
    if (v->staleIndex_ >= 0) {
        stale_[size_t(v->staleIndex_)] = nullptr;
        v->staleIndex_ = -1;
    }
    --memberCount_;
    v->batch_ = nullptr;
}

void InstanceBatch::Place(VoxelInstance* v) {
    const int group = v->material_ ? GroupOf(v->material_) : -1;
    v->group_ = int16_t(group);
    if (group < 0) {
        v->slot_ = uint32_t(loose_.size());
        loose_.push_back(v);
        return;
    }
    Group& g = *groups_[size_t(group)];
    v->slot_ = uint32_t(g.records.size());
    g.records.emplace_back();
    g.owners.push_back(v);
    WriteRecord(v);
}

void InstanceBatch::Unplace(VoxelInstance* v) {
    if (v->group_ < 0) {
        const uint32_t slot = v->slot_;
        if (slot < loose_.size() && loose_[slot] == v) {
            loose_[slot] = loose_.back();
            loose_[slot]->slot_ = slot;
            loose_.pop_back();
        }
        return;
    }
    Group& g = *groups_[size_t(v->group_)];
    uint32_t slot = v->slot_;
    uint32_t last = uint32_t(g.records.size() - 1);
    if (slot != last) {
        g.records[slot] = g.records[last];
        g.owners[slot] = g.owners[last];
        g.owners[slot]->slot_ = slot;
        g.MarkDirty(slot);
    }
    g.records.pop_back();
    g.owners.pop_back();
    v->group_ = -1;
}

void InstanceBatch::ChangeMaterial(VoxelInstance* v) {
    Unplace(v);
    Place(v);
}

void InstanceBatch::MarkStale(VoxelInstance* v) {
    if (v->staleIndex_ >= 0) return;
    v->staleIndex_ = int32_t(stale_.size());
    stale_.push_back(v);
}

void InstanceBatch::WriteRecord(VoxelInstance* v) {
    if (v->group_ < 0) return;
    Group& g = *groups_[size_t(v->group_)];
    CubeInstanceRecord& r = g.records[v->slot_];
    // Instance space to batch root space: the local matrices up to the root.
    const Transform& t = v->transform();
    const Quaternion& q = t.localRotation();
    if (t.parent() == &transform() && q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w != 0.0f) {
        // an unrotated child of the root (a voxel): its scale and place, as TRS would give them
        const Vector3& p = t.localPosition();
        const Vector3& s = t.localScale();
        const float rows[12] = {s.x, 0.0f * s.y, 0.0f * s.z, p.x, 0.0f * s.x, s.y, 0.0f * s.z, p.y,
                                0.0f * s.x, 0.0f * s.y, s.z, p.z};
        std::memcpy(r.rows, rows, sizeof rows);
    } else {
        Matrix4x4 m = t.localMatrix();
        for (const Transform* p = t.parent(); p && p != &transform(); p = p->parent()) m = p->localMatrix() * m;
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) r.rows[row * 4 + col] = m(row, col);
    }
    r.color[0] = v->color_.r; r.color[1] = v->color_.g; r.color[2] = v->color_.b; r.color[3] = v->color_.a;
    std::memcpy(r.shade, v->shade_.data(), 24);
    r.cellX = v->cellX_;
    r.cellY = v->cellY_;
    r.flags = v->flags_;
    r.resplitMask = v->resplit_;
    g.MarkDirty(v->slot_);
}

void InstanceBatch::Refresh() {
    if (stale_.empty()) return;
    int64_t n = 0;
    for (VoxelInstance* v : stale_) {
        if (!v) continue;
        v->staleIndex_ = -1;
        WriteRecord(v);
        ++n;
    }
    stale_.clear();
    if (Runtime::HasCurrent()) Graphics::Get().stats().instancesRefreshed += n;
}

void InstanceBatch::Collect(const Camera& camera, RenderQueueBuilder& out) {
    Refresh();
    const float distance = Vector3::Dot(transform().position() - camera.transform().position(), camera.transform().forward());
    for (size_t i = 0; i < groups_.size(); ++i) {
        const Group& g = *groups_[i];
        if (g.records.empty() || !g.material || !g.material->shader()) continue;
        out.Add(DrawItem{this, g.material.get(), g.material->renderQueue(), sortingOrder, distance, uint32_t(i)});
    }
}

void InstanceBatch::Draw(const DrawContext& ctx, const DrawItem& item) {
    if (item.sub >= groups_.size()) return;
    Group& g = *groups_[item.sub];
    if (g.records.empty() || !g.material) return;
    const Shader* shader = g.material->shader();
    const ShaderProgram* p = shader ? pipeline::Use(*shader, ShaderVariant::InstancedCube) : nullptr;
    if (!p) return;
    if (!mesh_) SetSharedMesh(Mesh::CreateCube(1.0f, cellSize_));
    float a[24 * 4], b[24 * 4];
    const auto& vs = mesh_->vertices();
    const auto& ns = mesh_->normals();
    const auto& uv = mesh_->uv();
    for (size_t k = 0; k < 24; ++k) {
        Vector3 pos = vs[k];
        Vector3 n = ns.empty() ? Vector3{} : ns[k];
        Vector2 t = uv.empty() ? Vector2{} : uv[k];
        a[k * 4] = pos.x; a[k * 4 + 1] = pos.y; a[k * 4 + 2] = pos.z; a[k * 4 + 3] = t.x;
        b[k * 4] = n.x; b[k * 4 + 1] = n.y; b[k * 4 + 2] = n.z; b[k * 4 + 3] = t.y;
    }
    glUniform4fv(p->cubeA, 24, a);
    glUniform4fv(p->cubeB, 24, b);
    glUniform1f(p->cellSize, cellSize_);
    const Matrix4x4 toWorld = transform().localToWorldMatrix();
    // Back faces are culled: draw only the faces turned to the camera when the cube allows it.
    const bool frontOnly = axisPairs_ && shader->desc().cull == CullMode::Back;
    glUniform1i(p->frontFaces, frontOnly ? 1 : 0);
    if (frontOnly) {
        const Matrix4x4 toRoot = toWorld.inverse();
        const bool ortho = ctx.camera->orthographic;
        Vector3 view = ortho ? toRoot.MultiplyVector(ctx.camera->transform().forward())
                             : toRoot.MultiplyPoint3x4(ctx.cameraPosition);
        glUniform1i(p->perspective, ortho ? 0 : 1);
        glUniform3f(p->viewRoot, view.x, view.y, view.z);
    }
    pipeline::SetMatrix(p->objectToWorld, toWorld);
    pipeline::SetMatrix(p->matrixVP, ctx.viewProjection);
    pipeline::BindValues(*p, *shader, g.material.get());
    pipeline::ApplyStates(shader->desc());
    RenderStats& stats = Graphics::Get().stats();
    stats.bytesUploaded += g.Upload();
    const auto t0 = std::chrono::steady_clock::now();
    glDrawArraysInstanced(GL_TRIANGLES, 0, frontOnly ? 18 : 36, GLsizei(g.records.size()));
    stats.drawCallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    glBindVertexArray(0);
    stats.drawCalls += 1;
    stats.instancesDrawn += int64_t(g.records.size());
    stats.trianglesDrawn += int64_t(g.records.size()) * (frontOnly ? 6 : 12);
}

// ---- VoxelInstance ----

void VoxelInstance::Awake() {}

void VoxelInstance::Attach() {
    if (batch_) return;
    parent_ = transform().parent();
    if (!parent_) return;
    InstanceBatch* b = parent_->gameObject().GetComponentInParent<InstanceBatch>();
    if (!b) b = parent_->gameObject().AddComponent<InstanceBatch>();
    b->Join(this);
}

void VoxelInstance::Detach() {
    if (batch_) batch_->Leave(this);
}

void VoxelInstance::OnEnable() { Attach(); }
void VoxelInstance::OnDisable() { Detach(); }

void VoxelInstance::OnDestroy() {
    Detach();
}

void VoxelInstance::OnTransformChanged() {
    if (!batch_) return;
    Transform& t = transform();
    if (t.parent() != parent_) {
        Detach();
        if (isActiveAndEnabled()) Attach();
        return;
    }
    batch_->MarkStale(this);
}

void VoxelInstance::Touch() {
    if (batch_) batch_->MarkStale(this);
}

void VoxelInstance::SetMaterial(std::shared_ptr<Material> m) {
    if (m == material_) return;
    material_ = std::move(m);
    if (batch_) batch_->ChangeMaterial(this);
}

void VoxelInstance::SetColor(Color32 c) {
    if (c == color_) return;
    color_ = c;
    Touch();
}

void VoxelInstance::SetShade(const std::array<uint8_t, 24>& s) {
    if (s == shade_) return;
    shade_ = s;
    Touch();
}

void VoxelInstance::SetShade(std::span<const float, 24> factors) {
    std::array<uint8_t, 24> s;
    for (size_t i = 0; i < 24; ++i) s[i] = uint8_t(std::lround(std::clamp(factors[i], 0.0f, 1.0f) * 255.0f));
    SetShade(s);
}

void VoxelInstance::SetVertexColors(std::span<const Color> colors) {
    if (colors.size() != 24) {
        Log::Errorf("VoxelInstance.SetVertexColors: {0} colours given, 24 expected", colors.size());
        return;
    }
    Color32 c = Color32::From(colors[0]);
    c.a = 255;
    std::array<uint8_t, 24> s;
    for (size_t i = 0; i < 24; ++i) s[i] = Color32::From(colors[i]).a;
    if (c != color_ || s != shade_) {
        color_ = c;
        shade_ = s;
        Touch();
    }
}

void VoxelInstance::SetNumberCell(int cellX, int cellY) {
    uint8_t x = uint8_t(std::clamp(cellX, 0, 255)), y = uint8_t(std::clamp(cellY, 0, 255));
    if (x == cellX_ && y == cellY_) return;
    cellX_ = x;
    cellY_ = y;
    Touch();
}

void VoxelInstance::SetHighlight(bool on) {
    uint8_t f = on ? uint8_t(flags_ | 1u) : uint8_t(flags_ & ~1u);
    if (f == flags_) return;
    flags_ = f;
    Touch();
}

void VoxelInstance::SetResplitMask(uint8_t mask) {
    mask &= 63u;
    if (mask == resplit_) return;
    resplit_ = mask;
    Touch();
}

}  // namespace engine
