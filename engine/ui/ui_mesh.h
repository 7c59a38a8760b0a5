#pragma once
// Geometry a graphic produces: coloured, textured triangles in the graphic's local space (the
// RectTransform's space, origin at the pivot). A mesh is split into sections, one per texture.
#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/geometry.h"
#include "engine/math/vector.h"

namespace engine {

class Texture;

struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color{1, 1, 1, 1};
};

struct UiMesh {
    struct Section {
        const Texture* texture = nullptr;  // null: plain colour
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Section> sections;

    void Clear() {
        vertices.clear();
        indices.clear();
        sections.clear();
    }
    bool empty() const { return indices.empty(); }
    // Later triangles use this texture (a new section when it differs from the current one).
    void SetTexture(const Texture* texture) {
        if (!sections.empty() && sections.back().texture == texture) return;
        if (!sections.empty() && sections.back().indexCount == 0) {
            sections.back().texture = texture;
            return;
        }
        sections.push_back({texture, uint32_t(indices.size()), 0});
    }
    uint32_t AddVertex(Vector2 p, Vector2 uv, const Color& c) {
        vertices.push_back({p, uv, c});
        return uint32_t(vertices.size() - 1);
    }
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        if (sections.empty()) sections.push_back({nullptr, uint32_t(indices.size()), 0});
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
        sections.back().indexCount += 3;
    }
    // An axis-aligned quad with the texture rectangle `uv` (x, y, width, height).
    void AddRect(const Rect& r, const Rect& uv, const Color& c) {
        uint32_t i = AddVertex({r.xMin(), r.yMin()}, {uv.xMin(), uv.yMin()}, c);
        AddVertex({r.xMax(), r.yMin()}, {uv.xMax(), uv.yMin()}, c);
        AddVertex({r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, c);
        AddVertex({r.xMin(), r.yMax()}, {uv.xMin(), uv.yMax()}, c);
        AddTriangle(i, i + 1, i + 2);
        AddTriangle(i, i + 2, i + 3);
    }
    // Area covered by the triangles (for tests and checks).
    float Area() const {
        float a = 0;
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            Vector2 p = vertices[indices[i]].position, q = vertices[indices[i + 1]].position,
                    r = vertices[indices[i + 2]].position;
            float cross = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
            a += cross < 0 ? -cross * 0.5f : cross * 0.5f;
        }
        return a;
    }
};

}  // namespace engine
