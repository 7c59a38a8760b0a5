#pragma once
// World-space 2D shapes in the XY plane and their overlap tests, for trigger contacts and point
// queries. A shape is a circle or a set of convex polygon pieces.
#include <cstdint>
#include <vector>

#include "engine/math/math.h"

namespace engine {

struct Shape2D {
    bool circle = false;
    Vector2 center;  // circle
    float radius = 0;
    std::vector<Vector2> points;   // polygon pieces back to back
    std::vector<uint32_t> starts;  // first point of each piece
    Vector2 lo, hi;                // bounds

    void Clear();
    void ComputeBounds();
    size_t pieceCount() const { return starts.size(); }
    uint32_t pieceEnd(size_t i) const { return i + 1 < starts.size() ? starts[i + 1] : uint32_t(points.size()); }
};

// True when the interiors overlap; shapes that only touch along an edge or at a point do not.
bool ShapesOverlap(const Shape2D& a, const Shape2D& b);
// Points on the boundary count as inside.
bool ShapeContains(const Shape2D& s, Vector2 p);

// Splits a simple polygon (either winding) into convex pieces: the polygon itself when it is
// convex, otherwise triangles. Returns false for fewer than three distinct points or a
// self-crossing outline.
bool ConvexPieces(const std::vector<Vector2>& polygon, std::vector<Vector2>& points, std::vector<uint32_t>& starts);

}  // namespace engine
