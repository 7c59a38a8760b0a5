/*
 * Ties collider components to the physics world and works out box and sphere bounds and ray hits
 * in the space of the object's parent. Enabling goes to the world through the runtime; the later
 * hooks reach it through the collider's group and do nothing when there is none. Bounds and
 * Raycast on the base class wrap the virtual parent-space methods and carry their results to world
 * space. Boxes take rays one step further down, into the object's own space, and share one side
 * store for shapes that differ from the unit cube.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider_group.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace physics_detail {

bool RayBoxEntry(const Vector3& o, const Vector3& d, const Vector3& lo, const Vector3& hi, float maxT, float& t,
                 int& axis) {
    // Clips the ray against one pair of planes per axis, keeping the latest entry and the earliest
    // exit. From (-2,0,0) along +x into a box of ±0.5, x gives 1.5 to 2.5 while y and z only check
    // the origin, so t is 1.5 and axis 0.
    float tmin = -INFINITY, tmax = INFINITY;
    int a = -1;
    for (int i = 0; i < 3; ++i) {
        // Dividing by zero here could give 0 times infinity, a NaN, for an origin lying on a
        // plane. A parallel ray is either between the planes all along or misses.
        if (d[i] == 0.0f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float t0 = (lo[i] - o[i]) * inv, t1 = (hi[i] - o[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > tmin) { tmin = t0; a = i; }
        tmax = std::min(tmax, t1);
    }
    // A negative tmin means the origin is inside the box or past it. The negated comparison also
    // turns away NaN, and a stays -1 when the direction has no usable component.
    if (a < 0 || !(tmin >= 0.0f) || tmin > tmax || tmin > maxT) return false;
    t = tmin;
    axis = a;
    return true;
}

bool LocalBoxToParent(const Transform& t, const Vector3& lo, const Vector3& hi, Vector3& outLo, Vector3& outHi) {
    Vector3 c = (lo + hi) * 0.5f, e = (hi - lo) * 0.5f;
    const Quaternion& q0 = t.localRotation();
    // The w check keeps an all-zero quaternion out of this shortcut.
    if (q0.x == 0.0f && q0.y == 0.0f && q0.z == 0.0f && q0.w != 0.0f) {
        // unrotated (the usual voxel): scale and move, exactly
        const Vector3& p = t.localPosition();
        const Vector3& s = t.localScale();
        const Vector3 pc{p.x + s.x * c.x, p.y + s.y * c.y, p.z + s.z * c.z};
        // Absolute scale keeps the extents positive, so a mirrored object still gets lo <= hi.
        const Vector3 pe{std::fabs(s.x) * e.x, std::fabs(s.y) * e.y, std::fabs(s.z) * e.z};
        outLo = pc - pe;
        outHi = pc + pe;
        return true;
    }
    // Turned boxes: the centre goes through the matrix and each extent sums the absolute
    // contributions of the three local axes. A unit cube turned 45° about z gets x and y extents
    // of about 0.707, larger than the shape, so the result is not exact.
    Matrix4x4 m = t.localMatrix();
    Vector3 pc = m.MultiplyPoint3x4(c);
    Vector3 pe;
    bool exact = true;
    const Quaternion& q = t.localRotation();
    Matrix4x4 r = Matrix4x4::Rotate(q);
    for (int row = 0; row < 3; ++row) {
        float sum = 0;
        int big = 0;
        for (int col = 0; col < 3; ++col) {
            sum += std::fabs(m(row, col)) * e[col];
            // Judged on the rotation alone, since scale in the full matrix would spoil the
            // comparison with 1. A quarter turn leaves one entry near ±1 in each row and the rest
            // near 0, and still counts as exact.
            float a = std::fabs(r(row, col));
            if (a > 1.0f - 1e-6f) ++big;
            else if (a > 1e-6f) exact = false;
        }
        if (big != 1) exact = false;
        pe[row] = sum;
    }
    outLo = pc - pe;
    outHi = pc + pe;
    return exact;
}

bool RayToLocal(const Transform& t, const Vector3& o, const Vector3& d, Vector3& lo, Vector3& ld) {
    const Vector3& s = t.localScale();
    if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return false;
    Quaternion inv = Quaternion::Inverse(t.localRotation());
    // Undoes position, rotation and scale in that order. The direction is not normalized again, so
    // t means the same in both spaces: with scale 2, origin -5 and direction 1 become -2.5 and
    // 0.5, and the face at -0.5 is still met at t = 4.
    Vector3 po = inv * (o - t.localPosition());
    Vector3 pd = inv * d;
    lo = {po.x / s.x, po.y / s.y, po.z / s.z};
    ld = {pd.x / s.x, pd.y / s.y, pd.z / s.z};
    return true;
}

Vector3 NormalToParent(const Transform& t, const Vector3& n) {
    const Vector3& s = t.localScale();
    // Normals divide by the scale where points multiply, which keeps them perpendicular to a
    // stretched face. The scale must have no zero component; the box ray cast gets here only after
    // RayToLocal has checked that.
    return t.localRotation() * Vector3(n.x / s.x, n.y / s.y, n.z / s.z);
}

}  // namespace physics_detail

Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

ColliderGroup* Collider::group() const { return ColliderGroup::FromId(groupId_); }

Collider::~Collider() {
    // Normally left in OnDestroy; a collider deleted some other way must not stay listed.
    if (ColliderGroup* g = group()) g->world().OnColliderDestroyed(*this);
}

void Collider::OnEnable() { Runtime::Current().GetSystem<PhysicsWorld>().OnColliderEnabled(*this); }

void Collider::OnDisable() {
    if (ColliderGroup* g = group()) g->world().OnColliderDisabled(*this);
}

void Collider::OnDestroy() {
    if (ColliderGroup* g = group()) g->world().OnColliderDestroyed(*this);
}

void Collider::ShapeChanged() {
    if (ColliderGroup* g = group()) g->world().OnColliderShapeChanged(*this);
}

void Collider::OnTransformChanged() {
    if (ColliderGroup* g = group()) g->world().OnColliderMoved(*this);
}

Bounds Collider::bounds() const {
    Vector3 lo, hi;
    ParentSpaceBounds(lo, hi);
    // Written as a negation so that NaN bounds count as empty too.
    if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) return Bounds();
    const Transform* p = transform().parent();
    if (!p) return Bounds::FromMinMax(lo, hi);
    Matrix4x4 m = p->localToWorldMatrix();
    Vector3 c = m.MultiplyPoint3x4((lo + hi) * 0.5f), e = (hi - lo) * 0.5f, we;
    for (int row = 0; row < 3; ++row)
        we[row] = std::fabs(m(row, 0)) * e.x + std::fabs(m(row, 1)) * e.y + std::fabs(m(row, 2)) * e.z;
    // Bounds takes the full size here, while we holds half extents.
    return Bounds(c, we * 2.0f);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    if (ray.direction.sqrMagnitude() == 0.0f) return false;
    const Transform* p = transform().parent();
    Matrix4x4 toLocal = p ? p->worldToLocalMatrix() : Matrix4x4::identity();
    // The direction keeps its transformed length, so the t found in parent space is also the t
    // along the world ray. The hit distance therefore counts in lengths of ray.direction.
    Vector3 o = toLocal.MultiplyPoint3x4(ray.origin), d = toLocal.MultiplyVector(ray.direction);
    float t;
    Vector3 n;
    if (!RaycastInParentSpace(o, d, maxDistance, t, n)) return false;
    const auto& m = toLocal.m;
    // Multiplies by the transpose of the world-to-local matrix, which keeps the normal
    // perpendicular to the surface under uneven parent scale.
    Vector3 wn{m[0] * n.x + m[1] * n.y + m[2] * n.z, m[4] * n.x + m[5] * n.y + m[6] * n.z,
               m[8] * n.x + m[9] * n.y + m[10] * n.z};
    hit.distance = t;
    hit.point = ray.GetPoint(t);
    hit.normal = wn.normalized();
    hit.collider = const_cast<Collider*>(this);
    return true;
}

// ---- box ----

namespace {

const Vector3 kUnitCentre{0, 0, 0};
const Vector3 kUnitSize{1, 1, 1};

struct BoxShape {
    Vector3 center;
    Vector3 size;
};

// The shapes of the boxes that do not keep the default, by box. Never torn down: boxes that
// outlive static destruction can still leave it.
std::unordered_map<const BoxCollider*, BoxShape>& Shapes() {
    static auto* shapes = new std::unordered_map<const BoxCollider*, BoxShape>();
    return *shapes;
}

}  // namespace

static_assert(sizeof(BoxCollider) <= sizeof(Component) + 16, "one per voxel: keep it small");
// Rounds the component's size up to a multiple of eight before adding the word: a component of 52
// bytes would allow 56 + 8 = 64.
static_assert(sizeof(BoxCollider) <= (sizeof(Component) + 7) / 8 * 8 + 8, "a unit box adds one word to its component");

BoxCollider::~BoxCollider() {
    // Otherwise the entry would stay under a dead address and StoredShapeCount would go on
    // counting it.
    if (shapeStored_) Shapes().erase(this);
}

// The lookup is dereferenced unchecked, which relies on shapeStored_ being true only while the
// store has an entry for this box.
Vector3 BoxCollider::center() const { return shapeStored_ ? Shapes().find(this)->second.center : kUnitCentre; }
Vector3 BoxCollider::size() const { return shapeStored_ ? Shapes().find(this)->second.size : kUnitSize; }

size_t BoxCollider::StoredShapeCount() { return Shapes().size(); }

// Keeps the flag and the store in step. SetSize to (2,1,1) on a default box adds an entry; setting
// it back to (1,1,1) removes it, provided the centre is still the origin.
void BoxCollider::SetShape(const Vector3& c, const Vector3& s) {
    if (c == kUnitCentre && s == kUnitSize) {
        if (shapeStored_) Shapes().erase(this);
        shapeStored_ = false;
    } else if (shapeStored_) {
        Shapes().find(this)->second = {c, s};
    } else {
        Shapes().insert_or_assign(this, BoxShape{c, s});
        shapeStored_ = true;
    }
    // Comes last, so that whoever reacts to the change reads the new shape.
    ShapeChanged();
}

void BoxCollider::SetCenter(const Vector3& c) { SetShape(c, size()); }
void BoxCollider::SetSize(const Vector3& s) { SetShape(center(), s); }

bool BoxCollider::ParentSpaceBounds(Vector3& lo, Vector3& hi) const {
    const Vector3& s = transform().localScale();
    if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) {
        // A flattened box counts as empty: inverted infinite bounds here, and no hit in
        // RaycastInParentSpace, where RayToLocal refuses the same scales.
        lo = Vector3(INFINITY, INFINITY, INFINITY);
        hi = -lo;
        return false;
    }
    // Default boxes skip the hash lookup.
    if (!shapeStored_) return physics_detail::LocalBoxToParent(transform(), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, lo, hi);
    const BoxShape& shape = Shapes().find(this)->second;
    const Vector3 e{std::fabs(shape.size.x) * 0.5f, std::fabs(shape.size.y) * 0.5f, std::fabs(shape.size.z) * 0.5f};
    return physics_detail::LocalBoxToParent(transform(), shape.center - e, shape.center + e, lo, hi);
}

bool BoxCollider::RaycastInParentSpace(const Vector3& origin, const Vector3& direction, float maxT, float& t,
                                       Vector3& normal) const {
    Vector3 o, d;
    if (!physics_detail::RayToLocal(transform(), origin, direction, o, d)) return false;
    const Vector3 size = this->size();
    const Vector3 centre = center();
    Vector3 e{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    int axis;
    if (!physics_detail::RayBoxEntry(o, d, centre - e, centre + e, maxT, t, axis)) return false;
    Vector3 n{};
    // The face entered looks against the ray. d[axis] cannot be zero, because RayBoxEntry never
    // picks an axis it skipped as parallel.
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    normal = physics_detail::NormalToParent(transform(), n);
    return true;
}

// ---- sphere ----

namespace {
float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
}  // namespace

bool SphereCollider::ParentSpaceBounds(Vector3& lo, Vector3& hi) const {
    const Transform& t = transform();
    Vector3 c = t.localMatrix().MultiplyPoint3x4(center_);
    // The shape stays a sphere under uneven local scale: radius 0.5 with scale (1,3,2) gives 1.5.
    // The ray cast must use the same radius, or hits could fall outside these bounds.
    float r = std::fabs(radius_) * MaxAbs(t.localScale());
    lo = c - Vector3(r, r, r);
    hi = c + Vector3(r, r, r);
    return false;
}

bool SphereCollider::RaycastInParentSpace(const Vector3& o, const Vector3& d, float maxT, float& t,
                                          Vector3& normal) const {
    const Transform& tr = transform();
    Vector3 c = tr.localMatrix().MultiplyPoint3x4(center_);
    float r = std::fabs(radius_) * MaxAbs(tr.localScale());
    Vector3 oc = o - c;
    float a = Vector3::Dot(d, d);
    float b = Vector3::Dot(oc, d);
    float cc = Vector3::Dot(oc, oc) - r * r;
    if (a == 0.0f || cc < 0.0f) return false;  // no direction, or starts inside
    // Quadratic with the halved middle term. From (-3,0,0) along +x at a unit sphere on the
    // origin, a = 1, b = -3 and cc = 8, so disc is 1 and the entry is at t = 2.
    float disc = b * b - a * cc;
    if (disc < 0.0f) return false;
    float th = (-b - std::sqrt(disc)) / a;
    if (!(th >= 0.0f) || th > maxT) return false;
    t = th;
    // Points from the centre to the hit and is as long as the radius; Collider::Raycast normalizes
    // it later.
    normal = o + d * th - c;
    return true;
}

}  // namespace engine
