// The completion video's costs at 480 x 854, 30 fps, 5 909 760 bit/s, a key frame every 90
// frames: encoding alone (pictures rendered beforehand, fed to the MP4 encoder as the
// recorder's thread does), drawing the cameras into the video target and reading the picture
// back on one thread (llvmpipe, a CPU renderer, so a figure for this machine and not a
// target), and the whole recorder driven by the game loop, its pictures read back by its own
// thread (the default) or, for the comparison, on the main thread.
//
// x_realtime: seconds of video made per second of wall time (at least 3 keeps the encoder
// ahead of a 30 fps game with room to spare).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/kept_scene.h"
#include "core/voxel_shaders.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/render/render.h"
#include "engine/testing/harness.h"
#include "engine/video/mp4_encoder.h"
#include "engine/video/video_recorder.h"

using namespace engine;

namespace {

constexpr int kWidth = 480, kHeight = 854, kFps = 30;

VideoSettings CompletionVideo(const std::string& path) {
    VideoSettings s;
    s.width = kWidth;
    s.height = kHeight;
    s.frameRate = kFps;
    s.bitrate = 5909760;
    s.keyFrameInterval = 90;
    s.path = path;
    return s;
}

// A 24 x 24 x 24 ball of instanced voxels (about 7 200) in many colours, turning and
// rebuilding itself layer by layer, seen by a perspective camera on a pastel background: a
// picture that changes everywhere every frame, like the completion video.
struct VoxelBall {
    kiln::bench::NoKeptScene noKeptScene;
    Harness h{[] { HarnessOptions o; o.screenWidth = 1080; o.screenHeight = 1920; o.framesPerSecond = kFps; return o; }()};
    Camera* camera = nullptr;
    GameObject* root = nullptr;
    std::vector<GameObject*> voxels;  // bottom layer first
    int frame = 0;

    VoxelBall() {
        auto* camGo = GameObject::Create("Main Camera");
        camGo->SetTag("MainCamera");
        camera = camGo->AddComponent<Camera>();
        camera->fieldOfView = 40;
        camera->backgroundColor = {0.86f, 0.92f, 0.98f, 1};
        camGo->transform().SetPosition({0, 0, -60});
        root = GameObject::Create("Model");
        root->AddComponent<InstanceBatch>();
        kiln::RegisterVoxelShaders();
        auto painted = std::make_shared<Material>(kiln::kPaintedVoxelShader);
        engine::CornerShade shade;  // every face exposed, its first corner darker
        shade.levels = {170, 255, 255, 255};
        for (int k = 0; k < 24; ++k) shade.bits |= uint64_t(k % 4 == 0 ? 0 : 1) << (2 * k);
        shade.bits |= uint64_t(63) << 48;
        for (int y = 0; y < 24; ++y)
            for (int z = 0; z < 24; ++z)
                for (int x = 0; x < 24; ++x) {
                    float dx = x - 11.5f, dy = y - 11.5f, dz = z - 11.5f;
                    if (dx * dx + dy * dy + dz * dz > 12.0f * 12.0f) continue;
                    auto* go = GameObject::Create("Voxel", &root->transform());
                    go->SetLayer(9);
                    go->transform().SetLocalPosition({dx, dy, dz});
                    auto* v = go->AddComponent<VoxelInstance>();
                    v->SetColor(Color32{uint8_t(60 + x * 8), uint8_t(40 + y * 8), uint8_t(90 + z * 6), 255});
                    v->SetShade(shade);
                    v->SetMaterial(painted);
                    voxels.push_back(go);
                }
        h.Step();
    }

    // The next frame's scene: a few more voxels back in place, the ball turned a little.
    void Advance() {
        ++frame;
        const size_t shown = (size_t(frame) % 90) * voxels.size() / 60 + 1;  // 2 s to rebuild, 1 s whole
        for (size_t i = 0; i < voxels.size(); ++i) {
            bool on = i < shown;
            if (voxels[i]->activeSelf() != on) voxels[i]->SetActive(on);
        }
        root->transform().SetRotation(Quaternion::Euler(-20, float(frame) * 4.0f, 0));
    }
};

// 120 frames (4 s) of the ball, rendered once and kept for the encoding benchmark.
const std::vector<Image>& Frames() {
    static std::vector<Image>* frames = [] {
        auto* out = new std::vector<Image>();
        VoxelBall ball;
        for (int i = 0; i < 120; ++i) {
            ball.Advance();
            ball.h.Step();
            out->push_back(Graphics::Get().RenderCameraToImage(*ball.camera, kWidth, kHeight));
        }
        return out;
    }();
    return *frames;
}

// Outside the harness folders, which go with each harness.
std::string BenchVideoPath(const char* name) {
    std::string dir = (std::filesystem::temp_directory_path() / "kiln-video-bench").string();
    CreateDirectory(dir);
    return Paths::Combine(dir, name);
}

void BM_VideoEncode_480x854_30fps_4sOfVoxelBall(benchmark::State& state) {
    const std::vector<Image>& frames = Frames();
    if (frames.empty() || frames[0].empty()) {
        state.SkipWithError("no graphics device for the source frames");
        return;
    }
    const std::string path = BenchVideoPath("encode.mp4");
    int64_t written = 0;
    uint64_t bytes = 0;
    for (auto _ : state) {
        Mp4Encoder encoder;
        if (!encoder.Open(CompletionVideo(path))) {
            state.SkipWithError(encoder.error().c_str());
            return;
        }
        for (const Image& f : frames) encoder.WriteFrame(f.rgba.data(), f.width * 4);
        if (!encoder.Finish()) {
            state.SkipWithError(encoder.error().c_str());
            return;
        }
        written += encoder.framesWritten();
        bytes = FileSize(path).value_or(0);
    }
    state.counters["fps"] = benchmark::Counter(double(written), benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(double(written) / kFps, benchmark::Counter::kIsRate);
    state.counters["kbit_per_s"] = double(bytes) * 8 / (double(frames.size()) / kFps) / 1000;
    DeleteFile(path);
}
BENCHMARK(BM_VideoEncode_480x854_30fps_4sOfVoxelBall)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

// The main thread's part of a recorded frame: draw the camera into the 480 x 854 target and
// read the pixels back (the scene itself is moved outside the timing).
void BM_VideoRenderReadback_480x854_7kVoxelBall_llvmpipe(benchmark::State& state) {
    VoxelBall ball;
    RenderTexture target(kWidth, kHeight, 24);
    Graphics& g = Graphics::Get();
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ball.Advance();
        ball.h.Step();
        state.ResumeTiming();
        g.RenderCamera(*ball.camera, &target);
        Image img = target.ReadPixels();
        benchmark::DoNotOptimize(img.rgba.data());
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / kFps, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VideoRenderReadback_480x854_7kVoxelBall_llvmpipe)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

// The whole recorder: the game loop at 30 fps for 4 s of game time, as fast as the machine
// goes, until the file is finished. Argument 0: the main thread draws, the recorder's threads
// read back and encode; 1: the main thread reads back too (what a picture hook, or a device
// without a shared context, asks for).
void BM_VideoRecorder_480x854_30fps_4sOfVoxelBall_llvmpipe(benchmark::State& state) {
    const bool readOnMain = state.range(0) == 1;
    state.SetLabel(readOnMain ? "read on the main thread" : "read by the recorder's thread");
    VoxelBall ball;
    const std::string path = BenchVideoPath("recorder.mp4");
    int64_t frames = 0;
    double capture = 0;
    for (auto _ : state) {
        VideoRecorder recorder(CompletionVideo(path));
        recorder.AddCamera(ball.camera);
        bool ok = false;
        recorder.onComplete = [&](const VideoResult& r) { ok = r.ok; frames += r.frames; };
        if (readOnMain) recorder.onPicture = [](Image&) {};
        recorder.Start();
        for (int i = 0; i < 4 * kFps; ++i) {
            ball.Advance();
            ball.h.Step();
        }
        recorder.Stop();
        recorder.WaitForEncoder(600);
        ball.h.Step();
        capture += recorder.captureSeconds();
        if (!ok) {
            state.SkipWithError("the recording failed");
            return;
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(double(frames) / kFps, benchmark::Counter::kIsRate);
    state.counters["main_thread_ms_per_frame"] = frames ? capture / double(frames) * 1e3 : 0;
    DeleteFile(path);
}
BENCHMARK(BM_VideoRecorder_480x854_30fps_4sOfVoxelBall_llvmpipe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
