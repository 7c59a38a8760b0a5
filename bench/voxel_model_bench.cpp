// A level-4 Menger sponge (81³ cells, 160 000 voxels, 145 688 of them visible after hidden-voxel
// removal) made paintable the way the painting scene does it: from the .vox file bytes to one
// scene object per visible voxel, each instantiated from the scene's voxel template (an
// instanced cube, a box collider and the voxel record, on the model layer) with its colour,
// corner shading and number cell, and then the first frame, after which a tap can paint.
//
//   VoxModel/Build...        median time from bytes to the built model, and the first frame
//   VoxModel/Memory...       resident bytes added per visible voxel (RSS and heap), by part
//   VoxModel/Tap...          one tap: the ray cast and the paint of the voxel it hits
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "core/voxel_data_model.h"
#include "engine/core/engine.h"
#include "engine/core/object_pool.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/render/instance_batch.h"
#include "engine/render/material.h"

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

// The painting scene's voxel template: an instanced cube, a box collider and the voxel record,
// on the model layer.
void RegisterVoxelTemplate() {
    if (engine::Resources::HasTemplate(kTemplate)) return;
    engine::Resources::RegisterTemplate(kTemplate, [](engine::Transform* parent) {
        auto* go = engine::GameObject::Create("Voxel", parent);
        go->SetLayer(kiln::MVImporter::kModelLayer);
        go->AddComponent<engine::VoxelInstance>();
        go->AddComponent<engine::BoxCollider>();
        go->AddComponent<kiln::MVVoxModelVoxel>();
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
    Usage u;
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    u.rss = size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
    struct mallinfo2 mi = mallinfo2();
    u.heap = mi.uordblks + mi.hblkhd;
    u.pool = engine::ObjectPool::stats().bytesUsed;
    return u;
}

double Per(size_t after, size_t before, size_t n) { return n ? (double(after) - double(before)) / double(n) : 0.0; }

// Resident memory the model adds, per visible voxel. Free heap memory is returned to the system
// first, so that the model's pages are counted as they are touched rather than hidden in memory
// earlier benchmarks left behind. Parts by heap use at each stage: the parsed file, the objects
// with their components and names, and what the first frame adds (the collider hierarchy).
void MemoryPerVisibleVoxel(benchmark::State& state) {
    const auto& bytes = SpongeBytes();
    engine::ManualClock clock;
    engine::Runtime rt(&clock);
    RegisterVoxelTemplate();
    auto material = std::make_shared<engine::Material>("Unlit/Color");
    rt.Tick(1.0 / 60.0);
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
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
    return true;
}();

}  // namespace
