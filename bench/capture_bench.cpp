// The completion video as the painting scene makes it: a level-3 Menger sponge (27 x 27 x 27
// cells, 8 000 voxels, the outside ones shown) painted, then rebuilt in painting order while
// the recorder draws the main camera and the assistant camera (with the end card) into
// 480 x 854 frames, which its own threads read back and encode. The game loop runs as fast as the machine
// goes (50 frames per second of game time); the figure is seconds of video per second of wall
// time from the start of the rebuild until the file is finished (llvmpipe draws on the CPU, so
// it is this machine's figure, drawing included; the encoder alone is in video_bench).
#include <benchmark/benchmark.h>

#include "bench/kept_scene.h"
#include "bench/sponge_scene.h"

#include <chrono>
#include <string>

#include "capture/completion_replay.h"
#include "capture/recording_clock.h"
#include "capture/video_capture_manager.h"
#include "core/vox_shapes.h"
#include "core/vox_writer.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/host/message_receiver.h"
#include "engine/io/file_util.h"
#include "engine/testing/harness.h"
#include "engine/video/video_recorder.h"
#include "host/kiln_native_method.h"
#include "painting/game_controller.h"
#include "game/install_game.h"
#include "shell/tutorial_manager.h"

namespace {

using namespace kiln;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void BM_CompletionVideo_480x854_MengerSpongeL3_8000voxels_scene_llvmpipe(benchmark::State& state) {
    bench::ReleaseKeptScene();
    engine::Harness h({.screenWidth = 1080, .screenHeight = 1920, .framesPerSecond = 50});
    TutorialManager::SetIsTutorialLevelFinished(true);
    // The player's OK through the scene's own completion rendering, as kiln video makes it.
    InstallGame({.tools = false, .sceneFlow = false, .tutorial = false});
    h.LoadScene("Loading");
    h.RunFor(0.2);
    if (!bench::OpenSponge(h, state, 3, 20)) return;
    GameController& gc = *GameController::instance;
    const int painted = CompletionReplay::PaintAllColourByColour(gc);
    h.RunFor(1.0);
    // The scene's own completion rendering, timed from the recorder's start to its stop.
    RecordingClock clock;
    clock.Watch(gc);
    double videoSeconds = 0, mainThread = 0;
    int frames = 0, drawn = 0;
    for (auto _ : state) {
        clock.Reset();
        gc.gameState = 1;  // as OK leaves it
        const double begin = Now();
        gc.RecordVideo();
        bool done = h.RunUntil([&] { return clock.stopped >= 0; }, 60) && clock.started >= 0;
        if (engine::VideoRecorder* r = VideoCaptureManager::Instance->videoRecorder.get()) done = done && r->WaitForEncoder(600);
        if (!done || !h.RunUntil([&] { return gc.gameState == 2; }, 5) || gc.capturedVideoPath.empty()) {
            state.SkipWithError("the recording failed");
            return;
        }
        state.SetIterationTime(Now() - begin);
        videoSeconds += clock.stopped - clock.started;
        if (auto* recorder = VideoCaptureManager::Instance->videoRecorder.get()) {
            mainThread += recorder->captureSeconds();
            frames += recorder->framesWritten();
            drawn += recorder->picturesDrawn();
        }
        h.Step();
    }
    state.counters["voxels"] = painted;
    state.counters["x_realtime"] = benchmark::Counter(videoSeconds, benchmark::Counter::kIsRate);
    state.counters["main_thread_ms_per_frame"] = frames ? mainThread / frames * 1e3 : 0;
    state.counters["pictures_drawn_per_frame"] = frames ? double(drawn) / frames : 0;
}
BENCHMARK(BM_CompletionVideo_480x854_MengerSpongeL3_8000voxels_scene_llvmpipe)
    ->Unit(benchmark::kSecond)->UseManualTime()->Iterations(2);

}  // namespace
