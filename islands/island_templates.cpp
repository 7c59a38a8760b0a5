#include "islands/island_templates.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "islands/chessboard_area_mask.h"
#include "islands/ground_node.h"
#include "islands/island_thumbnail.h"

namespace kiln {

namespace {

// A unit square lying flat and facing up: its own x runs along the parent's x, its own y
// along the parent's z.
const std::shared_ptr<engine::Mesh>& FlatSquare() {
    static std::shared_ptr<engine::Mesh> mesh = [] {
        auto m = engine::Mesh::CreateQuad(1, 1);
        m->name = "IslandSquare";
        return m;
    }();
    return mesh;
}

engine::GameObject* Square(const char* name, engine::Transform* parent, const engine::Vector3& position) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->transform().SetLocalPosition(position);
    go->transform().SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
    go->AddComponent<engine::MeshFilter>()->mesh = FlatSquare();
    go->AddComponent<engine::MeshRenderer>();
    return go;
}

}  // namespace

void RegisterIslandTemplates() {
    IslandThumbnail::RegisterTemplate();
    if (!engine::Resources::HasTemplate(kGroundNodeTemplate))
        engine::Resources::RegisterTemplate(kGroundNodeTemplate, [](engine::Transform* parent) {
            engine::GameObject* cell = engine::GameObject::Create("GroundNode", parent);
            Square("Base", &cell->transform(), {0, 0, 0});
            Square("Upper", &cell->transform(), GroundNode::kRestPosition)->SetActive(false);
            cell->AddComponent<GroundNode>();
            return cell;
        });
    if (!engine::Resources::HasTemplate(kChessboardAreaMaskTemplate))
        engine::Resources::RegisterTemplate(kChessboardAreaMaskTemplate, [](engine::Transform* parent) {
            engine::GameObject* mask = engine::GameObject::Create("ChessboardAreaMask", parent);
            auto* quad = Square("Quad", &mask->transform(), {0, 0, 0});
            auto quadLook = std::make_shared<engine::Material>("Unlit/Transparent");
            quadLook->SetColor({0.45f, 0.52f, 0.60f, 0.55f});
            quad->GetComponent<engine::MeshRenderer>()->SetMaterial(quadLook);
            auto* lock = Square("Lock", &mask->transform(), {0, 0.01f, 0});
            lock->transform().SetLocalScale({0.6f, 0.6f, 1});
            auto lockLook = std::make_shared<engine::Material>("Unlit/Color");
            lockLook->SetColor({1, 1, 1, 1});
            lock->GetComponent<engine::MeshRenderer>()->SetMaterial(lockLook);
            mask->AddComponent<ChessboardAreaMask>();
            return mask;
        });
}

}  // namespace kiln
