// A level-4 Menger sponge (81³ cells, 160 000 voxels, 145 688 of them visible after hidden-voxel
// removal) made paintable the way the painting scene does it: from the .vox file bytes to one
// scene object per visible voxel, each instantiated from the scene's voxel template (one
// component that is the instanced cube, its own box collider and the voxel record, on the model
// layer) with its colour, corner shading and number cell, and then the first frame, after which
// a tap can paint.
//
//   VoxModel/BytesTo...      median time from bytes to the built model and its first frame (and
//                            the first such load of the process, on memory never touched before)
//   VoxModel/Memory...       resident bytes added per visible voxel (RSS and heap), by part
//   VoxModel/Tap...          one tap: the ray cast and the paint of the voxel it hits
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/memory_usage.h"
#include "core/instanced_vox_model_voxel.h"
#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "core/voxel_data_model.h"
#include "engine/core/engine.h"
#include "engine/core/memory.h"
#include "engine/core/object_pool.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/instance_batch.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
// CPU time of this thread in ms: on a busy machine the wall clock also counts the time other
// programs held the core.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

const std::vector<uint8_t>& SpongeBytes() {
    static const std::vector<uint8_t> bytes = kiln::VoxWriter::FromGrid(kiln::VoxShapes::MengerSponge(4)).ToBytes();
    return bytes;
}

constexpr const char* kTemplate = "Bench/PaintingVoxel";

// The painting scene's voxel template: one component that is the instanced cube, its box
// collider and the voxel record, on the model layer.
void RegisterVoxelTemplate() {
    if (engine::Resources::HasTemplate(kTemplate)) return;
    engine::Resources::RegisterTemplate(kTemplate, [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("Voxel", parent);
        go->SetLayer(kiln::MVImporter::kModelLayer);
        go->AddComponent<kiln::InstancedVoxModelVoxel>();
        return go;
    });
}

struct Model {
    engine::GameObject* root = nullptr;
    kiln::MVVoxModel* model = nullptr;
    size_t visible = 0;
};

// Bytes to a built model: parse, hidden removal, counting, shading, every voxel object.
Model Build(const std::vector<uint8_t>& bytes, const std::shared_ptr<engine::Material>& material) {
    Model m;
    m.root = engine::GameObject::Create("menger");
    m.model = m.root->AddComponent<kiln::MVVoxModel>();
    kiln::MVImporter::voxelTemplate = engine::Template(kTemplate);
    kiln::MVImporter::ResetCounts();
    std::shared_ptr<kiln::MVMainChunk> chunk = kiln::MVImporter::LoadVOXFromData(bytes);
    m.visible = kiln::MVImporter::BuildVoxelObjects(*chunk, *m.root, material, m.model->sizePerVox).size();
    m.model->vox = std::move(chunk);
    return m;
}

// ---- time ----

void BuildPaintableModel(benchmark::State& state) {
    const auto& bytes = SpongeBytes();
    engine::ManualClock clock;
    engine::Runtime rt(&clock);
    RegisterVoxelTemplate();
    auto material = std::make_shared<engine::Material>("Unlit/Color");
    {
        // what the process sets up once (the graphics context on the first frame with an
        // instanced model) is not part of a model's load
        const auto small = kiln::VoxWriter::FromGrid(kiln::VoxShapes::MengerSponge(2)).ToBytes();
        Model warm = Build(small, material);
        rt.Tick(1.0 / 60.0);
        engine::DestroyImmediate(warm.root);
        rt.Tick(1.0 / 60.0);
    }
    std::vector<double> buildMs, frameMs, totalMs, buildCpuMs, frameCpuMs, totalCpuMs;
    size_t visible = 0;
    for (auto _ : state) {
        const double c0 = ThreadCpuMs();
        const auto t0 = Clock::now();
        Model m = Build(bytes, material);
        const auto t1 = Clock::now();
        const double c1 = ThreadCpuMs();
        rt.Tick(1.0 / 60.0);  // Start calls, the collider hierarchy, the instance records
        const auto t2 = Clock::now();
        const double c2 = ThreadCpuMs();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
        buildMs.push_back(Ms(t1 - t0));
        frameMs.push_back(Ms(t2 - t1));
        totalMs.push_back(Ms(t2 - t0));
        buildCpuMs.push_back(c1 - c0);
        frameCpuMs.push_back(c2 - c1);
        totalCpuMs.push_back(c2 - c0);
        visible = m.visible;
        state.PauseTiming();
        engine::DestroyImmediate(m.root);
        rt.Tick(1.0 / 60.0);
        state.ResumeTiming();
    }
    kiln::MVImporter::voxelTemplate = engine::Template();
    state.counters["visible_voxels"] = double(visible);
    state.counters["ms_median"] = Median(totalMs);
    // the first large model of the process: its memory is touched for the first time
    state.counters["first_load_ms"] = totalMs.empty() ? 0.0 : totalMs.front();
    state.counters["build_ms_median"] = Median(buildMs);
    state.counters["first_frame_ms_median"] = Median(frameMs);
    state.counters["cpu_ms_median"] = Median(totalCpuMs);
    state.counters["build_cpu_ms_median"] = Median(buildCpuMs);
    state.counters["first_frame_cpu_ms_median"] = Median(frameCpuMs);
}

// ---- memory ----

struct Usage {
    size_t rss = 0;   // resident bytes of the process
    size_t heap = 0;  // bytes handed out by malloc (small blocks and mapped ones)
    size_t pool = 0;  // bytes of objects and components in their pool's cells
};

Usage Now() {
    const bench::MemoryUsage m = bench::CurrentMemoryUsage();
    return {m.rss, m.heap, engine::ObjectPool::stats().bytesUsed};
}

double Per(size_t after, size_t before, size_t n) { return n ? (double(after) - double(before)) / double(n) : 0.0; }

// Resident memory the model adds, per visible voxel. A small model is built and dropped first,
// so that what the process sets up once (the graphics context, the first slab of each size) is
// not counted; free heap memory is then returned to the system, so that the model's pages are
// counted as they are touched rather than hidden in memory earlier benchmarks left behind.
// Parts by heap use at each stage: the parsed file, the objects with their components and
// names, and what the first frame adds (the collider hierarchy).
void MemoryPerVisibleVoxel(benchmark::State& state) {
    const auto& bytes = SpongeBytes();
    engine::ManualClock clock;
    engine::Runtime rt(&clock);
    RegisterVoxelTemplate();
    auto material = std::make_shared<engine::Material>("Unlit/Color");
    {
        const auto small = kiln::VoxWriter::FromGrid(kiln::VoxShapes::MengerSponge(2)).ToBytes();
        Model warm = Build(small, material);
        rt.Tick(1.0 / 60.0);
        engine::DestroyImmediate(warm.root);
    }
    rt.Tick(1.0 / 60.0);
    for (auto _ : state) {
        state.PauseTiming();
        engine::ReleaseFreeMemory();  // free heap pages and kept slabs back to the system
        const Usage before = Now();
        Model m;
        m.root = engine::GameObject::Create("menger");
        m.model = m.root->AddComponent<kiln::MVVoxModel>();
        kiln::MVImporter::voxelTemplate = engine::Template(kTemplate);
        kiln::MVImporter::ResetCounts();
        std::shared_ptr<kiln::MVMainChunk> chunk = kiln::MVImporter::LoadVOXFromData(bytes);
        const Usage parsed = Now();
        m.visible = kiln::MVImporter::BuildVoxelObjects(*chunk, *m.root, material, 1.0f).size();
        m.model->vox = std::move(chunk);
        const Usage built = Now();
        rt.Tick(1.0 / 60.0);
        const Usage ready = Now();
        const size_t n = m.visible;
        state.counters["visible_voxels"] = double(n);
        state.counters["rss_bytes_per_voxel"] = Per(ready.rss, before.rss, n);
        state.counters["heap_bytes_per_voxel"] = Per(ready.heap, before.heap, n);
        state.counters["heap_file"] = Per(parsed.heap, before.heap, n);
        state.counters["heap_objects"] = Per(built.heap, parsed.heap, n);
        state.counters["heap_first_frame"] = Per(ready.heap, built.heap, n);
        state.counters["pool_objects"] = Per(built.pool, parsed.pool, n);
        engine::PhysicsWorld& world = rt.GetSystem<engine::PhysicsWorld>();
        state.counters["physics_query_bytes_per_voxel"] = double(world.stats().memoryBytes) / double(n);
        engine::DestroyImmediate(m.root);
        rt.Tick(1.0 / 60.0);
        state.ResumeTiming();
    }
    kiln::MVImporter::voxelTemplate = engine::Template();
    state.counters["sizeof_GameObject"] = double(sizeof(engine::GameObject));
    state.counters["sizeof_VoxelInstance"] = double(sizeof(engine::VoxelInstance));
    state.counters["sizeof_BoxCollider"] = double(sizeof(engine::BoxCollider));
    state.counters["sizeof_MVVoxModelVoxel"] = double(sizeof(kiln::MVVoxModelVoxel));
    state.counters["sizeof_InstancedVoxModelVoxel"] = double(sizeof(kiln::InstancedVoxModelVoxel));
}

// ---- one tap ----

// What a tap on a voxel does in the painting scene, on the engine and model operations it is made
// of (GameController::PaintCube needs the whole scene; this is its work on the voxel): the ray
// cast on the model layer, the voxel record of the object hit, the check of its colour and of
// the painted set, the switch to the painted material, the punch of its scale, the record in the
// painting state, and the check whether its colour is finished. Rays are chosen beforehand (not
// timed) so that each one hits an unpainted voxel of the selected colour: every timed tap paints.
void TapPaintsAVoxel(benchmark::State& state) {
    const auto& bytes = SpongeBytes();
    engine::ManualClock clock;
    engine::Runtime rt(&clock);
    RegisterVoxelTemplate();
    auto unpainted = std::make_shared<engine::Material>("Unlit/Color");
    auto painted = std::make_shared<engine::Material>("Unlit/Color");
    Model m = Build(bytes, unpainted);
    m.root->transform().SetLocalEulerAngles({20, 30, 0});
    rt.Tick(1.0 / 60.0);
    kiln::VoxelDataModel data;
    data.colorCountArray = kiln::MVImporter::colorCountArray;
    data.usedPallate = kiln::MVImporter::usedPallate;
    data.voxels = m.model->vox->voxelChunk.voxels;
    data.TotalVoxelCount(true);
    const int colour = (*kiln::MVImporter::usedPallate)[0];

    // the first tap after the first frame (what a player's first tap pays)
    const engine::Ray probe({0, 0, -200}, {0, 0, 1});
    engine::RaycastHit hit;
    const auto f0 = Clock::now();
    engine::Physics::Raycast(probe, hit, 1000.0f, kiln::MVImporter::kModelLayerMask);
    const double firstCastUs = Ms(Clock::now() - f0) * 1e3;

    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f), cube(-40.0f, 40.0f);
    std::vector<engine::Ray> rays;
    std::vector<uint32_t> seen;
    for (int tries = 0; tries < 400000 && rays.size() < 4000; ++tries) {
        engine::Vector3 dir{u(rng), u(rng), u(rng)};
        if (dir.sqrMagnitude() < 1e-3f || dir.sqrMagnitude() > 1.0f) continue;
        const engine::Vector3 from = dir.normalized() * 150.0f;
        const engine::Ray ray(from, engine::Vector3{cube(rng), cube(rng), cube(rng)} - from);
        if (!engine::Physics::Raycast(ray, hit, 1000.0f, kiln::MVImporter::kModelLayerMask)) continue;
        const auto* v = hit.gameObject()->GetComponent<kiln::MVVoxModelVoxel>();
        if (!v || v->voxel.colorIndex != colour) continue;
        if (std::find(seen.begin(), seen.end(), v->voxel.Packed()) != seen.end()) continue;
        seen.push_back(v->voxel.Packed());
        rays.push_back(ray);
    }

    std::vector<double> tapUs;
    size_t paintedCount = 0;
    for (auto _ : state) {
        tapUs.clear();
        for (const engine::Ray& ray : rays) {
            const auto t0 = Clock::now();
            bool didPaint = false;
            if (engine::Physics::Raycast(ray, hit, 1000.0f, kiln::MVImporter::kModelLayerMask)) {
                engine::GameObject* go = hit.gameObject();
                const auto* voxel = go->GetComponent<kiln::MVVoxModelVoxel>();
                if (voxel && voxel->voxel.colorIndex == colour && !data.IsVoxelPainted(voxel->voxel)) {
                    if (auto* instance = go->GetComponent<engine::VoxelInstance>();
                        instance && instance->material() != painted)
                        instance->SetMaterial(painted);
                    engine::Tween::PunchScale(go->transform(), {0.3f, 0.3f, 0.3f}, 0.4f, 1, 1.0f);
                    data.AddVoxel(voxel->voxel);
                    benchmark::DoNotOptimize(data.IsColorFinished(colour));
                    didPaint = true;
                }
            }
            tapUs.push_back(Ms(Clock::now() - t0) * 1e3);
            paintedCount += didPaint;
        }
        state.PauseTiming();
        // unpaint for the next round: the voxels go back to the unpainted material
        for (engine::Transform* t : m.root->transform().children())
            if (auto* instance = t->gameObject().GetComponent<engine::VoxelInstance>()) instance->SetMaterial(unpainted);
        data.Clear();
        *data.colorCountArray = data.colorTotalCountArray;
        for (int f = 0; f < 40; ++f) rt.Tick(1.0 / 60.0);  // the punches end (0.4 s)
        state.ResumeTiming();
    }
    std::sort(tapUs.begin(), tapUs.end());
    state.counters["taps"] = double(tapUs.size());
    state.counters["painted_fraction"] = tapUs.empty() ? 0.0 : double(paintedCount) / double(tapUs.size() * state.iterations());
    state.counters["tap_us_median"] = tapUs.empty() ? 0.0 : tapUs[tapUs.size() / 2];
    state.counters["tap_us_p99"] = tapUs.empty() ? 0.0 : tapUs[tapUs.size() * 99 / 100];
    state.counters["first_cast_us"] = firstCastUs;
    kiln::MVImporter::voxelTemplate = engine::Template();
}

// The first lookup of a voxel object by name builds the parent's child index (it is built at
// the first lookup, not with the model); later lookups use it.
void FirstAndLaterFindByName(benchmark::State& state) {
    const auto& bytes = SpongeBytes();
    engine::ManualClock clock;
    engine::Runtime rt(&clock);
    RegisterVoxelTemplate();
    auto material = std::make_shared<engine::Material>("Unlit/Color");
    std::vector<double> firstMs;
    double laterNs = 0, indexBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Model m = Build(bytes, material);
        rt.Tick(1.0 / 60.0);
        state.ResumeTiming();
        const size_t heapBefore = Now().heap;
        const auto t0 = Clock::now();
        engine::Transform* found = m.root->transform().FindChild(kiln::MVImporter::VoxelName(40, 0, 0));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(found);
        firstMs.push_back(Ms(t1 - t0));
        indexBytes = Per(Now().heap, heapBefore, m.visible);
        const auto t2 = Clock::now();
        for (int i = 0; i < 1000; ++i)
            benchmark::DoNotOptimize(m.root->transform().FindChild(kiln::MVImporter::VoxelName(i % 81, 0, 0)));
        laterNs = Ms(Clock::now() - t2) * 1e3;  // 1000 lookups: us total = ns each
        state.PauseTiming();
        engine::DestroyImmediate(m.root);
        rt.Tick(1.0 / 60.0);
        state.ResumeTiming();
    }
    kiln::MVImporter::voxelTemplate = engine::Template();
    state.counters["first_find_ms_median"] = Median(firstMs);
    state.counters["later_find_ns"] = laterNs;
    state.counters["index_heap_bytes_per_voxel"] = indexBytes;
}

const bool registered = [] {
    benchmark::RegisterBenchmark("VoxModel/BytesToPaintableModel_AllObjects/MengerSponge_L4_81cube_160000voxels",
                                 BuildPaintableModel)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(9);
    benchmark::RegisterBenchmark("VoxModel/MemoryPerVisibleVoxel/MengerSponge_L4_81cube_160000voxels",
                                 MemoryPerVisibleVoxel)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("VoxModel/TapPaintsAVoxel_RaycastAndPaint/MengerSponge_L4_81cube_160000voxels",
                                 TapPaintsAVoxel)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("VoxModel/FindVoxelByName_FirstBuildsIndex/MengerSponge_L4_81cube_160000voxels",
                                 FirstAndLaterFindByName)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    return true;
}();

}  // namespace
