/*
 * Emits, moves and retires particles, and hands them out as quads. PlaySelf and StopSelf only set
 * the state that Simulate acts on: Update calls Simulate, which first ages the live particles,
 * then walks the emission cycle and creates new ones through Emit and EmitOne. LateUpdate then
 * submits what is left in particles_, so a particle made in that step is drawn at age 0. Particles
 * go on ageing after a stop, until they expire or are cleared.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/graphics.h"

namespace engine {
namespace {

uint32_t g_seedCounter = 0x9e3779b9u;

// Quads take a single scale, so the largest axis decides: a scale of (1, -3, 2) gives 3.
float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

template <typename F>
void ForSelfAndChildren(ParticleSystem& self, bool withChildren, F&& fn) {
    if (!withChildren) {
        fn(self);
        return;
    }
    // Every system in the hierarchy, this one first; inactive ones too, as they start when shown.
    for (ParticleSystem* ps : self.gameObject().GetComponentsInChildren<ParticleSystem>(true)) fn(*ps);
}

}  // namespace

// ---- control ----

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(*this, withChildren, [](ParticleSystem& ps) { ps.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSelfAndChildren(*this, withChildren, [clear](ParticleSystem& ps) { ps.StopSelf(clear); });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(*this, withChildren, [](ParticleSystem& ps) { ps.particles_.clear(); });
}

void ParticleSystem::PlaySelf() {
    // A one-shot that has finished emitting but still has live particles passes this test and
    // starts a new cycle beside them.
    if (playing_ && emitting_) return;
    EnsurePool();
    playing_ = true;
    emitting_ = true;
    burstDue_ = true;
    time_ = 0;
    rateCarry_ = 0;
    delayLeft_ = std::max(0.0f, startDelay);
}

void ParticleSystem::StopSelf(bool clear) {
    playing_ = false;
    emitting_ = false;
    burstDue_ = false;
    if (clear) particles_.clear();
}

// ---- lifecycle ----

void ParticleSystem::Awake() {
    // The counter's step is odd, so it runs through every 32-bit value before one repeats. Seeding
    // happens here and not in PlaySelf, so replaying continues the random sequence.
    rng_.seed(randomSeed ? randomSeed : (g_seedCounter += 0x9e3779b9u));
    EnsurePool();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) {
        particles_.clear();
        // Both flags are cleared so that PlaySelf cannot return early and leave an old cycle
        // running.
        playing_ = emitting_ = false;
        PlaySelf();
    }
}

void ParticleSystem::OnDisable() { StopSelf(true); }

void ParticleSystem::Update() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::LateUpdate() {
    if (particles_.empty()) return;
    // Drawn only where there is a renderer; a run without one simulates all the same.
    if (Graphics* g = Runtime::Current().FindSystem<Graphics>()) {
        DrawList3D& list = g->billboards();
        ForEachQuad([&](const Billboard& b) { list.Add(b); });
    }
}

// ---- simulation ----

void ParticleSystem::EnsurePool() {
    size_t want = size_t(std::max(0, maxParticles));
    // Capacity only grows; after maxParticles is lowered, the count checks in Emit and EmitOne
    // keep the smaller limit.
    if (particles_.capacity() < want) particles_.reserve(want);
}

float ParticleSystem::Pick(const MinMax& m) {
    // Equal bounds use up no random number. Reversed bounds are put in order below, as the
    // distribution requires.
    if (m.min == m.max) return m.min;
    std::uniform_real_distribution<float> d(std::min(m.min, m.max), std::max(m.min, m.max));
    return d(rng_);
}

void ParticleSystem::EmitOne() {
    if (int(particles_.size()) >= maxParticles) return;
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    auto unit = [&] {
        // uniform on the sphere
        float z = 2.0f * u(rng_) - 1.0f, a = 2.0f * Mathf::PI * u(rng_);
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        return Vector3{r * std::cos(a), r * std::sin(a), z};
    };
    Vector3 offset, dir;
    switch (shape) {
        case ParticleShape::Point:
            dir = unit();
            break;
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            dir = unit();
            if (shape == ParticleShape::Hemisphere && dir.z < 0) dir.z = -dir.z;
            // Volume grows with the cube of the radius, so the cube root spreads particles evenly:
            // a draw of 0.125 lands at half the radius, which encloses an eighth of the ball.
            offset = dir * (shapeRadius * std::cbrt(u(rng_)));
            break;
        }
        case ParticleShape::Cone: {
            float a = 2.0f * Mathf::PI * u(rng_);
            // The square root does the same for the disc's area: a draw of 0.25 lands at half the
            // radius.
            float rr = shapeRadius * std::sqrt(u(rng_));
            offset = {rr * std::cos(a), rr * std::sin(a), 0};
            // a direction within the cone: uniform over its cap
            float cosMax = std::cos(Mathf::Clamp(coneAngle, 0.0f, 90.0f) * Mathf::Deg2Rad);
            // Picking the cosine evenly covers the cap evenly. At 25 degrees cz lies between about
            // 0.906 and 1; at 0 degrees it is 1, straight along +z.
            float cz = 1.0f - u(rng_) * (1.0f - cosMax);
            float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
            float b = 2.0f * Mathf::PI * u(rng_);
            dir = {sz * std::cos(b), sz * std::sin(b), cz};
            break;
        }
        case ParticleShape::Circle: {
            float a = 2.0f * Mathf::PI * u(rng_);
            dir = {std::cos(a), std::sin(a), 0};
            offset = dir * shapeRadius;
            break;
        }
    }
    Particle p;
    float speed = Pick(startSpeed);
    const Transform& t = transform();
    if (simulationSpace == SimulationSpace::World) {
        p.position = t.TransformPoint(offset);
        p.velocity = t.TransformVector(dir * speed);
        // The object's scale goes into the size now, because ForEachQuad applies it only to local
        // particles.
        p.size = Pick(startSize) * MaxAbs(t.lossyScale());
    } else {
        p.position = offset;
        p.velocity = dir * speed;
        p.size = Pick(startSize);
    }
    p.color = startColor;
    p.rotation = Pick(startRotation);
    p.rotationSpeed = Pick(rotationSpeed);
    p.age = 0;
    // Kept above zero because ForEachQuad divides the age by it.
    p.lifetime = std::max(1e-4f, Pick(startLifetime));
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    EnsurePool();
    // Particles that do not fit are lost, not postponed: with 95 of 100 in use, a count of 10 adds
    // 5.
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) EmitOne();
}

void ParticleSystem::Simulate(float seconds) {
    const float dt = std::max(0.0f, seconds);
    // Existing particles age and move; the dead leave the pool (order is not kept).
    if (!particles_.empty()) {
        Vector3 g = simulationSpace == SimulationSpace::World ? gravity : transform().InverseTransformVector(gravity);
        for (size_t i = 0; i < particles_.size();) {
            Particle& p = particles_[i];
            p.age += dt;
            if (p.age >= p.lifetime) {
                // The last particle fills the gap, and i stays put so that the moved one is also
                // updated in this step.
                p = particles_.back();
                particles_.pop_back();
                continue;
            }
            p.velocity += g * dt;
            p.position += p.velocity * dt;
            p.rotation += p.rotationSpeed * dt;
            ++i;
        }
    }
    if (!playing_) return;
    if (emitting_) {
        double step = dt;
        if (delayLeft_ > 0) {
            delayLeft_ -= step;
            if (delayLeft_ > 1e-6) return;
            // Time left over after the delay goes into the cycle: 0.05 s of delay and a 0.1 s step
            // leave 0.05 s to emit in.
            step = std::max(0.0, -delayLeft_);
            delayLeft_ = 0;
        }
        const double length = std::max(1e-3f, duration);
        double remaining = step;
        // Walk through cycle boundaries: each new cycle starts with its burst.
        while (emitting_) {
            if (burstDue_) {
                Emit(burstCount);
                burstDue_ = false;
            }
            double part = std::min(remaining, length - time_);
            rateCarry_ += rateOverTime * part;
            // Fractions carry over: a rate of 25 with 0.1 s steps gives 2.5, so 2 now and 3 next
            // time. The small addend keeps a sum just under a whole number from losing a particle.
            int n = int(std::floor(rateCarry_ + 1e-9));
            if (n > 0) {
                rateCarry_ -= n;
                Emit(n);
            }
            time_ += part;
            remaining -= part;
            if (time_ + 1e-9 < length) break;
            if (looping) {
                // A step may cross the boundary: at 0.9 of a 1 s cycle, a 0.25 s step spends 0.1 s
                // here, bursts, and ends 0.15 s into the next cycle.
                time_ = 0;
                burstDue_ = true;
                if (remaining <= 0) break;  // the next burst comes with the next step
            } else {
                emitting_ = false;
                time_ = length;
            }
        }
    }
    // A looping system stays playing even with no particles, because emitting_ remains set until
    // it is stopped.
    if (!emitting_ && particles_.empty()) playing_ = false;  // a finished one-shot effect
}

// ---- drawing ----

void ParticleSystem::CollectQuads(std::vector<Billboard>& out) const {
    out.reserve(out.size() + particles_.size());
    ForEachQuad([&](const Billboard& b) { out.push_back(b); });
}

}  // namespace engine
