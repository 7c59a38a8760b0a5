#include "engine/render/draw_list_2d.h"

#include <algorithm>
#include <numeric>

#include "engine/core/log.h"
#include "engine/render/graphics.h"

namespace engine {

void DrawList2D::AddTriangles(std::span<const Vertex2D> vertices, std::span<const uint32_t> indices,
                              const Texture* texture, int sortOrder, std::optional<Rect> clip, BlendMode2D blend) {
    if (indices.empty()) return;
    if (indices.size() % 3 != 0) {
        Log::Errorf("DrawList2D: {0} indices is not whole triangles; dropped", indices.size());
        return;
    }
    for (uint32_t i : indices)
        if (i >= vertices.size()) {
            Log::Errorf("DrawList2D: index {0} outside the {1} vertices; dropped", i, vertices.size());
            return;
        }
    const uint32_t base = uint32_t(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    const uint32_t first = uint32_t(indices_.size());
    for (uint32_t i : indices) indices_.push_back(base + i);
    if (!commands_.empty()) {
        Command& last = commands_.back();
        if (last.texture == texture && last.clip == clip && last.sortOrder == sortOrder && last.blend == blend &&
            last.firstIndex + last.indexCount == first) {
            last.indexCount += uint32_t(indices.size());
            return;
        }
    }
    commands_.push_back(Command{texture, clip, sortOrder, blend, first, uint32_t(indices.size()), nextSequence_++});
}

void DrawList2D::AddQuad(const Rect& rect, const Rect& uvRect, Color32 color, const Texture* texture, int sortOrder,
                         std::optional<Rect> clip, BlendMode2D blend) {
    const Vertex2D corners[4] = {
        {{rect.xMin(), rect.yMin()}, {uvRect.xMin(), uvRect.yMin()}, color},
        {{rect.xMax(), rect.yMin()}, {uvRect.xMax(), uvRect.yMin()}, color},
        {{rect.xMax(), rect.yMax()}, {uvRect.xMax(), uvRect.yMax()}, color},
        {{rect.xMin(), rect.yMax()}, {uvRect.xMin(), uvRect.yMax()}, color},
    };
    AddQuad(corners, texture, sortOrder, clip, blend);
}

void DrawList2D::AddQuad(const Vertex2D (&corners)[4], const Texture* texture, int sortOrder, std::optional<Rect> clip,
                         BlendMode2D blend) {
    static constexpr uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(std::span<const Vertex2D>(corners, 4), idx, texture, sortOrder, clip, blend);
}

void DrawList2D::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    nextSequence_ = 0;
}

std::vector<uint32_t> DrawList2D::DrawOrder() const {
    std::vector<uint32_t> order(commands_.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        if (commands_[a].sortOrder != commands_[b].sortOrder) return commands_[a].sortOrder < commands_[b].sortOrder;
        return commands_[a].sequence < commands_[b].sequence;
    });
    return order;
}

DrawList2D& OverlayDrawList() { return Graphics::Get().overlay(); }
DrawList3D& BillboardDrawList() { return Graphics::Get().billboards(); }

}  // namespace engine
