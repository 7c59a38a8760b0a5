// Rendering costs of the painting scene's voxel model: 146 000 instanced voxels on a
// 1080 x 1920 headless frame (llvmpipe, a CPU renderer: a figure, not a target), and the engine's
// CPU time of frames in which nothing changed or a few voxels changed.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/kept_scene.h"
#include "core/voxel_shaders.h"
#include "engine/core/engine.h"
#include "engine/render/render.h"
#include "engine/testing/harness.h"

using namespace engine;

namespace {

constexpr int kVoxels = 146000;

// The frame runs on this thread from start to end, so its wall time is its CPU time; the time
// inside the driver's draw calls is measured with the same clock.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::shared_ptr<Material> VoxelMaterial(const char* shader) {
    kiln::RegisterVoxelShaders();
    return std::make_shared<Material>(shader);
}

// A 54 x 54 x 51 block (146 000 voxels after trimming the last layer) under one batch root,
// seen from the painting camera's angle, filling a portrait screen.
struct VoxelScene {
    Harness h{[] { HarnessOptions o; o.screenWidth = 1080; o.screenHeight = 1920; return o; }()};
    GameObject* root = nullptr;
    std::vector<VoxelInstance*> voxels;
    std::shared_ptr<Material> painted = VoxelMaterial(kiln::kPaintedVoxelShader);
    std::shared_ptr<Material> unpainted = VoxelMaterial(kiln::kUnpaintedVoxelShader);

    VoxelScene() {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        auto* cam = camGo->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 60;
        cam->backgroundColor = {0.95f, 0.92f, 0.88f, 1};
        camGo->transform().SetPosition({0, 0, -150});
        root = GameObject::Create("Model");
        root->AddComponent<InstanceBatch>();
        root->transform().SetRotation(Quaternion::AngleAxis(-22, Vector3::right()) * Quaternion::Euler(0, 35, 0));
        voxels.reserve(kVoxels);
        engine::CornerShade shade;  // every face exposed, its first corner darker
        shade.levels = {153, 255, 255, 255};
        for (int k = 0; k < 24; ++k) shade.bits |= uint64_t(k % 4 == 0 ? 0 : 1) << (2 * k);
        shade.bits |= uint64_t(63) << 48;
        for (int i = 0; i < kVoxels; ++i) {
            int x = i % 54, y = (i / 54) % 54, z = i / (54 * 54);
            auto* go = GameObject::Create("Voxel", &root->transform());
            go->SetLayer(9);
            go->transform().SetLocalPosition({float(x) - 26.5f, float(y) - 26.5f, float(z) - 25.0f});
            auto* v = go->AddComponent<VoxelInstance>();
            v->SetColor(Color32{uint8_t(40 + x * 4), uint8_t(40 + y * 4), uint8_t(60 + z * 3), 255});
            v->SetShade(shade);
            v->SetNumberCell(1 + (x + y) % 7, (z % 7));
            v->SetMaterial((x + y + z) % 3 == 0 ? painted : unpainted);
            voxels.push_back(v);
        }
        h.Step();
        GraphicsDevice::Finish();
    }
};

VoxelScene& Scene() {
    return kiln::bench::KeptScene<VoxelScene>();  // built once: 146 000 objects take a while
}

void BM_RenderFrame_146kInstancedVoxels_1080x1920_llvmpipe(benchmark::State& state) {
    VoxelScene& s = Scene();
    Graphics& g = Graphics::Get();
    g.renderEveryFrame = true;
    g.keepUnchangedFrames = false;  // every frame is drawn: its drawing is what is timed
    for (auto _ : state) {
        s.h.Step();
        GraphicsDevice::Finish();  // wait for the software rasteriser too
    }
    g.stats().Reset();
    s.h.Step();
    state.counters["draw_calls"] = double(g.stats().drawCalls);
    state.counters["instances"] = double(g.stats().instancesDrawn);
    g.keepUnchangedFrames = true;
}
BENCHMARK(BM_RenderFrame_146kInstancedVoxels_1080x1920_llvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// CPU of the engine in a frame where nothing changed: the whole frame on this thread, less the
// time inside the driver's draw calls (llvmpipe runs the emulated GPU's vertex stage there). The
// frame is kept from the one before (arg 1, as the game runs) or drawn again (arg 0:
// Graphics::keepUnchangedFrames off).
void BM_UnchangedFrameEngineCpu_146kInstancedVoxels(benchmark::State& state) {
    VoxelScene& s = Scene();
    Graphics& g = Graphics::Get();
    g.renderEveryFrame = true;
    g.keepUnchangedFrames = state.range(0) == 1;
    s.h.Step();
    GraphicsDevice::Finish();
    double engineCpu = 0, frameCpu = 0, driver = 0;
    int64_t refreshed = 0, uploaded = 0, frames = 0, kept = 0;
    std::vector<double> perFrame;
    for (auto _ : state) {
        g.stats().Reset();
        double c0 = Now();
        s.h.Step();
        double c1 = Now();
        state.PauseTiming();
        GraphicsDevice::Finish();
        state.ResumeTiming();
        frameCpu += c1 - c0;
        driver += g.stats().drawCallSeconds;
        engineCpu += (c1 - c0) - g.stats().drawCallSeconds;
        perFrame.push_back((c1 - c0) - g.stats().drawCallSeconds);
        refreshed += g.stats().instancesRefreshed;
        uploaded += g.stats().bytesUploaded;
        kept += g.stats().framesKept;
        ++frames;
    }
    state.counters["engine_cpu_ms"] = engineCpu / double(frames) * 1e3;
    // (the mean counts the frames in which another process took the core; the median does not)
    std::sort(perFrame.begin(), perFrame.end());
    if (!perFrame.empty()) state.counters["engine_cpu_ms_median"] = perFrame[perFrame.size() / 2] * 1e3;
    state.counters["frame_cpu_ms"] = frameCpu / double(frames) * 1e3;
    state.counters["in_draw_calls_ms"] = driver / double(frames) * 1e3;
    state.counters["records_rebuilt"] = double(refreshed) / double(frames);
    state.counters["bytes_uploaded"] = double(uploaded) / double(frames);
    state.counters["frames_kept"] = double(kept) / double(frames);
    g.keepUnchangedFrames = true;
}
BENCHMARK(BM_UnchangedFrameEngineCpu_146kInstancedVoxels)->ArgName("frame_kept")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2);

// A frame of the painting loop: 20 voxels painted (material switched and highlight cleared),
// with the face draw (arg 0) and with whole cubes (arg 1, for comparison).
void BM_FramePainting20Of146kVoxelsEngineCpu(benchmark::State& state) {
    VoxelScene& s = Scene();
    Graphics& g = Graphics::Get();
    g.renderEveryFrame = true;
    InstanceBatch::SetDrawHiddenFaces(state.range(0) == 1);
    s.h.Step();
    size_t next = 0;
    double engineCpu = 0;
    int64_t frames = 0, uploaded = 0;
    for (auto _ : state) {
        g.stats().Reset();
        double c0 = Now();
        for (int i = 0; i < 20; ++i) {
            VoxelInstance* v = s.voxels[next];
            next = (next + 7919) % s.voxels.size();
            v->SetMaterial(v->material() == s.painted ? s.unpainted : s.painted);
            v->SetHighlight(!v->highlight());
        }
        s.h.Step();
        double c1 = Now();
        state.PauseTiming();
        GraphicsDevice::Finish();
        state.ResumeTiming();
        engineCpu += (c1 - c0) - g.stats().drawCallSeconds;
        uploaded += g.stats().bytesUploaded;
        ++frames;
    }
    state.counters["engine_cpu_ms"] = engineCpu / double(frames) * 1e3;
    state.counters["bytes_uploaded"] = double(uploaded) / double(frames);
    InstanceBatch::SetDrawHiddenFaces(false);
}
BENCHMARK(BM_FramePainting20Of146kVoxelsEngineCpu)->ArgName("whole_cubes")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
