/*
 * Implements the tween and sequence handles and the plugins that move values. A factory pairs an
 * accessor, which reads and writes one value, with a plugin and passes it to the current runtime's
 * TweenManager, which returns a handle. Capture records where the value starts, and Apply turns
 * progress into a new value. Handles own nothing: they look their core up again on each call, so
 * setters on a dead tween do nothing and queries give false or 0. Delay, loops and sequence
 * contents have to be settled before playing starts.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/tween/tween_core.h"
#include "engine/tween/tween_manager.h"

namespace engine {

using detail::CoreKind;
using detail::TweenCore;
using detail::TweenPlugin;

namespace {

// ---- value arithmetic ----
// Blends as a·(1 − e) + b·e so that e = 0 and e = 1 give a and b exactly.
inline float Blend(float a, float b, float e) { return a * (1.0f - e) + b * e; }
inline Vector2 Blend(Vector2 a, Vector2 b, float e) { return {Blend(a.x, b.x, e), Blend(a.y, b.y, e)}; }
inline Vector3 Blend(const Vector3& a, const Vector3& b, float e) {
    return {Blend(a.x, b.x, e), Blend(a.y, b.y, e), Blend(a.z, b.z, e)};
}
inline Color Blend(const Color& a, const Color& b, float e) {
    return {Blend(a.r, b.r, e), Blend(a.g, b.g, e), Blend(a.b, b.b, e), Blend(a.a, b.a, e)};
}
// Rotations follow the arc between the two instead of blending components. Progress at or below 0
// holds the start. The 1e-7 window is smaller than one float step above 1, so it matches exactly
// 1, and an overshoot such as 1.1 goes on to the unclamped slerp.
inline Quaternion Blend(const Quaternion& a, const Quaternion& b, float e) {
    if (e <= 0.0f) return a;
    if (e >= 1.0f && e - 1.0f < 1e-7f) return b;
    return Quaternion::SlerpUnclamped(a, b, e);
}

inline float Offset(float a, float b) { return a + b; }
inline Vector2 Offset(Vector2 a, Vector2 b) { return a + b; }
inline Vector3 Offset(const Vector3& a, const Vector3& b) { return a + b; }
inline Color Offset(const Color& a, const Color& b) { return a + b; }
// For rotations the relative end is a product, not a sum, and the order matters: the start stands
// on the left, as in the punch and shake rotations.
inline Quaternion Offset(const Quaternion& a, const Quaternion& b) { return a * b; }

// ---- accessors: where a tween reads and writes its value ----

template <typename T>
struct FnAccess {
    std::function<T()> get;
    std::function<void(T)> set;
    // A missing getter reads as a default value and a missing setter drops the write, so empty
    // functions are tolerated.
    T Get() const { return get ? get() : T{}; }
    void Set(const T& v) const { if (set) set(v); }
};

struct AlphaAccess {
    std::function<Color()> get;
    std::function<void(Color)> set;
    float Get() const { return get ? get().a : 0.0f; }
    void Set(float a) const {
        if (!get || !set) return;
        // The colour is read afresh for each write, so red, green and blue changes made elsewhere
        // during the fade survive.
        Color c = get();
        c.a = a;
        set(c);
    }
};

struct PositionAccess {
    // A plain pointer, neither owned nor checked here, as in the accessors below. The transform
    // must be alive whenever Get or Set runs.
    Transform* t;
    Vector3 Get() const { return t->position(); }
    void Set(const Vector3& v) const { t->SetPosition(v); }
};
struct LocalPositionAccess {
    Transform* t;
    Vector3 Get() const { return t->localPosition(); }
    void Set(const Vector3& v) const { t->SetLocalPosition(v); }
};
struct ScaleAccess {
    Transform* t;
    Vector3 Get() const { return t->localScale(); }
    void Set(const Vector3& v) const { t->SetLocalScale(v); }
};
struct RotationAccess {
    Transform* t;
    Quaternion Get() const { return t->rotation(); }
    void Set(const Quaternion& q) const { t->SetRotation(q); }
};
struct LocalRotationAccess {
    Transform* t;
    Quaternion Get() const { return t->localRotation(); }
    void Set(const Quaternion& q) const { t->SetLocalRotation(q); }
};
struct EulerAccess {
    // Works on the three angles as ordinary numbers, so a blend can pass through 360 degrees and
    // beyond, which a quaternion cannot express.
    Transform* t;
    Vector3 Get() const { return t->eulerAngles(); }
    void Set(const Vector3& e) const { t->SetEulerAngles(e); }
};
struct LocalEulerAccess {
    Transform* t;
    Vector3 Get() const { return t->localEulerAngles(); }
    void Set(const Vector3& e) const { t->SetLocalEulerAngles(e); }
};
// One axis of a vector value.
template <typename Base>
struct AxisAccess {
    Base base;
    int axis;
    float Get() const { return base.Get()[axis]; }
    void Set(float v) const {
        // Reads the whole vector before changing one component, so tweens on different axes of the
        // same transform, such as MoveX with MoveY, can run together without undoing each other.
        Vector3 p = base.Get();
        p[axis] = v;
        base.Set(p);
    }
};

// ---- plugins ----

template <typename T, typename Access>
class ValuePlugin final : public TweenPlugin {
public:
    ValuePlugin(Access access, T end) : access_(std::move(access)), end_(end) {}
    // Takes the current value as the start, so it reflects the moment of capture rather than of
    // creation. With relative set, a start of 3 and an end of 5 become 3 to 8. After MakeFrom both
    // ends are already fixed and neither the value nor the relative flag is looked at again.
    void Capture(bool relative) override {
        if (fromSet_) return;
        start_ = access_.Get();
        if (relative) end_ = Offset(start_, end_);
    }
    void Apply(float e) override { access_.Set(Blend(start_, end_, e)); }
    // Swaps the roles of the given and the current value and writes the new start at once. An
    // object at 10 with a given value of 2 jumps to 2 now and later travels back to 10, without
    // showing its old position in between.
    bool MakeFrom() override {
        T current = access_.Get();
        start_ = end_;
        end_ = current;
        fromSet_ = true;
        access_.Set(start_);
        return true;
    }

private:
    Access access_;
    T start_{}, end_;
    bool fromSet_ = false;
};

// A fixed pair of floats handed to a function.
class ValueCallPlugin final : public TweenPlugin {
public:
    ValueCallPlugin(float from, float to, std::function<void(float)> fn) : from_(from), to_(to), fn_(std::move(fn)) {}
    void Capture(bool) override {}
    void Apply(float e) override { if (fn_) fn_(Blend(from_, to_, e)); }
    // Only swaps the two numbers; unlike ValuePlugin's version it does not call the function,
    // which first hears a value from Apply.
    bool MakeFrom() override { std::swap(from_, to_); return true; }

private:
    float from_, to_;
    std::function<void(float)> fn_;
};

// The swing of a punch at normalised time u: `vibrato` swings out, each followed by one back past
// the start scaled by the elasticity, their size falling linearly to nothing at the end. The first
// swing reaches the full punch; the value is exactly 0 at u = 0 and u = 1.
float PunchSwing(float u, int vibrato, float elasticity) {
    // With vibrato 2 and elasticity 0.5 there are 4 half swings. At u = 0.125, x is 0.5 in half 0
    // and the result is 1. At u = 0.375, x is 1.5 in half 1: the sine is -1, elasticity makes it
    // -0.5, and the fade of 0.75 leaves -0.375.
    if (u <= 0.0f || u >= 1.0f) return 0.0f;
    const int halves = 2 * std::max(1, vibrato);
    const float x = u * float(halves);
    // Rounding could lift x to the number of halves when u is just below 1; the limit keeps k on
    // the last swing.
    const int k = std::min(halves - 1, int(x));
    float s = std::sin(Mathf::PI * x);
    if (k % 2 == 1) s *= elasticity;
    return s * (1.0f - float(k) / float(halves));
}

template <typename Access>
class PunchPlugin final : public TweenPlugin {
public:
    PunchPlugin(Access access, Vector3 punch, int vibrato, float elasticity)
        : access_(access), punch_(punch), vibrato_(vibrato), elasticity_(Mathf::Clamp01(elasticity)) {}
    void Capture(bool) override { base_ = access_.Get(); }
    void Apply(float u) override {
        float s = PunchSwing(u, vibrato_, elasticity_);
        // Each write starts from the captured base, so errors do not build up from frame to frame.
        // A swing of 0 writes the base itself, which returns the value exactly to where it began.
        access_.Set(s == 0.0f ? base_ : base_ + punch_ * s);
    }

private:
    Access access_;
    Vector3 punch_, base_;
    int vibrato_;
    float elasticity_;
};

class PunchRotationPlugin final : public TweenPlugin {
public:
    PunchRotationPlugin(Transform* t, Vector3 punch, int vibrato, float elasticity)
        : t_(t), punch_(punch), vibrato_(vibrato), elasticity_(Mathf::Clamp01(elasticity)) {}
    void Capture(bool) override { base_ = t_->localRotation(); }
    void Apply(float u) override {
        float s = PunchSwing(u, vibrato_, elasticity_);
        t_->SetLocalRotation(s == 0.0f ? base_ : base_ * Quaternion::Euler(punch_ * s));
    }

private:
    Transform* t_;
    Vector3 punch_;
    Quaternion base_;
    int vibrato_;
    float elasticity_;
};

Vector3 RandomUnit(std::minstd_rand& rng) {
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    // Picks points in a cube and keeps those inside the unit ball, which makes all directions
    // equally likely; normalising every cube point would favour the corners. Very short vectors
    // are refused because dividing by their length is imprecise. About half the picks pass, so 16
    // tries rarely run out, and the fixed direction bounds the loop.
    for (int i = 0; i < 16; ++i) {
        Vector3 v{d(rng), d(rng), d(rng)};
        float m = v.sqrMagnitude();
        if (m > 1e-4f && m <= 1.0f) return v / std::sqrt(m);
    }
    return Vector3::right();
}

// Offsets of a shake: keyframes at equal steps, each jolt roughly opposite the previous one and
// turned by up to `randomness` degrees, scaled per axis by the strength; 0 at both ends.
class ShakeOffsets {
public:
    void Build(std::minstd_rand& rng, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
        // Vibrato counts jolts per second here: 10 over 0.5 s gives 5 steps and 6 keys, with the
        // first and last left at zero. The minimum of 2 steps guarantees at least one jolt however
        // short the duration.
        int n = std::max(2, int(std::lround(double(std::max(1, vibrato)) * double(duration))));
        keys_.assign(size_t(n) + 1, Vector3{});
        std::uniform_real_distribution<float> angle(-randomness, randomness);
        Vector3 dir = RandomUnit(rng);
        for (int i = 1; i < n; ++i) {
            // The first jolt has full strength and later ones fall evenly: with 5 steps the four
            // jolts are scaled by 1, 0.75, 0.5 and 0.25.
            float fade = fadeOut ? 1.0f - float(i - 1) / float(n - 1) : 1.0f;
            keys_[size_t(i)] = Vector3::Scale(dir, strength) * fade;
            // Reversing the direction before turning it makes the object shake to and fro across
            // its base instead of drifting to one side.
            dir = Quaternion::AngleAxis(angle(rng), RandomUnit(rng)) * -dir;
        }
    }
    // Blends linearly between the two nearest keys: with 6 keys, u = 0.5 gives x = 2.5, halfway
    // from key 2 to key 3. Before Build has run there are no keys and the offset is zero.
    Vector3 At(float u) const {
        if (keys_.size() < 2 || u <= 0.0f || u >= 1.0f) return {};
        float x = u * float(keys_.size() - 1);
        size_t i = std::min(keys_.size() - 2, size_t(x));
        return Blend(keys_[i], keys_[i + 1], x - float(i));
    }

private:
    std::vector<Vector3> keys_;
};

enum class ShakeKind { Position, Scale, Rotation };

class ShakePlugin final : public TweenPlugin {
public:
    ShakePlugin(Transform* t, ShakeKind kind, std::minstd_rand* rng, float duration, Vector3 strength, int vibrato,
                float randomness, bool fadeOut)
        : t_(t), kind_(kind), rng_(rng), duration_(duration), strength_(strength), vibrato_(vibrato),
          randomness_(randomness), fadeOut_(fadeOut) {}
    // The jolts are drawn here, not at creation, so the shared random sequence is used up in the
    // order in which tweens are captured. A test that expects repeatable shakes depends on that
    // order as well as on the seed.
    void Capture(bool) override {
        // Doubles as the base scale for scale shakes, despite its name.
        basePos_ = kind_ == ShakeKind::Scale ? t_->localScale() : t_->localPosition();
        baseRot_ = t_->localRotation();
        offsets_.Build(*rng_, duration_, strength_, vibrato_, randomness_, fadeOut_);
    }
    void Apply(float u) override {
        Vector3 o = offsets_.At(u);
        bool atBase = o == Vector3{};
        switch (kind_) {
            case ShakeKind::Position: t_->SetLocalPosition(atBase ? basePos_ : basePos_ + o); break;
            case ShakeKind::Scale: t_->SetLocalScale(atBase ? basePos_ : basePos_ + o); break;
            case ShakeKind::Rotation: t_->SetLocalRotation(atBase ? baseRot_ : baseRot_ * Quaternion::Euler(o)); break;
        }
    }

private:
    Transform* t_;
    ShakeKind kind_;
    std::minstd_rand* rng_;  // the manager's; it outlives its tweens
    float duration_;
    Vector3 strength_;
    int vibrato_;
    float randomness_;
    bool fadeOut_;
    Vector3 basePos_;
    Quaternion baseRot_;
    ShakeOffsets offsets_;
};

template <typename Access>
class PathPlugin final : public TweenPlugin {
public:
    PathPlugin(Access access, std::vector<Vector3> waypoints, PathType type, bool constantSpeed)
        : access_(std::move(access)), waypoints_(std::move(waypoints)), type_(type), constantSpeed_(constantSpeed) {}
    // Puts the current value in front of the waypoints, so one waypoint already makes a segment
    // and none leaves a path that stays put. Relative waypoints are each measured from the start,
    // not from one another: from x = 1, offsets 2 and 3 give 1, 3, 4. The stored waypoints stay
    // unchanged, so another capture begins from the same input.
    void Capture(bool relative) override {
        std::vector<Vector3> points;
        points.reserve(waypoints_.size() + 1);
        Vector3 start = access_.Get();
        points.push_back(start);
        for (const Vector3& w : waypoints_) points.push_back(relative ? start + w : w);
        path_ = Path(std::move(points), type_, constantSpeed_);
    }
    // Path holds its end points outside 0 to 1, so an overshooting ease waits at the end of a path
    // instead of running past it.
    void Apply(float e) override { access_.Set(path_.Evaluate(e)); }

private:
    Access access_;
    std::vector<Vector3> waypoints_;
    PathType type_;
    bool constantSpeed_;
    Path path_;
};

// ---- helpers ----

// The current runtime's manager, remembered between calls (a system lookup hashes the type).
// A manager forgets itself here when it is destroyed, so a new runtime at the same address
// never sees a stale one.
struct ManagerCache {
    const Runtime* runtime = nullptr;
    TweenManager* manager = nullptr;
};
ManagerCache g_cache;

// Returns null when there is no runtime or no manager in it, so queries and kill calls can answer
// without needing one. A failed search is not remembered, and a manager added later is therefore
// found.
TweenManager* FindManager() {
    if (!Runtime::HasCurrent()) return nullptr;
    Runtime& rt = Runtime::Current();
    if (g_cache.runtime == &rt && g_cache.manager) return g_cache.manager;
    TweenManager* m = rt.FindSystem<TweenManager>();
    if (m) g_cache = {&rt, m};
    return m;
}

// The variant for code that makes tweens: when the search finds nothing it asks the runtime
// through GetSystem and caches the result for the next call.
TweenManager& Manager() {
    if (TweenManager* m = FindManager()) return *m;
    Runtime& rt = Runtime::Current();
    TweenManager& m = rt.GetSystem<TweenManager>();
    g_cache = {&rt, &m};
    return m;
}

}  // namespace

struct detail::TweenAccess {
    static Tween Create(TweenManager& m, std::unique_ptr<TweenPlugin> plugin, float duration, const Object* target,
                        Ease ease) {
        return m.Create(std::move(plugin), duration, target, ease);
    }
};

namespace {

Tween Create(std::unique_ptr<TweenPlugin> plugin, float duration, const Object* target, Ease ease) {
    return detail::TweenAccess::Create(Manager(), std::move(plugin), duration, target, ease);
}

// Tweens on a transform are filed under its game object. The Transform overloads of KillTweensOf
// and IsTweening do the same conversion, and must keep doing so to match.
const Object* TargetOf(Transform& t) { return &t.gameObject(); }

template <typename T, typename Access>
Tween MakeValue(Access access, T end, float duration, const Object* target) {
    // The default ease is read when the tween is made, so changing it afterwards affects new
    // tweens only.
    TweenManager& m = Manager();
    return Create(std::make_unique<ValuePlugin<T, Access>>(std::move(access), end), duration, target, m.defaultEase);
}

}  // namespace

// ---- handle ----

void ForgetManager(const TweenManager* m) {
    // Compares first, so the end of one manager does not drop the cache entry of another that has
    // since taken its place.
    if (g_cache.manager == m) g_cache = {};
}

// Compares serial numbers rather than addresses, so a handle kept from an earlier runtime is not
// mistaken for one of the current manager's, even if its slot number is in use there.
TweenManager* Tween::Owner() const {
    TweenManager* m = FindManager();
    return m && m->serial_ == owner_ ? m : nullptr;
}

// The gate for handle access: it gives null for a foreign or expired handle. Use the pointer
// straight away and do not store it, as the tween may be gone by the next call.
TweenCore* Tween::Live() const {
    TweenManager* m = Owner();
    return m ? m->Resolve(*this) : nullptr;
}

bool Tween::IsActive() const { return Live() != nullptr; }

// Means alive and not paused, so it is also true for a tween that has not started yet.
bool Tween::IsPlaying() const {
    TweenCore* c = Live();
    return c && !c->paused;
}

bool Tween::IsStarted() const {
    TweenCore* c = Live();
    return c && c->started;
}

float Tween::Duration(bool includeLoops) const {
    TweenCore* c = Live();
    if (!c) return 0.0f;
    return float(includeLoops ? c->FullDuration() : c->duration);
}

float Tween::Elapsed(bool includeLoops) const {
    TweenCore* c = Live();
    if (!c) return 0.0f;
    // Also keeps a zero duration away from fmod, which would return NaN. With a duration of 2 and
    // 5 s elapsed, the time within the loop is 1; an exact multiple reads as 0.
    if (includeLoops || c->duration <= 0) return float(c->elapsed);
    return float(std::fmod(c->elapsed, c->duration));
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenCore* c = Live()) c->ease = ease;
    return *this;
}

Tween& Tween::SetEase(Ease ease, float overshoot) {
    if (TweenCore* c = Live()) {
        c->ease = ease;
        c->overshoot = overshoot;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    TweenCore* c = Live();
    if (!c) return *this;
    if (c->nested || c->started) {
        Log::Warning("Tween: SetDelay on a tween that is playing or inside a sequence is ignored");
        return *this;
    }
    // Negative, infinite and NaN delays become 0. The change goes through the manager by slot
    // instead of being written to the core here, unlike the plain settings.
    Owner()->SetDelay(slot_, std::isfinite(seconds) ? std::max(0.0, double(seconds)) : 0.0);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    TweenCore* c = Live();
    if (!c) return *this;
    if (c->nested || c->started) {
        Log::Warning("Tween: SetLoops on a tween that is playing or inside a sequence is ignored");
        return *this;
    }
    // Any negative count is stored as -1, and 0 is raised to 1, so a stored count is either -1 or
    // at least 1.
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = uint8_t(type);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (TweenCore* c = Live()) c->unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (TweenCore* c = Live()) {
        c->target = target;
        c->hasTarget = target != nullptr;
        // The instance id is kept beside the pointer because an address can be reused by a later
        // object. A null target clears all three fields together.
        c->targetId = target ? target->instanceId() : 0;
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (TweenCore* c = Live()) c->relative = relative;
    return *this;
}

Tween& Tween::From() {
    TweenCore* c = Live();
    // Works once and only before the start: a second call would swap the ends back. The value may
    // be written immediately, so call it after the end value is known to be right.
    if (!c || c->started || c->fromApplied) return *this;
    // Sequences and tweens without a plugin, such as a delayed call, are left as they are.
    if (c->kind == CoreKind::Tweener && c->plugin && c->plugin->MakeFrom()) c->fromApplied = true;
    return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
    // Assignment replaces the previous function, so each event has one callback at a time; the
    // setters below behave alike.
    if (TweenCore* c = Live()) c->Callbacks().onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
    if (TweenCore* c = Live()) c->Callbacks().onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (TweenCore* c = Live()) c->Callbacks().onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (TweenCore* c = Live()) c->Callbacks().onComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
    if (TweenCore* c = Live()) c->Callbacks().onKill = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    TweenCore* c = Live();
    if (!c) return;
    // An item's timing belongs to its sequence, so killing it alone is refused with a warning.
    // Pause, Play and TogglePause ignore such an item silently.
    if (c->nested) {
        Log::Warning("Tween: a tween inside a sequence is controlled by its sequence");
        return;
    }
    Owner()->KillCore(slot_, complete);
}

void Tween::Pause() {
    TweenCore* c = Live();
    if (c && !c->nested) Owner()->PauseCore(slot_);
}

void Tween::Play() {
    TweenCore* c = Live();
    if (c && !c->nested) c->paused = false;
}

void Tween::TogglePause() {
    TweenCore* c = Live();
    if (!c || c->nested) return;
    if (c->paused) c->paused = false;
    else Owner()->PauseCore(slot_);
}

// ---- transform factories ----

Tween Tween::Move(Transform& t, const Vector3& to, float duration) {
    return MakeValue<Vector3>(PositionAccess{&t}, to, duration, TargetOf(t));
}
Tween Tween::MoveX(Transform& t, float to, float duration) {
    // The number after the accessor is the component index: 0 for x, 1 for y, 2 for z.
    return MakeValue<float>(AxisAccess<PositionAccess>{{&t}, 0}, to, duration, TargetOf(t));
}
Tween Tween::MoveY(Transform& t, float to, float duration) {
    return MakeValue<float>(AxisAccess<PositionAccess>{{&t}, 1}, to, duration, TargetOf(t));
}
Tween Tween::MoveZ(Transform& t, float to, float duration) {
    return MakeValue<float>(AxisAccess<PositionAccess>{{&t}, 2}, to, duration, TargetOf(t));
}
Tween Tween::LocalMove(Transform& t, const Vector3& to, float duration) {
    return MakeValue<Vector3>(LocalPositionAccess{&t}, to, duration, TargetOf(t));
}
Tween Tween::LocalMoveX(Transform& t, float to, float duration) {
    return MakeValue<float>(AxisAccess<LocalPositionAccess>{{&t}, 0}, to, duration, TargetOf(t));
}
Tween Tween::LocalMoveY(Transform& t, float to, float duration) {
    return MakeValue<float>(AxisAccess<LocalPositionAccess>{{&t}, 1}, to, duration, TargetOf(t));
}
Tween Tween::LocalMoveZ(Transform& t, float to, float duration) {
    return MakeValue<float>(AxisAccess<LocalPositionAccess>{{&t}, 2}, to, duration, TargetOf(t));
}
Tween Tween::Scale(Transform& t, const Vector3& to, float duration) {
    return MakeValue<Vector3>(ScaleAccess{&t}, to, duration, TargetOf(t));
}
Tween Tween::Scale(Transform& t, float to, float duration) { return Scale(t, Vector3{to, to, to}, duration); }
Tween Tween::ScaleX(Transform& t, float to, float duration) {
    return MakeValue<float>(AxisAccess<ScaleAccess>{{&t}, 0}, to, duration, TargetOf(t));
}
Tween Tween::ScaleY(Transform& t, float to, float duration) {
    return MakeValue<float>(AxisAccess<ScaleAccess>{{&t}, 1}, to, duration, TargetOf(t));
}
Tween Tween::ScaleZ(Transform& t, float to, float duration) {
    return MakeValue<float>(AxisAccess<ScaleAccess>{{&t}, 2}, to, duration, TargetOf(t));
}
Tween Tween::Rotate(Transform& t, const Vector3& eulerTo, float duration, RotateMode mode) {
    // The mode decides what is blended. From zero, a target of 720 degrees about y turns twice
    // when the angles are blended, but as a quaternion it equals the starting orientation, so
    // nothing would visibly turn.
    if (mode == RotateMode::FastBeyond360) return MakeValue<Vector3>(EulerAccess{&t}, eulerTo, duration, TargetOf(t));
    return MakeValue<Quaternion>(RotationAccess{&t}, Quaternion::Euler(eulerTo), duration, TargetOf(t));
}
Tween Tween::LocalRotate(Transform& t, const Vector3& eulerTo, float duration, RotateMode mode) {
    if (mode == RotateMode::FastBeyond360)
        return MakeValue<Vector3>(LocalEulerAccess{&t}, eulerTo, duration, TargetOf(t));
    return MakeValue<Quaternion>(LocalRotationAccess{&t}, Quaternion::Euler(eulerTo), duration, TargetOf(t));
}
Tween Tween::RotateQuaternion(Transform& t, const Quaternion& to, float duration) {
    return MakeValue<Quaternion>(RotationAccess{&t}, to, duration, TargetOf(t));
}
Tween Tween::LocalRotateQuaternion(Transform& t, const Quaternion& to, float duration) {
    return MakeValue<Quaternion>(LocalRotationAccess{&t}, to, duration, TargetOf(t));
}

Tween Tween::PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    // Punches and shakes start with a linear ease because their plugins shape the motion over time
    // themselves; another ease would stretch and squeeze the swings.
    return Create(std::make_unique<PunchPlugin<ScaleAccess>>(ScaleAccess{&t}, punch, vibrato, elasticity),
                            duration, TargetOf(t), Ease::Linear);
}
Tween Tween::PunchPosition(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Create(
        std::make_unique<PunchPlugin<LocalPositionAccess>>(LocalPositionAccess{&t}, punch, vibrato, elasticity),
        duration, TargetOf(t), Ease::Linear);
}
Tween Tween::PunchRotation(Transform& t, const Vector3& punchEuler, float duration, int vibrato, float elasticity) {
    return Create(std::make_unique<PunchRotationPlugin>(&t, punchEuler, vibrato, elasticity), duration,
                            TargetOf(t), Ease::Linear);
}

static Tween MakeShake(Transform& t, ShakeKind kind, float duration, const Vector3& strength, int vibrato,
                       float randomness, bool fadeOut) {
    TweenManager& m = Manager();
    // The duration is passed twice: the plugin uses it to decide how many jolts to prepare, the
    // manager to time the tween.
    return Create(std::make_unique<ShakePlugin>(&t, kind, &m.random(), duration, strength, vibrato, randomness, fadeOut),
                    duration, &t.gameObject(), Ease::Linear);
}
Tween Tween::ShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                           bool fadeOut) {
    return MakeShake(t, ShakeKind::Position, duration, strength, vibrato, randomness, fadeOut);
}
Tween Tween::ShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                        bool fadeOut) {
    return MakeShake(t, ShakeKind::Scale, duration, strength, vibrato, randomness, fadeOut);
}
Tween Tween::ShakeRotation(Transform& t, float duration, const Vector3& strength, int vibrato, float randomness,
                           bool fadeOut) {
    return MakeShake(t, ShakeKind::Rotation, duration, strength, vibrato, randomness, fadeOut);
}

Tween Tween::MovePath(Transform& t, std::vector<Vector3> waypoints, float duration, PathType type, bool constantSpeed) {
    TweenManager& m = Manager();
    return Create(std::make_unique<PathPlugin<PositionAccess>>(PositionAccess{&t}, std::move(waypoints), type,
                                                                 constantSpeed),
                    duration, TargetOf(t), m.defaultEase);
}
Tween Tween::LocalMovePath(Transform& t, std::vector<Vector3> waypoints, float duration, PathType type,
                           bool constantSpeed) {
    TweenManager& m = Manager();
    return Create(std::make_unique<PathPlugin<LocalPositionAccess>>(LocalPositionAccess{&t}, std::move(waypoints),
                                                                      type, constantSpeed),
                    duration, TargetOf(t), m.defaultEase);
}

// ---- generic factories ----

Tween Tween::To(std::function<float()> get, std::function<void(float)> set, float to, float duration) {
    // The generic factories have no object to file the tween under. SetTarget supplies one if it
    // should be found by KillTweensOf or IsTweening.
    return MakeValue<float>(FnAccess<float>{std::move(get), std::move(set)}, to, duration, nullptr);
}
Tween Tween::To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float duration) {
    return MakeValue<Vector2>(FnAccess<Vector2>{std::move(get), std::move(set)}, to, duration, nullptr);
}
Tween Tween::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration) {
    return MakeValue<Vector3>(FnAccess<Vector3>{std::move(get), std::move(set)}, to, duration, nullptr);
}
Tween Tween::To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration) {
    return MakeValue<Color>(FnAccess<Color>{std::move(get), std::move(set)}, to, duration, nullptr);
}
Tween Tween::To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion to, float duration) {
    return MakeValue<Quaternion>(FnAccess<Quaternion>{std::move(get), std::move(set)}, to, duration, nullptr);
}
Tween Tween::ToAlpha(std::function<Color()> get, std::function<void(Color)> set, float alpha, float duration) {
    return MakeValue<float>(AlphaAccess{std::move(get), std::move(set)}, alpha, duration, nullptr);
}
Tween Tween::ToPath(std::function<Vector3()> get, std::function<void(Vector3)> set, std::vector<Vector3> waypoints,
                    float duration, PathType type, bool constantSpeed) {
    TweenManager& m = Manager();
    using Access = FnAccess<Vector3>;
    return Create(std::make_unique<PathPlugin<Access>>(Access{std::move(get), std::move(set)}, std::move(waypoints),
                                                         type, constantSpeed),
                    duration, nullptr, m.defaultEase);
}
Tween Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    TweenManager& m = Manager();
    return Create(std::make_unique<ValueCallPlugin>(from, to, std::move(onValue)), duration, nullptr, m.defaultEase);
}
Tween Tween::DelayedCall(float delay, std::function<void()> callback, bool unscaledTime) {
    // A tween of no length and no plugin: the whole wait is its delay and the callback is its
    // completion. SetDelay's limits apply, so a negative or non-finite delay counts as 0.
    Tween t = Create(nullptr, 0.0f, nullptr, Ease::Linear);
    t.SetDelay(delay).SetUpdate(unscaledTime).OnComplete(std::move(callback));
    return t;
}

Sequence Tween::NewSequence() { return Manager().CreateSequence(); }

// ---- all tweens ----

int Tween::KillTweensOf(const Object* target, bool complete) {
    TweenManager* m = FindManager();
    return m ? m->KillTweensOf(target, complete) : 0;
}
int Tween::KillTweensOf(const Transform& t, bool complete) { return KillTweensOf(&t.gameObject(), complete); }
bool Tween::IsTweening(const Object* target) {
    TweenManager* m = FindManager();
    return m && m->IsTweening(target);
}
bool Tween::IsTweening(const Transform& t) { return IsTweening(&t.gameObject()); }
int Tween::KillAll(bool complete) {
    TweenManager* m = FindManager();
    return m ? m->KillAll(complete) : 0;
}
int Tween::ActiveCount() {
    TweenManager* m = FindManager();
    return m ? m->activeCount() : 0;
}

// ---- sequences ----

Sequence& Sequence::Append(Tween t) {
    TweenManager* m = Owner();
    uint32_t item;
    // The checks run from left to right, and item is only read once CanTake has accepted the
    // tween. The current duration is the insertion time, so after a 1 s item the next begins at 1.
    if (m && Live() && m->CanTake(slot_, t, item)) m->InsertItem(slot_, item, m->Core(slot_).duration);
    return *this;
}

Sequence& Sequence::Prepend(Tween t) {
    TweenManager* m = Owner();
    uint32_t item;
    if (m && Live() && m->CanTake(slot_, t, item)) {
        TweenCore& ic = m->Core(item);
        // Existing items move first, or the new one would be shifted with them. Its own delay
        // counts as well: a 0.5 s delay and a length of 2 s move the rest by 2.5 s.
        m->ShiftItems(slot_, ic.delay + m->ItemLength(ic));
        m->InsertItem(slot_, item, 0.0);
    }
    return *this;
}

Sequence& Sequence::Join(Tween t) {
    TweenManager* m = Owner();
    uint32_t item;
    // Starts alongside the item added last, not at the end: after appending 1 s and then 2 s, a
    // joined tween begins at 1.
    if (m && Live() && m->CanTake(slot_, t, item)) m->InsertItem(slot_, item, m->Core(slot_).lastItemStart);
    return *this;
}

Sequence& Sequence::Insert(float at, Tween t) {
    TweenManager* m = Owner();
    uint32_t item;
    // Places the tween at an absolute time and moves nothing else, so it may overlap existing
    // items.
    if (m && Live() && m->CanTake(slot_, t, item)) m->InsertItem(slot_, item, double(at));
    return *this;
}

namespace {
// The shared check for intervals and callbacks; added tweens go through CanTake instead. A dead
// handle is refused without a message, a started, locked or nested sequence with one.
bool Buildable(TweenCore* c) {
    if (!c) return false;
    if (c->locked || c->started || c->nested) {
        Log::Warning("Tween: a sequence takes no more items once it has started or joined another sequence");
        return false;
    }
    return true;
}
}  // namespace

Sequence& Sequence::AppendInterval(float seconds) {
    // An interval is not an item, just extra length that the next Append starts after. The last
    // item's start is untouched, so Join still pairs with the tween before the gap. Zero, negative
    // and NaN lengths are ignored.
    if (Buildable(Live()) && seconds > 0) Live()->duration += double(seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    // Moves the existing items later, leaving the gap at the front.
    if (Buildable(Live()) && seconds > 0) Owner()->ShiftItems(slot_, double(seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (!Buildable(Live())) return *this;
    TweenManager* m = Owner();
    Tween cb = m->CreateCallback(std::move(fn));
    // Saved before InsertItem and written back after it. With a 1 s tween at 0 and a callback
    // appended at 1, a following Join therefore starts at 0 beside the tween, not at 1.
    double lastStart = m->Core(slot_).lastItemStart;
    m->InsertItem(slot_, cb.slot_, m->Core(slot_).duration);
    m->Core(slot_).lastItemStart = lastStart;  // a callback is not something to Join
    return *this;
}

// Goes in at time 0 without shifting anything, unlike Prepend, so existing items keep their times.
Sequence& Sequence::PrependCallback(std::function<void()> fn) { return InsertCallback(0.0f, std::move(fn)); }

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (!Buildable(Live())) return *this;
    TweenManager* m = Owner();
    Tween cb = m->CreateCallback(std::move(fn));
    double lastStart = m->Core(slot_).lastItemStart;
    m->InsertItem(slot_, cb.slot_, double(at));
    m->Core(slot_).lastItemStart = lastStart;  // a callback is not something to Join
    return *this;
}

}  // namespace engine
