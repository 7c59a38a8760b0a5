/*
 * Tests 2D shapes for overlap and containment and cuts polygons into the convex pieces those tests
 * need. ShapesOverlap and ShapeContains handle circles by distance and otherwise go through the
 * pieces until one matches. Convex pieces are compared by projecting them onto axes: one axis on
 * which the projections do not overlap proves them apart. ConvexPieces yields points and starts in
 * the layout that PieceOf reads back.
 */
#include "engine/physics/shape_2d.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// A view into points owned elsewhere; it must not outlive them or a change to that vector.
struct Piece {
    const Vector2* p;
    uint32_t n;
};

// Needs at least one point. The axis may have any length as long as both sides of a comparison use
// the same one.
void Project(const Piece& pc, Vector2 axis, float& lo, float& hi) {
    lo = hi = Vector2::Dot(pc.p[0], axis);
    for (uint32_t i = 1; i < pc.n; ++i) {
        float d = Vector2::Dot(pc.p[i], axis);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
}

// Separating axis test over the edge normals of `a` only.
bool SeparatedByEdgesOf(const Piece& a, const Piece& b) {
    for (uint32_t i = 0; i < a.n; ++i) {
        Vector2 e = a.p[(i + 1) % a.n] - a.p[i];
        Vector2 axis{-e.y, e.x};
        // Two equal neighbouring points give a zero axis, on which everything projects to 0; the
        // test below would then read 0 <= 0 as separated.
        if (axis.sqrMagnitude() == 0.0f) continue;
        float alo, ahi, blo, bhi;
        Project(a, axis, alo, ahi);
        Project(b, axis, blo, bhi);
        // Equality counts as separated, so ranges 0 to 1 and 1 to 2 merely touch.
        if (ahi <= blo || bhi <= alo) return true;
    }
    return false;
}

// Tells whether the piece has any area, by the shoelace sum, which is twice the signed area. Flat
// pieces have no interior and so neither overlap nor contain anything.
bool PieceArea(const Piece& p) {
    if (p.n < 3) return false;
    float area = 0;
    for (uint32_t i = 0; i < p.n; ++i) area += Cross(p.p[i], p.p[(i + 1) % p.n]);
    return std::fabs(area) > 0.0f;
}

bool PiecesOverlap(const Piece& a, const Piece& b) {
    if (!PieceArea(a) || !PieceArea(b)) return false;
    // Both calls are needed, as the separating edge may belong to either piece.
    return !SeparatedByEdgesOf(a, b) && !SeparatedByEdgesOf(b, a);
}

bool CirclePieceOverlap(Vector2 c, float r, const Piece& pc) {
    if (r <= 0.0f || !PieceArea(pc)) return false;
    float alo, ahi;
    for (uint32_t i = 0; i < pc.n; ++i) {
        Vector2 e = pc.p[(i + 1) % pc.n] - pc.p[i];
        // Unit length matters here, unlike between two pieces, because the radius is added to the
        // projected centre.
        Vector2 axis = Vector2{-e.y, e.x}.normalized();
        if (axis.sqrMagnitude() == 0.0f) continue;
        Project(pc, axis, alo, ahi);
        float cd = Vector2::Dot(c, axis);
        if (ahi <= cd - r || cd + r <= alo) return false;
    }
    // The axis towards the nearest corner separates a circle off a corner.
    uint32_t best = 0;
    // Edge axes alone are not enough. A circle of radius 1 at (1.8, 1.8) reaches past the sides of
    // the unit square on both axes, yet the corner (1, 1) is about 1.13 away.
    for (uint32_t i = 1; i < pc.n; ++i)
        if ((pc.p[i] - c).sqrMagnitude() < (pc.p[best] - c).sqrMagnitude()) best = i;
    Vector2 axis = (pc.p[best] - c).normalized();
    // The centre lies exactly on a corner, so a circle with a positive radius reaches into the
    // piece.
    if (axis.sqrMagnitude() == 0.0f) return true;
    Project(pc, axis, alo, ahi);
    float cd = Vector2::Dot(c, axis);
    return !(ahi <= cd - r || cd + r <= alo);
}

// The point is inside when it is never on the left of one edge and on the right of another, which
// works for either winding. A zero cross product sets neither flag, so boundary points pass.
bool PieceContains(const Piece& pc, Vector2 p) {
    if (!PieceArea(pc)) return false;
    bool pos = false, neg = false;
    for (uint32_t i = 0; i < pc.n; ++i) {
        float c = Cross(pc.p[(i + 1) % pc.n] - pc.p[i], p - pc.p[i]);
        if (c > 0) pos = true;
        if (c < 0) neg = true;
        if (pos && neg) return false;
    }
    return true;
}

Piece PieceOf(const Shape2D& s, size_t i) { return {s.points.data() + s.starts[i], s.pieceEnd(i) - s.starts[i]}; }

}  // namespace

void Shape2D::Clear() {
    circle = false;
    center = {};
    radius = 0;
    points.clear();
    starts.clear();
    // These are placeholders; the bounds are not valid until ComputeBounds runs on the new
    // contents.
    lo = hi = {};
}

void Shape2D::ComputeBounds() {
    if (circle) {
        lo = {center.x - radius, center.y - radius};
        hi = {center.x + radius, center.y + radius};
        return;
    }
    if (points.empty()) {
        // An inverted box, which no range comparison can find overlapping.
        lo = {INFINITY, INFINITY};
        hi = {-INFINITY, -INFINITY};
        return;
    }
    lo = hi = points[0];
    for (Vector2 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
}

bool ShapesOverlap(const Shape2D& a, const Shape2D& b) {
    if (a.circle && b.circle) {
        float r = a.radius + b.radius;
        // Compares squares to avoid a root. Radii 1 and 2 with centres 3 apart give 9 < 9, so
        // touching circles do not overlap.
        return a.radius > 0 && b.radius > 0 && (a.center - b.center).sqrMagnitude() < r * r;
    }
    if (a.circle || b.circle) {
        const Shape2D& c = a.circle ? a : b;
        const Shape2D& p = a.circle ? b : a;
        for (size_t i = 0; i < p.pieceCount(); ++i)
            if (CirclePieceOverlap(c.center, c.radius, PieceOf(p, i))) return true;
        return false;
    }
    for (size_t i = 0; i < a.pieceCount(); ++i)
        for (size_t j = 0; j < b.pieceCount(); ++j)
            if (PiecesOverlap(PieceOf(a, i), PieceOf(b, j))) return true;
    return false;
}

bool ShapeContains(const Shape2D& s, Vector2 p) {
    if (s.circle) return s.radius > 0 && (p - s.center).sqrMagnitude() <= s.radius * s.radius;
    for (size_t i = 0; i < s.pieceCount(); ++i)
        if (PieceContains(PieceOf(s, i), p)) return true;
    return false;
}

// Appends to points and starts without clearing them, so several outlines can share one shape.
// Repeated neighbours and a closing point equal to the first are removed before anything is
// measured.
bool ConvexPieces(const std::vector<Vector2>& polygon, std::vector<Vector2>& points, std::vector<uint32_t>& starts) {
    std::vector<Vector2> poly;
    for (Vector2 p : polygon)
        if (poly.empty() || !(poly.back() == p)) poly.push_back(p);
    while (poly.size() > 1 && poly.front() == poly.back()) poly.pop_back();
    if (poly.size() < 3) return false;
    float area = 0;
    for (size_t i = 0; i < poly.size(); ++i) area += Cross(poly[i], poly[(i + 1) % poly.size()]);
    if (area == 0.0f) return false;
    if (area < 0) std::reverse(poly.begin(), poly.end());  // counter-clockwise from here on
    const size_t n = poly.size();
    bool convex = true;
    for (size_t i = 0; i < n && convex; ++i)
        if (Cross(poly[(i + 1) % n] - poly[i], poly[(i + 2) % n] - poly[(i + 1) % n]) < 0) convex = false;
    if (convex) {
        // Taken before the points go in: with 4 points already stored, this piece starts at 4.
        starts.push_back(uint32_t(points.size()));
        points.insert(points.end(), poly.begin(), poly.end());
        return true;
    }
    // Ear clipping.
    std::vector<size_t> idx(n);
    for (size_t i = 0; i < n; ++i) idx[i] = i;
    // Triangles are collected here first, so a failure halfway leaves the caller's vectors
    // untouched.
    std::vector<Vector2> tris;
    while (idx.size() > 3) {
        bool clipped = false;
        // Looks for a corner whose triangle holds no other remaining corner, cuts it off and
        // starts again. In the L (0,0), (2,0), (2,1), (1,1), (1,2), (0,2), the corner (0,0) is
        // blocked by (1,1), which lies on the cut, so (2,0) goes first; four triangles result.
        for (size_t k = 0; k < idx.size(); ++k) {
            size_t ia = idx[(k + idx.size() - 1) % idx.size()], ib = idx[k], ic = idx[(k + 1) % idx.size()];
            Vector2 a = poly[ia], b = poly[ib], c = poly[ic];
            float turn = Cross(b - a, c - b);
            if (turn < 0) continue;  // reflex corner
            bool blocked = false;
            if (turn > 0) {
                for (size_t m : idx) {
                    if (m == ia || m == ib || m == ic) continue;
                    Vector2 p = poly[m];
                    if (Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0) {
                        blocked = true;
                        break;
                    }
                }
            }
            if (blocked) continue;
            if (turn > 0) tris.insert(tris.end(), {a, b, c});  // a straight corner just goes
            idx.erase(idx.begin() + std::ptrdiff_t(k));
            clipped = true;
            break;
        }
        if (!clipped) return false;  // the outline crosses itself
    }
    Vector2 a = poly[idx[0]], b = poly[idx[1]], c = poly[idx[2]];
    if (Cross(b - a, c - b) > 0) tris.insert(tris.end(), {a, b, c});
    for (size_t i = 0; i < tris.size(); i += 3) {
        starts.push_back(uint32_t(points.size()));
        points.insert(points.end(), tris.begin() + std::ptrdiff_t(i), tris.begin() + std::ptrdiff_t(i + 3));
    }
    return !tris.empty();
}

}  // namespace engine
