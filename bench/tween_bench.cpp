// Tween costs at the scale of the paint-all and appearance animations: one small sequence per voxel.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

constexpr int kVoxels = 150000;

struct VoxelScene {
    ManualClock clock;
    std::unique_ptr<Runtime> rt;
    std::vector<Transform*> voxels;
    VoxelScene() : rt(std::make_unique<Runtime>(&clock)) {
        auto* root = GameObject::Create("root");
        voxels.reserve(kVoxels);
        for (int i = 0; i < kVoxels; ++i)
            voxels.push_back(&GameObject::Create("Voxel " + std::to_string(i), &root->transform())->transform());
    }
    // Shrink, swap, grow back; waves of 1 000 voxels 0.05 s apart.
    void StartSequences() {
        for (int i = 0; i < kVoxels; ++i) {
            Transform& v = *voxels[size_t(i)];
            Sequence s = Tween::NewSequence();
            s.Append(Tween::Scale(v, 0.2f, 0.15f).SetEase(Ease::Linear))
                .AppendCallback([] {})
                .Append(Tween::Scale(v, 1.0f, 0.15f).SetEase(Ease::Linear))
                .SetDelay(0.05f * float(i / 1000));
        }
    }
};

void BM_TweenStart150kVoxelSequences(benchmark::State& state) {
    VoxelScene scene;
    for (auto _ : state) {
        scene.StartSequences();
        state.PauseTiming();
        Tween::KillAll();
        scene.rt->Tick(1.0 / 60.0);  // frees the records for the next round
        state.ResumeTiming();
    }
    state.counters["sequences"] = kVoxels;
    state.counters["ns_per_sequence"] =
        benchmark::Counter(double(kVoxels) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TweenStart150kVoxelSequences)->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame of the same animation, averaged over its first 5 s (300 frames at 60 fps): about 6 000
// sequences animate at any time while the rest sleep in their delay.
void BM_TweenFrame150kVoxelSequences(benchmark::State& state) {
    VoxelScene scene;
    scene.StartSequences();
    for (auto _ : state) scene.rt->Tick(1.0 / 60.0);
    state.counters["sequences"] = kVoxels;
    state.counters["live_after"] = Tween::ActiveCount();
}
BENCHMARK(BM_TweenFrame150kVoxelSequences)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
