// Ray casts into a voxel model: 160 000 unit box colliders laid out as a level-4 Menger sponge
// (81³ cells), all children of one model root, the way the painting scene holds a model.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

// A cell is solid unless at some base-3 digit position at least two of x, y, z have digit 1.
bool MengerSolid(int x, int y, int z) {
    for (; x || y || z; x /= 3, y /= 3, z /= 3)
        if ((x % 3 == 1) + (y % 3 == 1) + (z % 3 == 1) >= 2) return false;
    return true;
}

struct SpongeScene {
    ManualClock clock;
    std::unique_ptr<Runtime> rt;
    GameObject* root = nullptr;
    size_t boxes = 0;
    double createMs = 0;
    double firstCastMs = 0;
    std::vector<Ray> rays;

    PhysicsWorld& world() { return rt->GetSystem<PhysicsWorld>(); }

    SpongeScene() {
        rt = std::make_unique<Runtime>(&clock);
        auto t0 = std::chrono::steady_clock::now();
        root = GameObject::Create("menger");
        root->transform().SetLocalEulerAngles({20, 30, 0});
        for (int x = 0; x < 81; ++x)
            for (int y = 0; y < 81; ++y)
                for (int z = 0; z < 81; ++z) {
                    if (!MengerSolid(x, y, z)) continue;
                    auto* go = GameObject::Create(Format("Voxel ({0}, {1}, {2})", x, y, z), &root->transform());
                    go->SetLayer(9);
                    go->transform().SetLocalPosition({x - 40.0f, y - 40.0f, z - 40.0f});
                    go->AddComponent<BoxCollider>();
                    ++boxes;
                }
        auto t1 = std::chrono::steady_clock::now();
        RaycastHit hit;
        world().Raycast(Ray({0, 0, -200}, {0, 0, 1}), hit, 1000.0f, 512, QueryTriggerInteraction::UseGlobal);
        auto t2 = std::chrono::steady_clock::now();
        createMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
        firstCastMs = std::chrono::duration<double, std::milli>(t2 - t1).count();
        // Rays from a sphere around the model towards random points of its cube.
        std::mt19937 rng(2024);
        std::uniform_real_distribution<float> u(-1, 1), cube(-40.5f, 40.5f);
        for (int i = 0; i < 8192; ++i) {
            Vector3 dir;
            do dir = {u(rng), u(rng), u(rng)};
            while (dir.sqrMagnitude() > 1 || dir.sqrMagnitude() < 1e-4f);
            Vector3 from = dir.normalized() * 150.0f;
            Vector3 to{cube(rng), cube(rng), cube(rng)};
            rays.emplace_back(from, to - from);
        }
    }
};

SpongeScene& Sponge() {
    static SpongeScene* scene = new SpongeScene();  // kept for the whole run
    return *scene;
}

// Each ray timed on its own, for the median and the tail.
void PerRayFigures(benchmark::State& state, SpongeScene& s, bool turnRoot) {
    std::vector<double> ns;
    ns.reserve(s.rays.size());
    size_t hits = 0;
    RaycastHit hit;
    for (size_t i = 0; i < s.rays.size(); ++i) {
        if (turnRoot) s.root->transform().Rotate({0.3f, 0.5f, 0});
        auto t0 = std::chrono::steady_clock::now();
        bool h = s.world().Raycast(s.rays[i], hit, 1000.0f, 512, QueryTriggerInteraction::UseGlobal);
        auto t1 = std::chrono::steady_clock::now();
        hits += h;
        ns.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    std::sort(ns.begin(), ns.end());
    state.counters["median_us"] = ns[ns.size() / 2] / 1000.0;
    state.counters["p90_us"] = ns[ns.size() * 9 / 10] / 1000.0;
    state.counters["p99_us"] = ns[ns.size() * 99 / 100] / 1000.0;
    state.counters["hit_fraction"] = double(hits) / double(s.rays.size());
}

void BM_Raycast_MengerSponge4_160000UnitBoxes_RandomRaysFromOutside(benchmark::State& state) {
    SpongeScene& s = Sponge();
    RaycastHit hit;
    size_t i = 0;
    for (auto _ : state) {
        bool h = s.world().Raycast(s.rays[i++ % s.rays.size()], hit, 1000.0f, 512, QueryTriggerInteraction::UseGlobal);
        benchmark::DoNotOptimize(h);
    }
    PerRayFigures(state, s, false);
    state.counters["boxes"] = double(s.boxes);
}
BENCHMARK(BM_Raycast_MengerSponge4_160000UnitBoxes_RandomRaysFromOutside)->Unit(benchmark::kMicrosecond);

// The drag case: the model root turns before every cast; no rebuild may happen.
void BM_Raycast_MengerSponge4_160000UnitBoxes_RootTurnedBeforeEachCast(benchmark::State& state) {
    SpongeScene& s = Sponge();
    RaycastHit hit;
    const int buildsBefore = s.world().stats().builds;
    size_t i = 0;
    for (auto _ : state) {
        s.root->transform().Rotate({0.3f, 0.5f, 0});
        bool h = s.world().Raycast(s.rays[i++ % s.rays.size()], hit, 1000.0f, 512, QueryTriggerInteraction::UseGlobal);
        benchmark::DoNotOptimize(h);
    }
    PerRayFigures(state, s, true);
    state.counters["rebuilds"] = double(s.world().stats().builds - buildsBefore);
}
BENCHMARK(BM_Raycast_MengerSponge4_160000UnitBoxes_RootTurnedBeforeEachCast)->Unit(benchmark::kMicrosecond);

// One voxel moved (a painted cell dropping into place) before every cast: a refit, not a rebuild.
void BM_Raycast_MengerSponge4_160000UnitBoxes_OneChildMovedBeforeEachCast(benchmark::State& state) {
    SpongeScene& s = Sponge();
    RaycastHit hit;
    Transform* child = s.root->transform().GetChild(int(s.boxes / 2));
    const Vector3 home = child->localPosition();
    size_t i = 0;
    for (auto _ : state) {
        child->SetLocalPosition(home + Vector3(0, 0, float(i % 2) * 0.5f));
        bool h = s.world().Raycast(s.rays[i++ % s.rays.size()], hit, 1000.0f, 512, QueryTriggerInteraction::UseGlobal);
        benchmark::DoNotOptimize(h);
    }
    child->SetLocalPosition(home);
}
BENCHMARK(BM_Raycast_MengerSponge4_160000UnitBoxes_OneChildMovedBeforeEachCast)->Unit(benchmark::kMicrosecond);

// The one-off cost: the first cast after 160 000 colliders joined builds the hierarchy.
void BM_Build_MengerSponge4_160000UnitBoxes_FirstCastAfterAllJoin(benchmark::State& state) {
    SpongeScene& s = Sponge();
    RaycastHit hit;
    Ray ray({0, 0, -200}, {0, 0, 1});
    for (auto _ : state) {
        state.PauseTiming();
        s.root->SetActive(false);  // every collider off: the next cast empties the hierarchy
        s.world().Raycast(ray, hit, 1000.0f, 512, QueryTriggerInteraction::UseGlobal);
        s.root->SetActive(true);   // all back on, waiting to be built in
        state.ResumeTiming();
        bool h = s.world().Raycast(ray, hit, 1000.0f, 512, QueryTriggerInteraction::UseGlobal);
        benchmark::DoNotOptimize(h);
    }
    auto st = s.world().stats();
    state.counters["boxes"] = double(st.colliders);
    state.counters["structure_bytes_per_box"] = double(st.memoryBytes) / double(st.colliders);
    state.counters["BoxCollider_bytes"] = double(sizeof(BoxCollider));
    state.counters["BoxCollider_bytes_beyond_Component"] = double(sizeof(BoxCollider) - sizeof(Component));
    state.counters["scene_create_ms"] = s.createMs;
    state.counters["first_cast_ms"] = s.firstCastMs;
}
BENCHMARK(BM_Build_MengerSponge4_160000UnitBoxes_FirstCastAfterAllJoin)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
