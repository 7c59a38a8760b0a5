#pragma once
// Small scenes and pixel helpers shared by the render tests and the window check.
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/io/image.h"
#include "engine/render/render.h"

namespace rendertest {

// Pixel (x, y) with y counted from the bottom row, as screen points are; transparent black
// outside the picture (no drawn pixel is transparent).
inline engine::Color32 At(const engine::Image& img, int x, int yFromBottom) {
    if (x < 0 || yFromBottom < 0 || x >= img.width || yFromBottom >= img.height) return {0, 0, 0, 0};
    return img.At(x, img.height - 1 - yFromBottom);
}

inline bool Near(engine::Color32 a, engine::Color32 b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Pixels whose colour differs between two frames (every pixel when their sizes differ).
inline int DifferentPixels(const engine::Image& a, const engine::Image& b) {
    if (a.width != b.width || a.height != b.height) return a.width * a.height + b.width * b.height;
    int n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4)
        if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++n;
    return n;
}

// The bounding box (in bottom-left pixel coordinates, max exclusive) of pixels near `c`.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    int count = 0;
    bool empty() const { return count == 0; }
};
inline Box Find(const engine::Image& img, engine::Color32 c, int tolerance = 2) {
    Box b;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (Near(At(img, x, y), c, tolerance)) {
                b.x0 = std::min(b.x0, x); b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x + 1); b.y1 = std::max(b.y1, y + 1);
                ++b.count;
            }
    return b;
}

// Two frames of one scene drawn two ways: pixels that differ by more than `tolerance` in a
// channel, those of them not on an edge between faces of `a` (no pixel beside it in `a` differs
// from it by more than `edge`), and pixels of `a` that are not `background`.
struct FrameDifference {
    int differing = 0, offEdge = 0, drawn = 0;
};
inline FrameDifference CompareOffEdges(const engine::Image& a, const engine::Image& b, engine::Color32 background,
                                       int tolerance = 0, int edge = 24) {
    FrameDifference d;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (a.At(x, y) != background) ++d.drawn;
            if (a.At(x, y) == b.At(x, y) || (tolerance > 0 && Near(a.At(x, y), b.At(x, y), tolerance))) continue;
            ++d.differing;
            bool onEdge = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < a.width && y + dy < a.height &&
                        !Near(a.At(x + dx, y + dy), a.At(x, y), edge))
                        onEdge = true;
            if (!onEdge) ++d.offEdge;
        }
    return d;
}

inline engine::Camera* MakeCamera(const engine::Vector3& position, bool orthographic, engine::Color background,
                                  const std::string& name = "Main Camera") {
    auto* go = engine::GameObject::Create(name);
    go->SetTag("MainCamera");
    go->transform().SetPosition(position);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographic = orthographic;
    cam->orthographicSize = 5;
    cam->backgroundColor = background;
    return cam;
}

inline engine::GameObject* MakeCube(const engine::Vector3& position, float size, engine::Color color,
                                    const std::string& shader = "Unlit/Color") {
    auto* go = engine::GameObject::Create("Cube");
    go->transform().SetPosition(position);
    go->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::CreateCube(size);
    auto mat = std::make_shared<engine::Material>(shader);
    mat->SetColor(color);
    go->AddComponent<engine::MeshRenderer>()->SetMaterial(mat);
    return go;
}

// A scene that exercises every path: a perspective camera over a coloured cube, a textured
// transparent quad, an instanced grid and an overlay rectangle.
inline void BuildMixedScene() {
    using namespace engine;
    Camera* cam = MakeCamera({0, 0, -12}, false, {0.8f, 0.9f, 1.0f, 1});
    cam->transform().SetRotation(Quaternion::Euler(10, -15, 0));
    MakeCube({-2, 1, 0}, 2, {0.9f, 0.2f, 0.1f, 1});
    auto* quad = GameObject::Create("Quad");
    quad->transform().SetPosition({1, -1, -1});
    quad->AddComponent<MeshFilter>()->mesh = Mesh::CreateQuad(3, 2);
    auto tex = std::make_shared<Texture2D>(2, 2);
    tex->SetPixel32(0, 0, {255, 255, 0, 160});
    tex->SetPixel32(1, 0, {0, 255, 0, 255});
    tex->SetPixel32(0, 1, {0, 0, 255, 90});
    tex->SetPixel32(1, 1, {255, 255, 255, 200});
    tex->SetFilterMode(FilterMode::Point);
    auto qm = std::make_shared<Material>("Unlit/Transparent");
    qm->SetMainTexture(tex);
    quad->AddComponent<MeshRenderer>()->SetMaterial(qm);
    auto* root = GameObject::Create("Model");
    root->transform().SetPosition({2, 2, 2});
    root->transform().SetRotation(Quaternion::Euler(0, 30, 0));
    auto painted = std::make_shared<Material>("Unlit/VertexColorShaded");
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y) {
            auto* v = GameObject::Create("Voxel", &root->transform());
            v->transform().SetLocalPosition({float(x) * 0.6f, float(y) * 0.6f, 0});
            v->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
            auto* vi = v->AddComponent<VoxelInstance>();
            vi->SetColor(Color32{uint8_t(60 * x), uint8_t(80 * y), 200, 255});
            CornerShade shade;  // five faces with corners of four levels, one covered face
            shade.levels = {150, 180, 210, 240};
            shade.covered = 120;
            for (int k = 0; k < 20; ++k) shade.bits |= uint64_t((k + k / 4) % 4) << (2 * k);
            shade.bits |= uint64_t(31) << 48;
            vi->SetShade(shade);
            vi->SetMaterial(painted);
        }
}

inline void SubmitMixedOverlay() {
    engine::OverlayDrawList().AddQuad({10, 10, 40, 20}, {0, 0, 1, 1}, {255, 0, 255, 180});
}

}  // namespace rendertest
