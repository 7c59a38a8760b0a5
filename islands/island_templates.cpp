/*
 * Registers the island scene's object templates and makes what they are built from: one flat
 * square mesh and one painted lock picture. Each template is a function that builds a new object
 * under the parent it is given, so registering creates no cell or mask yet. The registration has
 * to run before these names are used.
 */
#include "islands/island_templates.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/shape_painter.h"
#include "islands/chessboard_area_mask.h"
#include "islands/ground_node.h"
#include "islands/island_thumbnail.h"

namespace kiln {

namespace {

// A unit square lying flat and facing up: its own x runs along the parent's x, its own y
// along the parent's z.
const std::shared_ptr<engine::Mesh>& FlatSquare() {
    // Made at the first call and kept from then on, so a change to this mesh shows on every
    // square.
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
    // No material is set here; a caller that wants one sets it on the returned object, as the mask
    // does below.
    go->AddComponent<engine::MeshRenderer>();
    return go;
}

// The lock over a closed area: a white padlock with a dark outline on nothing, so that it reads
// on the grey area and on the ground around it.
std::shared_ptr<engine::Texture2D> LockPicture() {
    static std::shared_ptr<engine::Texture2D> picture = [] {
        using namespace engine::sdf;
        constexpr int kSize = 128;
        engine::ShapePainter p(kSize);
        const engine::Color outline{0.30f, 0.33f, 0.38f, 0.9f}, face{1, 1, 1, 1};
        const float cx = kSize * 0.5f, bodyY = 44, shackleY = 72;
        // The shackle is a half ring of radius 24 with two straight legs going down into the body.
        // The same shape is used with stroke 16 for the dark pass and 8 for the white one, which
        // leaves a dark border.
        auto shackle = [&](float w) {
            return [=](float x, float y) {
                return std::min({Arc(x, y, cx, shackleY, 24, 0, 3.14159265f, w), Segment(x, y, cx - 24, shackleY, cx - 24, bodyY, w),
                                 Segment(x, y, cx + 24, shackleY, cx + 24, bodyY, w)});
            };
        };
        p.FillPixels(outline, shackle(16));
        p.FillPixels(outline, [&](float x, float y) { return RoundBox(x, y, cx, bodyY, 42, 32, 10); });
        // The white shackle must come after the dark body. The dark box reaches up to y 76 and the
        // white one to y 70, so the legs have to cross that rim to join the white face.
        p.FillPixels(face, shackle(8));
        p.FillPixels(face, [&](float x, float y) { return RoundBox(x, y, cx, bodyY, 36, 26, 7); });
        p.FillPixels(outline, [&](float x, float y) { return Circle(x, y, cx, bodyY + 4, 7); });
        p.FillPixels(outline, [&](float x, float y) { return Segment(x, y, cx, bodyY + 2, cx, bodyY - 12, 6); });
        return p.Texture();
    }();
    return picture;
}

}  // namespace

void RegisterIslandTemplates() {
    IslandThumbnail::RegisterTemplate();
    if (!engine::Resources::HasTemplate(kGroundNodeTemplate))
        engine::Resources::RegisterTemplate(kGroundNodeTemplate, [](engine::Transform* parent) {
            engine::GameObject* cell = engine::GameObject::Create("GroundNode", parent);
            Square("Base", &cell->transform(), {0, 0, 0});
            Square("Upper", &cell->transform(), GroundNode::kRestPosition)->SetActive(false);
            // Added last, so that both squares already exist when the component is attached.
            cell->AddComponent<GroundNode>();
            return cell;
        });
    if (!engine::Resources::HasTemplate(kChessboardAreaMaskTemplate))
        engine::Resources::RegisterTemplate(kChessboardAreaMaskTemplate, [](engine::Transform* parent) {
            engine::GameObject* mask = engine::GameObject::Create("ChessboardAreaMask", parent);
            auto* quad = Square("Quad", &mask->transform(), {0, 0, 0});
            // Each mask gets materials of its own, so recolouring one leaves the others alone; the
            // lock picture is shared by them.
            auto quadLook = std::make_shared<engine::Material>("Unlit/Transparent");
            quadLook->SetColor({0.45f, 0.52f, 0.60f, 0.55f});
            quad->GetComponent<engine::MeshRenderer>()->SetMaterial(quadLook);
            // Lifted by 0.01 because two flat faces in one plane would have no settled front and
            // back.
            auto* lock = Square("Lock", &mask->transform(), {0, 0.01f, 0});
            auto lockLook = std::make_shared<engine::Material>("Unlit/Transparent");
            lockLook->SetMainTexture(LockPicture());
            lock->GetComponent<engine::MeshRenderer>()->SetMaterial(lockLook);
            mask->AddComponent<ChessboardAreaMask>();
            return mask;
        });
}

}  // namespace kiln
