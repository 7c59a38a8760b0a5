/*
 * Each frame this finds the marked voxel, projects it through the camera, turns its size on screen
 * into a pixel radius and queues three touching bands on the overlay draw list. Every early return
 * happens before anything is queued. The published radius is cleared first and set again only
 * after the draw call, so a reader sees either the ring just queued or 0.
 */
#include "tools/hint_marker_ring.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/mv_vox_model.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list_2d.h"
#include "painting/game_controller.h"

namespace kiln {

namespace {

constexpr int kSegments = 48;
constexpr engine::Color32 kDark{24, 24, 32, 255};
constexpr engine::Color32 kLight{255, 255, 255, 255};

// One band of the ring between two radii, appended as triangles.
void AddBand(std::vector<engine::Vertex2D>& vertices, std::vector<uint32_t>& indices, engine::Vector2 c, float inner,
             float outer, engine::Color32 colour) {
    // Indices count from the vertices already in the list, so several bands can share one pair of
    // vectors.
    const uint32_t first = uint32_t(vertices.size());
    // The loop runs once more than there are segments: the last pair repeats the first at a full
    // turn, so the final quad needs no wrap-around.
    for (int i = 0; i <= kSegments; ++i) {
        const float a = float(i) / float(kSegments) * 2.0f * engine::Mathf::PI;
        const engine::Vector2 d{std::cos(a), std::sin(a)};
        vertices.push_back({c + d * inner, {0, 0}, colour});
        vertices.push_back({c + d * outer, {0, 0}, colour});
    }
    for (uint32_t i = 0; i < uint32_t(kSegments); ++i) {
        const uint32_t a = first + 2 * i;
        // For the first quad of an empty list the inner points are 0 and 2 and the outer points 1
        // and 3, giving triangles 0-1-3 and 0-3-2.
        indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

}  // namespace

void HintMarkerRing::LateUpdate() {
    radius_ = 0;
    engine::Camera* cam = engine::Camera::main();
    if (GameController* gc = GameController::instance)
        if (engine::Camera* main = gc->mainCamera.get()) cam = main;
    if (!cam) return;
    // The marked voxel: the marker's parent (the marker itself when it has none).
    engine::Transform* marked = transform().parent();
    if (!marked || !marked->gameObject().GetComponent<MVVoxModelVoxel>()) marked = &transform();
    const engine::Vector3 world = marked->position();
    const engine::Vector3 s = cam->WorldToScreenPoint(world);
    if (s.z < 0) return;  // behind the camera
    // The voxel's side on screen.
    const engine::Vector3 ls = marked->lossyScale();
    // The absolute values keep a mirrored (negative) scale from giving a negative side.
    const float side = std::max({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)});
    // Stepping along the camera's right vector measures the side across the view, whichever way
    // the model is turned.
    const engine::Vector3 edge = cam->WorldToScreenPoint(world + cam->transform().right() * side);
    const float sidePixels = engine::Vector2(edge.x - s.x, edge.y - s.y).magnitude();
    // The tighter screen direction decides: 540 × 1920 pixels gives 0.5, so the smallest radius
    // there is 24 pixels.
    const float unit = std::min(float(engine::Screen::width()) / 1080.0f, float(engine::Screen::height()) / 1920.0f);
    const float r = std::max(kMinRadius * unit, 0.8f * sidePixels);
    const engine::Vector2 c{s.x, s.y};

    // Fainter while another voxel is in front of the marked one.
    float alpha = 1.0f;
    // A ray that hits nothing leaves the ring at full alpha; only a hit on a different object
    // fades it.
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(cam->ScreenPointToRay({s.x, s.y, 0}), hit, engine::Physics::Infinity,
                                 GameController::modelLayerMask) &&
        hit.gameObject() != &marked->gameObject())
        alpha = kCoveredAlpha;
    const auto faded = [alpha](engine::Color32 col) {
        col.a = uint8_t(std::lround(float(col.a) * alpha));
        return col;
    };

    std::vector<engine::Vertex2D> vertices;
    std::vector<uint32_t> indices;
    // With r = 100 the bands are 74–86, 86–114 and 114–126; they share edges, so no gap shows.
    const float light = kLightHalfWidth * r, dark = kDarkWidth * r;
    AddBand(vertices, indices, c, r - light - dark, r - light, faded(kDark));
    AddBand(vertices, indices, c, r - light, r + light, faded(kLight));
    AddBand(vertices, indices, c, r + light, r + light + dark, faded(kDark));
    engine::OverlayDrawList().AddTriangles(vertices, indices, nullptr, kSortOrder);
    centre_ = c;
    radius_ = r;
}

}  // namespace kiln
