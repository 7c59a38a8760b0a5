/*
 * Builds the convex hull of a point cloud in double precision and answers ray and containment
 * tests against the float planes kept from it. Build hands the points to a QuickHull, whose Run
 * adds outside points to a first tetrahedron until no live face has one left; Build then keeps the
 * distinct planes and used corners. Inside QuickHull, faces_ and edges_ describe one closed
 * surface and must change together, since the edge map is how a face finds its neighbours. The
 * queries read the planes alone.
 */
#include "engine/physics/convex_hull.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace engine {

namespace {

struct V3 {
    double x = 0, y = 0, z = 0;
    V3 operator-(const V3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    V3 operator+(const V3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    V3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double Dot(const V3& o) const { return x * o.x + y * o.y + z * o.z; }
    V3 Cross(const V3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double Length() const { return std::sqrt(Dot(*this)); }
};

// A replaced face is marked dead instead of removed, because the edge map and the work list refer
// to faces by index.
struct HullFace {
    int v[3];
    V3 n;      // unit outward normal
    double d;  // n·p == d on the face
    // Points more than eps_ above this face and not yet in the hull. A point sits in at most one
    // face's list, the first one found to see it.
    std::vector<int> outside;
    bool alive = true;
    // Equals the hull's mark_ once the current AddPoint has found this face visible, so raising
    // mark_ resets all faces at once.
    int visitMark = -1;
};

// Packs a directed edge: (1, 2) gives 0x100000002 and (2, 1) gives 0x200000001, so the two
// directions never collide.
uint64_t EdgeKey(int a, int b) { return (uint64_t(uint32_t(a)) << 32) | uint32_t(b); }

// Incremental hull: start from a tetrahedron, then repeatedly add the point farthest above
// some face, replacing the faces it sees by a fan from it to their horizon.
class QuickHull {
public:
    explicit QuickHull(const std::vector<Vector3>& in) {
        pts_.reserve(in.size());
        for (const Vector3& p : in) pts_.push_back({p.x, p.y, p.z});
    }

    bool Run() {
        if (pts_.size() < 4) return false;
        double scale = 0;
        V3 lo = pts_[0], hi = pts_[0];
        for (const V3& p : pts_) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        // The tolerance grows with distance from the origin, as float rounding does: a cube with
        // corners at 0 and 1 gives scale 3 and eps_ 3e-6, while the same cube moved 1000 along x
        // gives 1003 and about 1e-3.
        scale = std::max({std::fabs(lo.x), std::fabs(hi.x)}) + std::max({std::fabs(lo.y), std::fabs(hi.y)}) +
                std::max({std::fabs(lo.z), std::fabs(hi.z)});
        // Input comes in single precision: points closer than that to a plane count as on it.
        eps_ = std::max(scale, 1e-30) * 1e-6;
        if (!InitialSimplex()) return false;
        std::vector<int> work;
        for (size_t i = 0; i < faces_.size(); ++i) work.push_back(int(i));
        // This ends because each AddPoint takes its eye point out of the outside lists for good.
        // Queued faces may have been replaced meanwhile, hence the alive test.
        while (!work.empty()) {
            int f = work.back();
            work.pop_back();
            if (!faces_[size_t(f)].alive || faces_[size_t(f)].outside.empty()) continue;
            if (!AddPoint(f, work)) return false;
        }
        return true;
    }

    const std::vector<HullFace>& faces() const { return faces_; }
    const std::vector<V3>& points() const { return pts_; }
    double eps() const { return eps_; }

private:
    double Dist(const HullFace& f, const V3& p) const { return f.n.Dot(p) - f.d; }

    // Fails on a triangle without area, which has no normal. The corner order picks the side:
    // (0,0,0), (1,0,0), (0,1,0) gives n = (0,0,1), so Dist is positive above z = 0.
    bool MakeFace(int a, int b, int c, HullFace& out) const {
        V3 n = (pts_[size_t(b)] - pts_[size_t(a)]).Cross(pts_[size_t(c)] - pts_[size_t(a)]);
        double len = n.Length();
        if (len <= 0) return false;
        out.v[0] = a; out.v[1] = b; out.v[2] = c;
        out.n = n * (1.0 / len);
        out.d = out.n.Dot(pts_[size_t(a)]);
        return true;
    }

    // Records f as owner of its three directed edges. On a closed, consistently wound surface the
    // reverse of each edge belongs to the neighbour, which AddPoint's lookups rely on.
    bool AddEdges(int f) {
        const HullFace& face = faces_[size_t(f)];
        for (int k = 0; k < 3; ++k) {
            auto [it, inserted] = edges_.emplace(EdgeKey(face.v[k], face.v[(k + 1) % 3]), f);
            if (!inserted) return false;  // the surface folded onto itself: numerically lost
        }
        return true;
    }

    bool InitialSimplex() {
        const size_t n = pts_.size();
        // The two extreme points farthest apart among the axis extremes.
        size_t ext[6] = {0, 0, 0, 0, 0, 0};
        for (size_t i = 0; i < n; ++i) {
            const V3& p = pts_[i];
            if (p.x < pts_[ext[0]].x) ext[0] = i;
            if (p.x > pts_[ext[1]].x) ext[1] = i;
            if (p.y < pts_[ext[2]].y) ext[2] = i;
            if (p.y > pts_[ext[3]].y) ext[3] = i;
            if (p.z < pts_[ext[4]].z) ext[4] = i;
            if (p.z > pts_[ext[5]].z) ext[5] = i;
        }
        size_t a = 0, b = 0;
        double best = -1;
        for (int i = 0; i < 6; ++i)
            for (int j = i + 1; j < 6; ++j) {
                double d = (pts_[ext[i]] - pts_[ext[j]]).Length();
                if (d > best) { best = d; a = ext[i]; b = ext[j]; }
            }
        if (best <= eps_) return false;
        V3 ab = pts_[b] - pts_[a];
        size_t c = 0;
        best = -1;
        for (size_t i = 0; i < n; ++i) {
            // Parallelogram area over base length is the distance to the line: ab = (2,0,0) and an
            // offset of (1,3,0) give 6 / 2 = 3.
            double d = ab.Cross(pts_[i] - pts_[a]).Length() / ab.Length();
            if (d > best) { best = d; c = i; }
        }
        if (best <= eps_) return false;
        V3 nrm = ab.Cross(pts_[c] - pts_[a]);
        nrm = nrm * (1.0 / nrm.Length());
        size_t d = 0;
        best = -1;
        for (size_t i = 0; i < n; ++i) {
            double dist = std::fabs(nrm.Dot(pts_[i] - pts_[a]));
            if (dist > best) { best = dist; d = i; }
        }
        if (best <= eps_) return false;
        int ia = int(a), ib = int(b), ic = int(c), id = int(d);
        // Orient the base so that the fourth point lies below it.
        if (nrm.Dot(pts_[d] - pts_[a]) > 0) std::swap(ib, ic);
        // The side faces run the base edges backwards and share their edges to id in opposite
        // directions, so all four normals point outward and each directed edge occurs once.
        int tris[4][3] = {{ia, ib, ic}, {ia, id, ib}, {ib, id, ic}, {ic, id, ia}};
        for (auto& t : tris) {
            HullFace f;
            if (!MakeFace(t[0], t[1], t[2], f)) return false;
            faces_.push_back(std::move(f));
            if (!AddEdges(int(faces_.size() - 1))) return false;
        }
        for (size_t i = 0; i < n; ++i) {
            if (int(i) == ia || int(i) == ib || int(i) == ic || int(i) == id) continue;
            for (HullFace& f : faces_)
                if (Dist(f, pts_[i]) > eps_) { f.outside.push_back(int(i)); break; }
        }
        return true;
    }

    // Makes the farthest point of start's list a corner and replaces the faces it sees. The list
    // must not be empty. On false the surface may be half rewritten and cannot be continued.
    bool AddPoint(int start, std::vector<int>& work) {
        HullFace& sf = faces_[size_t(start)];
        int eye = sf.outside[0];
        double far = Dist(sf, pts_[size_t(eye)]);
        for (int p : sf.outside)
            if (double d = Dist(sf, pts_[size_t(p)]); d > far) { far = d; eye = p; }
        const V3& ep = pts_[size_t(eye)];
        ++mark_;
        // Faces that see the eye point, connected to the start face.
        std::vector<int> visible{start};
        faces_[size_t(start)].visitMark = mark_;
        // The list grows while it is walked, so this is a flood fill across shared edges; an index
        // is used because push_back may move the elements.
        for (size_t i = 0; i < visible.size(); ++i) {
            const HullFace& f = faces_[size_t(visible[i])];
            for (int k = 0; k < 3; ++k) {
                auto it = edges_.find(EdgeKey(f.v[(k + 1) % 3], f.v[k]));
                if (it == edges_.end()) return false;
                HullFace& g = faces_[size_t(it->second)];
                if (g.visitMark == mark_) continue;
                if (Dist(g, ep) > eps_) {
                    g.visitMark = mark_;
                    visible.push_back(it->second);
                }
            }
        }
        // The horizon: edges of visible faces whose neighbour stays.
        std::vector<std::pair<int, int>> horizon;
        for (int fi : visible) {
            const HullFace& f = faces_[size_t(fi)];
            for (int k = 0; k < 3; ++k) {
                int a = f.v[k], b = f.v[(k + 1) % 3];
                auto it = edges_.find(EdgeKey(b, a));
                // Stored in the visible face's direction, so the new face (a, b, eye) winds the
                // same way as the one it replaces.
                if (faces_[size_t(it->second)].visitMark != mark_) horizon.emplace_back(a, b);
            }
        }
        std::vector<int> orphans;
        for (int fi : visible) {
            HullFace& f = faces_[size_t(fi)];
            // These edges must go before the fan is built: new faces claim the horizon edges
            // again, and AddEdges would take a leftover for a fold.
            for (int k = 0; k < 3; ++k) edges_.erase(EdgeKey(f.v[k], f.v[(k + 1) % 3]));
            for (int p : f.outside)
                if (p != eye) orphans.push_back(p);
            f.outside.clear();
            f.outside.shrink_to_fit();
            f.alive = false;
        }
        size_t firstNew = faces_.size();
        for (auto [a, b] : horizon) {
            HullFace f;
            if (!MakeFace(a, b, eye, f)) return false;
            faces_.push_back(std::move(f));
            if (!AddEdges(int(faces_.size() - 1))) return false;
        }
        // Orphans are tried against the new faces only; one that is above none of them counts as
        // inside and is dropped.
        for (int p : orphans) {
            for (size_t fi = firstNew; fi < faces_.size(); ++fi)
                if (Dist(faces_[fi], pts_[size_t(p)]) > eps_) { faces_[fi].outside.push_back(p); break; }
        }
        for (size_t fi = firstNew; fi < faces_.size(); ++fi)
            if (!faces_[fi].outside.empty()) work.push_back(int(fi));
        return true;
    }

    std::vector<V3> pts_;
    std::vector<HullFace> faces_;
    std::unordered_map<uint64_t, int> edges_;
    double eps_ = 0;
    int mark_ = 0;
};

}  // namespace

void ConvexHull::Clear() {
    faces_.clear();
    vertices_.clear();
    min_ = max_ = Vector3{};
}

bool ConvexHull::Build(const std::vector<Vector3>& points) {
    Clear();
    QuickHull qh(points);
    if (!qh.Run()) return false;
    const auto& pts = qh.points();
    std::vector<char> used(pts.size(), 0);
    std::vector<Face> faces;
    const double eps = qh.eps();
    for (const HullFace& f : qh.faces()) {
        if (!f.alive) continue;
        for (int k = 0; k < 3; ++k) used[size_t(f.v[k])] = 1;
        // Coplanar triangles of one face give one plane.
        bool dup = false;
        for (const Face& g : faces) {
            // Compares with the float planes already stored. A cube's 12 triangles come down to 6
            // planes this way.
            if (std::fabs(g.normal.x - f.n.x) + std::fabs(g.normal.y - f.n.y) + std::fabs(g.normal.z - f.n.z) < 1e-6 &&
                std::fabs(g.offset - f.d) <= eps) {
                dup = true;
                break;
            }
        }
        if (!dup) faces.push_back({Vector3(float(f.n.x), float(f.n.y), float(f.n.z)), float(f.d)});
    }
    bool first = true;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (!used[i]) continue;
        Vector3 p(float(pts[i].x), float(pts[i].y), float(pts[i].z));
        vertices_.push_back(p);
        // The first corner seeds the box, so the value left by Clear does not mix into the bounds.
        if (first) { min_ = max_ = p; first = false; }
        min_ = Vector3::Min(min_, p);
        max_ = Vector3::Max(max_, p);
    }
    faces_ = std::move(faces);
    return true;
}

// Clips the ray's interval by each plane: faces it enters raise tEnter, faces it leaves lower
// tExit, and it misses once they cross. For a box from -1 to 1, origin x = -3 and direction
// (1,0,0), the -x face gives 2 and the +x face 4, so t = 2; with maxT = 1.5 it misses. The outputs
// are written only on a hit.
bool ConvexHull::Raycast(const Vector3& o, const Vector3& d, float maxT, float& t, Vector3& normal) const {
    if (faces_.empty()) return false;
    float tEnter = -INFINITY, tExit = maxT;
    Vector3 n{};
    for (const Face& f : faces_) {
        float dist = Vector3::Dot(f.normal, o) - f.offset;  // > 0: outside this face
        float denom = Vector3::Dot(f.normal, d);
        // A parallel ray never crosses this plane, so it either misses outright or gets no limit
        // from it.
        if (denom == 0.0f) {
            if (dist > 0.0f) return false;
            continue;
        }
        float tf = -dist / denom;
        if (denom < 0.0f) {
            if (tf > tEnter) { tEnter = tf; n = f.normal; }
        } else if (tf < tExit) {
            tExit = tf;
        }
        if (tEnter > tExit) return false;
    }
    if (!(tEnter >= 0.0f)) return false;  // starts inside (or behind every entering face)
    t = tEnter;
    normal = n;
    return true;
}

bool ConvexHull::Contains(const Vector3& p, float tolerance) const {
    // Without this test the loop over no faces would accept every point.
    if (faces_.empty()) return false;
    for (const Face& f : faces_)
        if (Vector3::Dot(f.normal, p) - f.offset > tolerance) return false;
    return true;
}

}  // namespace engine
