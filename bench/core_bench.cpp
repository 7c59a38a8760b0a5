// Scene-graph costs: building many objects and finding one child among many.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"

using namespace engine;

namespace {

struct SmallA : Component { int value = 1; };
struct SmallB : Component { float weight = 0.5f; };

// Times creation, naming, positioning and two AddComponent calls per object. Each pass gets a new
// Runtime, and building the names and tearing the scene down happen with the timer paused.
void BM_Create100kObjectsWithTwoComponents(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<Runtime>();
        auto* root = GameObject::Create("root");
        std::vector<std::string> names;
        names.reserve(100000);
        // The name carries the same cell as the position set below: i = 13370 gives "Voxel (5, 3,
        // 2)", as 13370 % 81 = 5, 165 % 81 = 3 and 13370 / 6561 = 2.
        for (int i = 0; i < 100000; ++i)
            names.push_back("Voxel (" + std::to_string(i % 81) + ", " + std::to_string(i / 81 % 81) + ", " + std::to_string(i / 6561) + ")");
        state.ResumeTiming();
        for (int i = 0; i < 100000; ++i) {
            // The name is moved out, which is why the list is rebuilt for each pass.
            auto* go = GameObject::Create(std::move(names[size_t(i)]), &root->transform());
            go->transform().SetLocalPosition({float(i % 81), float(i / 81 % 81), float(i / 6561)});
            go->AddComponent<SmallA>();
            go->AddComponent<SmallB>();
        }
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
    state.counters["objects"] = 100000;
}
BENCHMARK(BM_Create100kObjectsWithTwoComponents)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FindChildByNameAmong100k(benchmark::State& state) {
    Runtime rt;
    auto* root = GameObject::Create("root");
    std::vector<std::string> names;
    for (int i = 0; i < 100000; ++i) {
        // 47 x 47 x 47 is 103823, more than 100000, so no two children share a name and each query
        // has one match.
        names.push_back("Voxel (" + std::to_string(i % 47) + ", " + std::to_string(i / 47 % 47) + ", " + std::to_string(i / 2209) + ")");
        GameObject::Create(names.back(), &root->transform());
    }
    // Queries are a few thousand names spread over the whole child list; the lookups themselves
    // touch the index and the children in no useful order.
    std::vector<std::string> queries;
    // 7919 shares no factor with 100000, so the 4096 queries are all different; i = 13 picks
    // 102947 % 100000 = 2947.
    for (size_t i = 0; i < 4096; ++i) queries.push_back(names[(i * 7919) % names.size()]);
    size_t k = 0;
    for (auto _ : state) {
        Transform* t = root->transform().Find(queries[k]);
        benchmark::DoNotOptimize(t);
        // The mask wraps 4095 back to 0, which works because the query count is a power of two.
        k = (k + 1) & 4095;
    }
}
BENCHMARK(BM_FindChildByNameAmong100k)->Unit(benchmark::kNanosecond);

// The objects are built once, outside the timing; each pass is a single Tick of a 60th of a
// second.
void BM_IdleFrameWith100kPlainObjects(benchmark::State& state) {
    Runtime rt;
    auto* root = GameObject::Create("root");
    for (int i = 0; i < 100000; ++i) GameObject::Create("v", &root->transform())->AddComponent<SmallA>();
    for (auto _ : state) rt.Tick(1.0 / 60.0);
}
BENCHMARK(BM_IdleFrameWith100kPlainObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
