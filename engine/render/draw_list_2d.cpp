/*
 * Collects 2D triangles into one shared vertex and index array, with a command for each run of
 * submissions that look the same. AddQuad feeds AddTriangles, and Append merges a whole second
 * list by shifting its indices. At draw time DrawOrder gives the strict order, while Batched
 * regroups commands into fewer draws without changing how overlapping triangles stack. SameAs lets
 * a caller detect that a rebuilt list equals an earlier one.
 */
#include "engine/render/draw_list_2d.h"

#include <algorithm>
#include <cstring>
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
    // All indices are checked before anything is stored, so a rejected submission leaves the list
    // untouched. Batched later reads vertices through these indices without checking them again.
    for (uint32_t i : indices)
        if (i >= vertices.size()) {
            Log::Errorf("DrawList2D: index {0} outside the {1} vertices; dropped", i, vertices.size());
            return;
        }
    const uint32_t base = uint32_t(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    const uint32_t first = uint32_t(indices_.size());
    // Callers number their vertices from 0; adding base makes the indices point into the shared
    // array. A second quad after four vertices turns 0, 1, 2 into 4, 5, 6.
    for (uint32_t i : indices) indices_.push_back(base + i);
    if (!commands_.empty()) {
        Command& last = commands_.back();
        // Only the last command can grow, because a command is one contiguous index range. Joining
        // an older one would also move these triangles ahead of commands submitted in between.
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

void DrawList2D::Append(const DrawList2D& other) {
    const uint32_t base = uint32_t(vertices_.size());
    const uint32_t first = uint32_t(indices_.size());
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    indices_.reserve(indices_.size() + other.indices_.size());
    for (uint32_t i : other.indices_) indices_.push_back(base + i);
    for (size_t k = 0; k < other.commands_.size(); ++k) {
        Command c = other.commands_[k];
        c.firstIndex += first;
        // Only the first appended command can meet the seam between the two lists. The later ones
        // follow a command of `other` that they were already kept apart from, so they are copied
        // as they are.
        if (k == 0 && !commands_.empty()) {
            Command& last = commands_.back();
            if (last.texture == c.texture && last.clip == c.clip && last.sortOrder == c.sortOrder &&
                last.blend == c.blend && last.firstIndex + last.indexCount == c.firstIndex) {
                last.indexCount += c.indexCount;
                continue;
            }
        }
        // Renumbered so the appended commands sort after the ones already here. A joined command
        // takes no number, just as in AddTriangles, so appending and submitting directly give
        // equal lists for SameAs.
        c.sequence = nextSequence_++;
        commands_.push_back(c);
    }
}

bool DrawList2D::SameAs(const DrawList2D& other) const {
    if (vertices_.size() != other.vertices_.size() || indices_.size() != other.indices_.size() ||
        commands_.size() != other.commands_.size())
        return false;
    static_assert(sizeof(Vertex2D) == 20, "Vertex2D compared as bytes: no padding");
    // Byte comparison can call equal floats different (0.0 and -0.0), which merely costs the
    // caller a rebuild; it does not report differing bytes as the same.
    if (!vertices_.empty() && std::memcmp(vertices_.data(), other.vertices_.data(), vertices_.size() * sizeof(Vertex2D)))
        return false;
    if (!indices_.empty() && std::memcmp(indices_.data(), other.indices_.data(), indices_.size() * 4)) return false;
    for (size_t k = 0; k < commands_.size(); ++k) {
        const Command &a = commands_[k], &b = other.commands_[k];
        if (a.texture != b.texture || a.clip != b.clip || a.sortOrder != b.sortOrder || a.blend != b.blend ||
            a.firstIndex != b.firstIndex || a.indexCount != b.indexCount || a.sequence != b.sequence)
            return false;
    }
    return true;
}

void DrawList2D::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    // Numbering restarts at 0 so that the same submissions made in the next frame get the same
    // sequence numbers; SameAs compares those too.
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

std::vector<DrawList2D::Draw> DrawList2D::Batched(std::vector<uint32_t>& indices) const {
    struct Group {
        // Points into commands_, which stays unchanged for the whole of this const call.
        const Command* key;       // the first command: texture, clip, sort order, blend
        Rect bounds;              // of everything in the group, a pixel wider each way
        std::vector<uint32_t> commands;
    };
    auto same = [](const Command& a, const Command& b) {
        return a.texture == b.texture && a.clip == b.clip && a.sortOrder == b.sortOrder && a.blend == b.blend;
    };
    auto overlaps = [](const Rect& a, const Rect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
    };
    std::vector<Group> groups;
    for (uint32_t ci : DrawOrder()) {
        const Command& c = commands_[ci];
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (uint32_t k = 0; k < c.indexCount; ++k) {
            const Vector2 p = vertices_[indices_[c.firstIndex + k]].position;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
        const Rect r{x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2};
        // The latest group of the same look that it may move back to: none drawn after that
        // group overlaps it.
        Group* into = nullptr;
        // The search runs from the newest group back. With A and C sharing a texture and B drawn
        // between them, C joins A if B's bounds miss it, and is then drawn before B. If B overlaps
        // C, the search stops and C opens a new group. The look is tested before the overlap
        // because joining a group appends to its end, so overlapping that group itself does no
        // harm.
        for (size_t g = groups.size(); g-- > 0;) {
            if (same(*groups[g].key, c)) {
                into = &groups[g];
                break;
            }
            if (overlaps(groups[g].bounds, r)) break;
        }
        if (!into) {
            groups.push_back({&c, r, {}});
            into = &groups.back();
        } else {
            // The group's bounds become the union of both rectangles. That may cover empty space
            // between them, which can prevent a later join but cannot let a wrong one through.
            const float gx0 = std::min(into->bounds.xMin(), r.xMin()), gy0 = std::min(into->bounds.yMin(), r.yMin());
            const float gx1 = std::max(into->bounds.xMax(), r.xMax()), gy1 = std::max(into->bounds.yMax(), r.yMax());
            into->bounds = {gx0, gy0, gx1 - gx0, gy1 - gy0};
        }
        into->commands.push_back(ci);
    }
    // Only the index list is rebuilt, with each group's commands laid end to end. The values still
    // refer to vertices(), so the vertex array can be uploaded unchanged beside it.
    indices.clear();
    indices.reserve(indices_.size());
    std::vector<Draw> draws;
    draws.reserve(groups.size());
    for (const Group& g : groups) {
        Draw d{g.key->texture, g.key->clip, g.key->blend, uint32_t(indices.size()), 0};
        for (uint32_t ci : g.commands) {
            const Command& c = commands_[ci];
            indices.insert(indices.end(), indices_.begin() + c.firstIndex, indices_.begin() + c.firstIndex + c.indexCount);
        }
        d.indexCount = uint32_t(indices.size()) - d.firstIndex;
        draws.push_back(d);
    }
    return draws;
}

DrawList2D& OverlayDrawList() { return Graphics::Get().overlay(); }
DrawList3D& BillboardDrawList() { return Graphics::Get().billboards(); }

}  // namespace engine
