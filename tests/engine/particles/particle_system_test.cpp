/*
 * Steps particle systems by hand on a manual clock and checks how many particles live, where they
 * are and how they look. The fixture hands out a stopped system with a fixed lifetime and seed; a
 * test then sets its fields, calls Play, runs frames and reads the counts or the billboards from
 * CollectQuads. Play itself emits nothing, so the first frame after it brings particles out at age
 * zero and later ages count from there. The last test goes through the harness instead and counts
 * pixels in a screenshot.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/particles/particle_system.h"
#include "engine/render/render.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

class ParticleTest : public ::testing::Test {
protected:
    ManualClock clock;
    // The runtime keeps the address of the clock, so the clock has to be declared first: members
    // are built in order and destroyed in reverse.
    Runtime rt{&clock};

    // A system that waits to be played, with fixed lifetimes so counts are exact.
    ParticleSystem* Make(const std::string& name = "fx", Transform* parent = nullptr) {
        auto* go = GameObject::Create(name, parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        // The component already exists when playOnAwake is switched off, so this also stops and
        // clears whatever adding it may have started. The first argument leaves children alone.
        ps->Stop(false, true);
        ps->startLifetime = 1.0f;
        ps->randomSeed = 7;
        return ps;
    }
    // At the default step 20 frames make one second, and the exact counts in the tests are worked
    // out from that step.
    void Frames(int n, double dt = 0.05) {
        for (int i = 0; i < n; ++i) rt.Tick(dt);
    }
};

TEST_F(ParticleTest, ABurstEmitsItsCountWithinThePool) {
    ParticleSystem* ps = Make();
    ps->burstCount = 12;
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0) << "particles come out when the system next runs";
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 12);
    ParticleSystem* small = Make("small");
    // The limit is lowered after the pool was made: of the 12 requested particles 5 come out,
    // while the capacity stays as it was.
    small->maxParticles = 5;
    small->burstCount = 12;
    small->Play();
    Frames(1);
    EXPECT_EQ(small->particleCount(), 5);
    EXPECT_EQ(small->particleCapacity(), 100) << "the pool keeps the capacity it was made with";
}

TEST_F(ParticleTest, RateEmissionFillsTheDurationAndLoopingRepeatsTheBurst) {
    ParticleSystem* ps = Make();
    ps->burstCount = 0;
    // 30 per second is 1.5 particles in a 0.05 s frame, so the fraction must carry over: ten
    // frames give 15, where rounding down in each frame would give 10.
    ps->rateOverTime = 30;
    ps->duration = 1.0f;
    // Outlives the whole test, so the count is simply the number emitted.
    ps->startLifetime = 10.0f;
    ps->Play();
    Frames(10);  // 0.5 s
    EXPECT_EQ(ps->particleCount(), 15);
    Frames(10);
    EXPECT_EQ(ps->particleCount(), 30);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "its particles still live";
    // Past the one-second duration a system that does not loop adds nothing more.
    Frames(10);
    EXPECT_EQ(ps->particleCount(), 30);

    ParticleSystem* loop = Make("loop");
    loop->burstCount = 4;
    loop->looping = true;
    loop->duration = 0.25f;
    loop->startLifetime = 10.0f;
    loop->Play();
    Frames(20);  // 1 s: bursts at 0, 0.25, 0.5, 0.75 and (the fifth cycle begins) 1.0
    // Five bursts of 4, with none dead yet because the lifetime is 10 s.
    EXPECT_EQ(loop->particleCount(), 20);
    EXPECT_TRUE(loop->isEmitting());
}

TEST_F(ParticleTest, ParticlesDieAtTheEndOfTheirLifetimeAndTheEffectEnds) {
    ParticleSystem* ps = Make();
    ps->burstCount = 10;
    ps->startLifetime = 0.5f;
    // Emission is over long before the particles die, so isPlaying depends on the living particles
    // alone when the last frame removes them.
    ps->duration = 0.1f;
    ps->Play();
    Frames(1);
    Frames(9);  // 0.45 s old
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_TRUE(ps->isPlaying());
    Frames(1);  // 0.5 s old
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());

    ParticleSystem* mixed = Make("mixed");
    mixed->burstCount = 50;
    mixed->startLifetime = {0.2f, 0.8f};
    mixed->Play();
    Frames(1);
    int previous = mixed->particleCount();
    bool fell = false;
    // Twenty frames are 1 s, more than the longest lifetime of 0.8 s, so the count must reach zero
    // by the end.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        EXPECT_LE(mixed->particleCount(), previous);
        // Counts a fall only if some particles remain. Were all 50 to die in one frame, the count
        // would go straight to 0 and this would stay false.
        fell = fell || (mixed->particleCount() < previous && mixed->particleCount() > 0);
        previous = mixed->particleCount();
    }
    EXPECT_TRUE(fell) << "random lifetimes end one by one";
    EXPECT_EQ(mixed->particleCount(), 0);
}

TEST_F(ParticleTest, StopLetsParticlesLiveClearRemovesThemAndPlayStartsAgain) {
    ParticleSystem* ps = Make();
    ps->burstCount = 0;
    ps->rateOverTime = 20;
    ps->looping = true;
    ps->startLifetime = 0.3f;
    ps->Play();
    // One particle per frame (20 x 0.05) over 0.2 s, which is under the 0.3 s lifetime, so none
    // has died when Stop is called.
    Frames(4);
    int alive = ps->particleCount();
    EXPECT_GT(alive, 0);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    Frames(1);
    EXPECT_LE(ps->particleCount(), alive) << "no new ones";
    EXPECT_GT(ps->particleCount(), 0) << "the old ones live on";
    // 0.5 s more outlasts the 0.3 s lifetime of whatever was alive at Stop.
    Frames(10);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    Frames(4);
    EXPECT_GT(ps->particleCount(), 0);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isEmitting()) << "Clear does not stop";
    ps->Stop(true, /*clear=*/true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, PlayAndStopReachChildSystemsFoundByName) {
    ParticleSystem* parent = Make("Tap");
    ParticleSystem* glow = Make("Glow", &parent->transform());
    // A grandchild of the first system, so the later Play and Stop calls must reach through the
    // whole subtree and not just the direct children.
    ParticleSystem* spark = Make("2-2", &glow->transform());
    for (ParticleSystem* ps : {parent, glow, spark}) ps->burstCount = 3;
    Transform* found = parent->transform().Find("Glow");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gameObject().GetComponent<ParticleSystem>(), glow);
    EXPECT_EQ(parent->transform().Find("Glow/2-2")->gameObject().GetComponent<ParticleSystem>(), spark);

    parent->Play(/*withChildren=*/false);
    Frames(1);
    EXPECT_EQ(parent->particleCount(), 3);
    EXPECT_EQ(glow->particleCount(), 0);
    // Clears the parent alone, so that the three particles it still holds are not mixed into the
    // count after the next Play.
    parent->Stop(false, true);
    parent->Play();
    Frames(1);
    EXPECT_EQ(parent->particleCount(), 3);
    EXPECT_EQ(glow->particleCount(), 3);
    EXPECT_EQ(spark->particleCount(), 3);
    parent->Stop(true, true);
    // Counts cannot be negative, so a zero sum means both are empty.
    EXPECT_EQ(glow->particleCount() + spark->particleCount(), 0);
    EXPECT_FALSE(spark->isPlaying());
}

TEST_F(ParticleTest, PooledEffectsReuseTheirParticlesOverRepeatedBursts) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 40;
    ps->burstCount = 40;
    ps->startLifetime = 0.1f;
    ps->duration = 0.05f;
    ps->Play();
    Frames(1);
    const int capacity = ps->particleCapacity();
    // Kept to compare addresses later: a pool that grew or was made anew would normally show
    // another pointer.
    const ParticleSystem::Particle* storage = ps->particles().data();
    // One frame emits and two more bring the particles to 0.1 s, their whole lifetime, which frees
    // the slots for the next burst of 40. That burst needs the full pool.
    for (int i = 0; i < 50; ++i) {
        ps->Play();
        Frames(3);
    }
    EXPECT_EQ(ps->particleCapacity(), capacity);
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particles().data(), storage) << "the same pool, never reallocated";
    EXPECT_EQ(ps->particleCount(), 40);
    // An effect object returned to its pool and taken out again starts afresh (play on awake).
    ps->playOnAwake = true;
    // Deactivating must drop the 40 live particles at once. Reactivating must start the burst
    // without a call to Play, and in the same storage.
    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 40);
    EXPECT_EQ(ps->particles().data(), storage);
}

TEST_F(ParticleTest, GravitySpeedAndSimulationSpace) {
    ParticleSystem* local = Make("local");
    ParticleSystem* world = Make("world");
    for (ParticleSystem* ps : {local, world}) {
        ps->burstCount = 1;
        ps->shape = ParticleShape::Cone;
        ps->coneAngle = 0;  // straight along +z
        ps->startSpeed = 2.0f;
        ps->startLifetime = 10.0f;
        ps->Play();
    }
    // Set after Play, but still before the first particle exists, since emission waits for the
    // next tick.
    world->simulationSpace = SimulationSpace::World;
    world->gravity = {0, -10, 0};
    Frames(1);  // emitted at the origin
    Frames(10, 0.1);
    std::vector<Billboard> quads;
    local->CollectQuads(quads);
    ASSERT_EQ(quads.size(), 1u);
    // Ten steps of 0.1 s at speed 2 make 2 units. The emitting frame adds no movement.
    EXPECT_NEAR(quads[0].position.z, 2.0f, 1e-4f);
    // Semi-implicit steps: after n steps of h, y = -g h² n(n + 1) / 2.
    quads.clear();
    world->CollectQuads(quads);
    // With n = 10 and h = 0.1 the sum is 55 x 0.01 x 10 = 5.5 units of fall; the exact integral
    // would give 5, so this pins the integration order as well.
    EXPECT_NEAR(quads[0].position.y, -10.0f * 0.01f * 55.0f, 1e-3f);
    EXPECT_NEAR(quads[0].position.z, 2.0f, 1e-4f);
    // Moving the emitters: local particles follow, world ones stay.
    local->transform().SetPosition({5, 0, 0});
    world->transform().SetPosition({5, 0, 0});
    quads.clear();
    // CollectQuads appends, so the local system's quad is at index 0 and the world one's at index
    // 1.
    local->CollectQuads(quads);
    world->CollectQuads(quads);
    EXPECT_NEAR(quads[0].position.x, 5.0f, 1e-5f);
    EXPECT_NEAR(quads[1].position.x, 0.0f, 1e-5f);
}

TEST_F(ParticleTest, QuadsCarryColourSizeAndLayerAndChangeOverTheLifetime) {
    ParticleSystem* ps = Make();
    ps->gameObject().SetLayer(5);
    ps->transform().SetLocalScale({2, 2, 2});
    ps->burstCount = 1;
    ps->startSize = 0.5f;
    ps->startSpeed = 0.0f;
    ps->startColor = {1, 0, 0, 1};
    // Size and alpha run towards these values over the lifetime: at 0.5 s of 1 s the size has gone
    // from 1.0 to 0.5 and alpha from 255 to about 128.
    ps->endSize = 0.0f;
    ps->endAlpha = 0.0f;
    ps->Play();
    Frames(1);
    std::vector<Billboard> q;
    ps->CollectQuads(q);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].layer, 5);
    EXPECT_FLOAT_EQ(q[0].size.x, 1.0f) << "start size times the object's scale";
    EXPECT_EQ(q[0].color, (Color32{255, 0, 0, 255}));
    Frames(10);  // half its life
    q.clear();
    ps->CollectQuads(q);
    EXPECT_NEAR(q[0].size.x, 0.5f, 1e-4f);
    EXPECT_NEAR(int(q[0].color.a), 128, 1);
    // The start colour applies to particles emitted after it changes.
    ps->startColor = {0, 1, 0, 1};
    // Emit adds its particle without waiting for a frame. The older one keeps its red because the
    // colour is fixed at emission.
    ps->Emit(1);
    q.clear();
    ps->CollectQuads(q);
    EXPECT_EQ(q[1].color, (Color32{0, 255, 0, 255}));
    EXPECT_EQ(q[0].color.r, 255);
}

TEST(ParticlePixels, ParticlesAreDrawnAsCameraFacingQuads) {
    HarnessOptions o;
    o.screenWidth = 100;
    o.screenHeight = 100;
    Harness h(o);
    auto* camGo = GameObject::Create("Main Camera");
    camGo->transform().SetPosition({0, 0, -10});
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographic = true;
    // Half the visible height: 10 units across 100 pixels, so the 2-unit quad covers 20 x 20 = 400
    // pixels around the centre.
    cam->orthographicSize = 5;
    cam->backgroundColor = Color::black();
    auto* ps = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    ps->burstCount = 1;
    ps->startSpeed = 0.0f;
    ps->startSize = 2.0f;
    ps->startLifetime = 5.0f;
    ps->startColor = Color::green();
    ps->Play();
    h.Step();
    Image frame = h.Screenshot();
    ASSERT_EQ(frame.width, 100);
    int green = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            Color32 c = frame.At(x, y);
            if (c.g > 200 && c.r < 50 && c.b < 50) ++green;
        }
    EXPECT_EQ(green, 400) << "a 2 x 2 quad at 10 pixels per unit";
    EXPECT_EQ(frame.At(50, 50).g, 255);
    EXPECT_EQ(frame.At(5, 5), (Color32{0, 0, 0, 255}));
}

}  // namespace
