#pragma once
// A simple pooled particle system: bursts and a steady rate of particles thrown out of a shape,
// pulled by gravity, shrinking or fading over their lifetime, drawn as camera-facing quads.
// Particles live in a fixed pool of `maxParticles`, so repeated bursts allocate nothing.
//
// Play, Stop and Clear act on the systems of child objects too (unless told otherwise), so an
// effect made of several systems starts and stops as one; a child is found by name as any
// object is: transform().Find("Glow")->gameObject().GetComponent<ParticleSystem>().
//
// Simulated in Update; drawn by submitting billboards to the renderer in LateUpdate, on the
// object's layer (cameras whose culling mask includes it show them).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/render/draw_list_3d.h"

namespace engine {

class Texture;

// A value picked uniformly between two bounds (equal bounds: a constant).
struct MinMax {
    float min = 0, max = 0;
    constexpr MinMax() = default;
    constexpr MinMax(float v) : min(v), max(v) {}
    constexpr MinMax(float lo, float hi) : min(lo), max(hi) {}
};

enum class ParticleShape : uint8_t {
    Point,       // from the centre in any direction
    Sphere,      // from inside a ball of `shapeRadius`, outwards
    Hemisphere,  // as Sphere, the half towards local +z
    Cone,        // from a disc of `shapeRadius` facing +z, within `coneAngle` of +z
    Circle,      // from a ring of `shapeRadius` in the local xy plane, outwards in that plane
};

enum class SimulationSpace : uint8_t {
    Local,  // particles move with the object
    World,  // particles stay where they were emitted
};

class ParticleSystem : public Component {
public:
    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        Color color;
        float size;        // world size at emission
        float rotation;    // degrees
        float rotationSpeed;
        float age, lifetime;
    };

    // Main settings.
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;  // plays each time the object becomes active
    float startDelay = 0.0f;
    MinMax startLifetime{1.0f};
    MinMax startSpeed{2.0f};
    MinMax startSize{0.2f};
    MinMax startRotation{0.0f};
    MinMax rotationSpeed{0.0f};  // degrees per second
    Color startColor = Color::white();
    Vector3 gravity{0, 0, 0};    // world units per second², in world space
    SimulationSpace simulationSpace = SimulationSpace::Local;
    bool useUnscaledTime = false;
    int maxParticles = 100;
    uint32_t randomSeed = 0;     // 0: a different seed for every system

    // Emission: `burstCount` particles when each cycle begins, plus `rateOverTime` per second.
    int burstCount = 10;
    float rateOverTime = 0.0f;

    // Shape.
    ParticleShape shape = ParticleShape::Sphere;
    float shapeRadius = 0.0f;
    float coneAngle = 25.0f;

    // Over the lifetime: size and alpha at the end, as factors of the start values.
    float endSize = 1.0f;
    float endAlpha = 1.0f;

    // Look.
    const Texture* texture = nullptr;  // null: plain quads
    Rect uvRect{0, 0, 1, 1};
    BlendMode2D blend = BlendMode2D::Alpha;

    // Starts a new cycle (a playing system goes on as it is; a stopped one starts again).
    void Play(bool withChildren = true);
    // Stops emitting; particles already out live on unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    // Removes every particle now.
    void Clear(bool withChildren = true);
    // Emits `count` particles at once (within the pool).
    void Emit(int count);
    // Advances the system as a frame of `seconds` would.
    void Simulate(float seconds);

    // Played and not stopped: still emitting, or a non-looping system whose last particles live.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return float(time_); }
    // The pool's size (it grows only when maxParticles does).
    int particleCapacity() const { return int(particles_.capacity()); }
    std::span<const Particle> particles() const { return particles_; }

    // The particles as world-space quads, appended to `out`.
    void CollectQuads(std::vector<Billboard>& out) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

private:
    template <typename F>
    void ForEachQuad(F&& fn) const;
    void PlaySelf();
    void StopSelf(bool clear);
    void EnsurePool();
    float Pick(const MinMax& m);
    void EmitOne();

    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    double time_ = 0;
    double delayLeft_ = 0;
    double rateCarry_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool burstDue_ = false;
};

template <typename F>
void ParticleSystem::ForEachQuad(F&& fn) const {
    if (particles_.empty()) return;
    const Transform& t = transform();
    const bool local = simulationSpace == SimulationSpace::Local;
    const Matrix4x4 toWorld = local ? t.localToWorldMatrix() : Matrix4x4::identity();
    const Vector3 ls = t.lossyScale();
    const float scale = local ? std::max({std::fabs(ls.x), std::fabs(ls.y), std::fabs(ls.z)}) : 1.0f;
    const int layer = gameObject().layer();
    for (const Particle& p : particles_) {
        const float life = p.age / p.lifetime;
        Billboard b;
        b.position = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        const float size = p.size * scale * Mathf::LerpUnclamped(1.0f, endSize, life);
        b.size = {size, size};
        b.rotation = p.rotation;
        Color c = p.color;
        c.a *= Mathf::LerpUnclamped(1.0f, endAlpha, life);
        b.color = Color32::From(c);
        b.uvRect = uvRect;
        b.texture = texture;
        b.layer = layer;
        b.blend = blend;
        fn(b);
    }
}

}  // namespace engine
