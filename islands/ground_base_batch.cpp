/*
 * Merges the meshes of many ground cells into a few, so that they are drawn together instead of
 * cell by cell. The base batch is built in one go, with one object per material; the overlay batch
 * keeps a single mesh and refills it from its cells when marked dirty. Both bring vertices into
 * the chessboard's space through Append and switch off the cell renderers they replace.
 */
#include "islands/ground_base_batch.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "islands/ground_node.h"

namespace kiln {

namespace {

constexpr const char* kBatchName = "GroundBase";

// The four vertex lists run in parallel, so each vertex needs an entry in every one.
struct Batch {
    std::shared_ptr<engine::Material> material;
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector2> uv;
    std::vector<engine::Color> colors;
    std::vector<int> triangles;
};

// Gaps in the source mesh are filled so that the lists stay equally long: an upward normal, zero
// UV or white. Triangle indices are shifted by the vertices already present, so index 2 of a mesh
// added after 4 vertices becomes 6.
void Append(Batch& b, const engine::Mesh& m, const engine::Matrix4x4& toBoard) {
    const int first = int(b.vertices.size());
    for (const engine::Vector3& v : m.vertices()) b.vertices.push_back(toBoard.MultiplyPoint3x4(v));
    for (size_t i = 0; i < m.vertices().size(); ++i) {
        b.normals.push_back(i < m.normals().size() ? toBoard.MultiplyVector(m.normals()[i]).normalized()
                                                   : engine::Vector3{0, 1, 0});
        b.uv.push_back(i < m.uv().size() ? m.uv()[i] : engine::Vector2{0, 0});
        b.colors.push_back(i < m.colors().size() ? m.colors()[i] : engine::Color{1, 1, 1, 1});
    }
    for (int t : m.triangles()) b.triangles.push_back(first + t);
}

// A mesh from a batch's lists.
void Fill(engine::Mesh& mesh, Batch&& b) {
    mesh.SetVertices(std::move(b.vertices));
    mesh.SetNormals(std::move(b.normals));
    mesh.SetUV(std::move(b.uv));
    mesh.SetColors(std::move(b.colors));
    mesh.SetTriangles(std::move(b.triangles));
    mesh.RecalculateBounds();
}

}  // namespace

// Batches are recognised by name among the direct children; those already due for destruction are
// left out.
std::vector<engine::GameObject*> GroundBaseBatch::Objects(engine::Transform& chessboard) {
    std::vector<engine::GameObject*> out;
    for (int i = 0; i < chessboard.childCount(); ++i) {
        engine::GameObject& go = chessboard.GetChild(i)->gameObject();
        if (go.name() == kBatchName && !go.destroyRequested()) out.push_back(&go);
    }
    return out;
}

void GroundBaseBatch::Build(engine::Transform& chessboard, const std::vector<GroundNode*>& cells) {
    // Objects returns a finished list, so destroying children here does not upset its walk over
    // them.
    for (engine::GameObject* go : Objects(chessboard)) engine::DestroyImmediate(go);
    std::vector<Batch> batches;
    for (GroundNode* cell : cells) {
        if (!cell || !cell->baseRenderer) continue;
        engine::MeshRenderer& r = *cell->baseRenderer;
        auto* filter = r.gameObject().GetComponent<engine::MeshFilter>();
        if (!filter || !filter->mesh || !r.material()) continue;
        Batch* b = nullptr;
        for (Batch& x : batches)
            if (x.material == r.material()) b = &x;
        if (!b) {
            batches.push_back({});
            // This pointer holds only until the next push_back, which may move the batches; it is
            // therefore looked up afresh for each cell.
            b = &batches.back();
            b->material = r.material();
        }
        const engine::Matrix4x4 toBoard = chessboard.worldToLocalMatrix() * r.transform().localToWorldMatrix();
        Append(*b, *filter->mesh, toBoard);
        // Reached only by cells that were merged; a cell skipped above keeps drawing itself. The
        // enabled state is not tested, so a rebuild still picks up cells switched off earlier.
        r.SetEnabled(false);
    }
    for (Batch& b : batches) {
        engine::GameObject* go = engine::GameObject::Create(kBatchName, &chessboard);
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->name = kBatchName;
        std::shared_ptr<engine::Material> material = b.material;
        Fill(*mesh, std::move(b));
        go->AddComponent<engine::MeshFilter>()->mesh = mesh;
        go->AddComponent<engine::MeshRenderer>()->SetMaterial(material);
    }
}

GroundOverlayBatch* GroundOverlayBatch::Create(engine::Transform& chessboard, const std::vector<GroundNode*>& cells,
                                               const std::shared_ptr<engine::Material>& occupiedLook) {
    engine::GameObject* go = engine::GameObject::Create(kObjectName, &chessboard);
    auto* batch = go->AddComponent<GroundOverlayBatch>();
    batch->cells_ = cells;
    batch->mesh_ = std::make_shared<engine::Mesh>();
    batch->mesh_->name = kObjectName;
    go->AddComponent<engine::MeshFilter>()->mesh = batch->mesh_;
    go->AddComponent<engine::MeshRenderer>()->SetMaterial(occupiedLook);
    for (GroundNode* cell : cells)
        if (cell) cell->overlayBatch = batch;
    batch->Refresh();
    return batch;
}

void GroundOverlayBatch::Refresh() {
    if (!dirty_) return;
    dirty_ = false;
    Batch b;
    const engine::Matrix4x4 toBoard = transform().parent() ? transform().parent()->worldToLocalMatrix() : engine::Matrix4x4::identity();
    for (GroundNode* cell : cells_) {
        if (!cell || !cell->upperRenderer) continue;
        engine::MeshRenderer& r = *cell->upperRenderer;
        // The batch has one material, the occupied look, so only shown overlays in that state can
        // join it. The others are drawn by their own renderer, which is switched back on below.
        const bool batched = cell->overlayState == GroundNode::kOverlayOccupied && cell->OverlayShown();
        auto* filter = r.gameObject().GetComponent<engine::MeshFilter>();
        if (batched && filter && filter->mesh) Append(b, *filter->mesh, toBoard * r.transform().localToWorldMatrix());
        r.SetEnabled(!batched);
    }
    // Must be read before Fill, which moves the vertex list out of the batch.
    const bool any = !b.vertices.empty();
    Fill(*mesh_, std::move(b));
    if (auto* r = GetComponent<engine::MeshRenderer>()) r->SetEnabled(any);
}

// Counts four vertices per overlay, so 12 vertices give 3; this holds only while each overlay mesh
// is a four-vertex quad.
int GroundOverlayBatch::OverlayCount() const { return mesh_ ? mesh_->vertexCount() / 4 : 0; }

}  // namespace kiln
