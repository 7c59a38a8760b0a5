/*
 * Turns a detected plane's boundary polygon into a coloured mesh and keeps it in step with the AR
 * engine. RegisterTemplate supplies the object, whose creator sets arEngine and planeId.
 * LateUpdate then calls Refresh, which looks the plane up by id, moves the object to its pose and
 * has BuildMesh make a new mesh when something changed. The object is destroyed once Refresh finds
 * no plane to show.
 */
#include "ar/ar_plane_visualizer.h"

#include <cmath>

#include "engine/ar/ar_engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/ui/shape_painter.h"

namespace kiln {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// Texture cells per metre, so neighbouring dots are about 8.3 cm apart whatever the plane's size.
constexpr float kDotsPerMetre = 12.0f;
constexpr float kEdgeWidth = 0.012f;  // metres
const Color kFill{1.0f, 1.0f, 1.0f, 0.42f};
const Color kEdge{0.36f, 0.86f, 1.0f, 0.95f};

// One cell of the fill: a round white dot on a faint wash.
std::shared_ptr<engine::Texture2D> DotTexture() {
    static std::shared_ptr<engine::Texture2D> t = [] {
        engine::ShapePainter p(32);
        // A constant negative distance counts as inside everywhere, so this fills the whole cell
        // with the wash before the dot goes on top.
        p.Fill({1, 1, 1, 0.5f}, [](float, float) { return -1.0f; });
        p.Fill(Color::white(), [](float x, float y) { return engine::sdf::Circle(x, y, 0.5f, 0.5f, 0.16f); });
        auto tex = p.Texture();
        // Texture coordinates are plane positions times kDotsPerMetre and run far outside 0 to 1,
        // so the cell has to tile.
        tex->SetWrapMode(engine::TextureWrapMode::Repeat);
        return tex;
    }();
    return t;
}

std::shared_ptr<engine::Material> PlaneMaterial() {
    static std::shared_ptr<engine::Material> m = [] {
        auto mat = std::make_shared<engine::Material>("Sprites/Default");
        mat->SetMainTexture(DotTexture());
        return mat;
    }();
    return m;
}

}  // namespace

void ARPlaneVisualizer::RegisterTemplate() {
    // A second call leaves the registered template alone.
    if (engine::Resources::HasTemplate(kTemplate)) return;
    engine::Resources::RegisterTemplate(kTemplate, [](engine::Transform* parent) {
        engine::GameObject* go = engine::GameObject::Create("PlaneVisualizer", parent);
        go->AddComponent<engine::MeshFilter>();
        go->AddComponent<engine::MeshRenderer>()->SetMaterial(PlaneMaterial());
        go->AddComponent<ARPlaneVisualizer>();
        return go;
    });
}

std::shared_ptr<engine::Mesh> ARPlaneVisualizer::BuildMesh(const std::vector<Vector2>& polygon) {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "ARPlane";
    const size_t n = polygon.size();
    // Fewer than three points enclose no area; the caller gets an empty mesh, not null.
    if (n < 3) return mesh;
    Vector2 centre;
    for (Vector2 p : polygon) centre = centre + p;
    // The mean of the corners. A fan from it covers the polygon properly as long as each edge can
    // be seen from that point, as in a convex outline.
    centre = centre / float(n);
    std::vector<Vector3> v;
    std::vector<Color> c;
    std::vector<Vector2> uv;
    std::vector<int> tri;
    // The fill: a fan from the centre, dots in plane units.
    v.push_back({centre.x, 0, centre.y});
    c.push_back(kFill);
    uv.push_back(centre * kDotsPerMetre);
    for (Vector2 p : polygon) {
        v.push_back({p.x, 0, p.y});
        c.push_back(kFill);
        uv.push_back(p * kDotsPerMetre);
    }
    for (size_t i = 0; i < n; ++i) {
        tri.push_back(0);
        // Vertex 0 is the centre and corner i is vertex 1 + i. The modulo closes the fan: with
        // four corners, the last triangle is 0, 1, 4.
        tri.push_back(int(1 + (i + 1) % n));
        tri.push_back(int(1 + i));
    }
    // The edge: a ribbon just inside the boundary, a little above the fill, on a dot's centre.
    const int base = int(v.size());
    for (Vector2 p : polygon) {
        const Vector2 in = centre - p;
        const float len = in.magnitude();
        // Moves the corner kEdgeWidth towards the centre. A corner closer than that would
        // overshoot, so it stops at the centre, which also avoids dividing by a zero length.
        const Vector2 inner = len > kEdgeWidth ? p + in * (kEdgeWidth / len) : centre;
        v.push_back({p.x, 0.001f, p.y});
        v.push_back({inner.x, 0.001f, inner.y});
        c.push_back(kEdge);
        c.push_back(kEdge);
        uv.push_back({0.5f, 0.5f});
        uv.push_back({0.5f, 0.5f});
    }
    for (size_t i = 0; i < n; ++i) {
        // Each corner added an outer and an inner vertex, in that order. With four corners base is
        // 5, and the last quad joins 11 and 12 to 5 and 6.
        const int a = base + int(2 * i), b = base + int(2 * ((i + 1) % n));
        tri.insert(tri.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
    mesh->SetVertices(std::move(v));
    mesh->SetColors(std::move(c));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(tri));
    mesh->RecalculateBounds();
    return mesh;
}

bool ARPlaneVisualizer::Refresh() {
    const engine::ar::Plane* plane = arEngine ? arEngine->GetPlane(planeId) : nullptr;
    if (!plane || plane->subsumedBy) return false;
    // Rebuilding is skipped while outline and pose are unchanged. The vertices are in plane
    // coordinates, so the transform has to carry the pose.
    if (plane->polygon != shown_ || !(plane->centerPose == shownPose_) || shown_.empty()) {
        shown_ = plane->polygon;
        shownPose_ = plane->centerPose;
        transform().SetPositionAndRotation(plane->centerPose.position, plane->centerPose.rotation);
        if (auto* filter = GetComponent<engine::MeshFilter>()) filter->mesh = BuildMesh(shown_);
    }
    return true;
}

void ARPlaneVisualizer::LateUpdate() {
    if (!Refresh()) engine::Destroy(&gameObject());
}

}  // namespace kiln
