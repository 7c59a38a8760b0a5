// kiln video FILE --out MP4: the completion video of a model, painted colour by colour.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/autoplay.h"
#include "app/cli.h"
#include "app/desktop_host.h"
#include "capture/completion_replay.h"
#include "capture/recording_clock.h"
#include "capture/video_capture_manager.h"
#include "engine/core/time.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/testing/harness.h"
#include "engine/video/video_recorder.h"
#include "painting/game_controller.h"
#include "game/install_game.h"
#include "shell/tutorial_manager.h"

namespace kiln::app {

namespace {

const char* kVideoHelp =
    "usage: kiln video FILE --out MP4 [--size WxH]\n"
    "  Opens a voxel model (.vox) or a picture (.png) in the painting scene, paints it colour by\n"
    "  colour and records the completion video: the model rebuilt in the order it was painted,\n"
    "  turning, then the end card (H.264, 480 pixels wide, 30 frames per second, no sound).\n"
    "  --size WxH   the screen in pixels (default 1080x1920; the video is 480 x 480*H/W)";

}  // namespace

// Opens the model through the host, paints it, presses OK and copies the video the game recorded
// to the --out path. Each stage waits for the one before and returns through Fail with its own
// message when it does not arrive.
int RunVideo(const std::vector<std::string>& in) {
    Args args;
    std::string error;
    if (!ParseArgs(in, {"--help"}, {"--out", "--size"}, args, error)) return Fail(error);
    if (args.Has("--help")) {
        std::puts(kVideoHelp);
        return 0;
    }
    if (args.positional.size() != 1) return Fail("video needs exactly one FILE (see kiln video --help)");
    const std::string file = args.positional[0];
    const std::string out = args.Value("--out");
    if (out.empty()) return Fail("video needs --out MP4");
    if (!engine::Exists(file)) return Fail("no such file: " + file);
    int w = 1080, hgt = 1920;
    // Both numbers must be read: "1080x" yields only one and is refused. Without --size the
    // defaults above stand.
    if (args.Has("--size") && std::sscanf(args.Value("--size").c_str(), "%dx%d", &w, &hgt) != 2) return Fail("--size wants WxH");
    // Also turns away zero and negative sizes, which the %d conversions accept.
    if (w < 16 || hgt < 16 || w > 8192 || hgt > 8192) return Fail("--size must be between 16 and 8192 on each side");
    // A bare file name has no folder part and lands in the current folder, so there is nothing to
    // check.
    const std::string outDir = engine::DirectoryName(out);
    if (!outDir.empty() && !engine::DirectoryExists(outDir)) return Fail("no such folder for --out: " + outDir);

    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    // 50 frames per second: one physics step per frame, the pace the rebuild counts in.
    engine::Harness h({.screenWidth = w, .screenHeight = hgt, .framesPerSecond = 50});
    DesktopHost::Settings s;
    s.openSharedFiles = false;
    DesktopHost host(s);
    host.Install();
    TutorialManager::SetIsTutorialLevelFinished(true);
    // The player's OK through the scene's own completion rendering; no tools take part.
    InstallGame({.tools = false, .sceneFlow = false, .tutorial = false});
    h.LoadScene("Loading");
    h.RunFor(0.2);
    // OpenModel returns false only for a comma in the path, which is why the message can name the
    // cause.
    if (!host.OpenModel(std::filesystem::absolute(file).lexically_normal().string()))
        return Fail(file + ": a path with a comma cannot be opened (the host record is comma-separated)");
    // An empty text means the model is ready; anything else is the reason it is not. The
    // GameController instance is dereferenced only after this has passed.
    if (std::string why = WaitUntilModelPaintable(h, file); !why.empty()) return Fail(why);
    GameController& gc = *GameController::instance;
    // The count serves twice: zero ends the command here, and otherwise it is the voxel number in
    // the closing line.
    const int painted = CompletionReplay::PaintAllColourByColour(gc);
    if (painted == 0) return Fail("nothing of " + file + " could be painted");
    h.RunFor(1.0);  // the last paint effects settle

    // The player's OK: the scene's own completion rendering records the video.
    RecordingClock clock;
    // The clock has to watch before OnOK is called, or it could miss the start of the recording.
    clock.Watch(gc);
    gc.OnOK();
    // Negative times mean "not yet". The wait also ends when the game reaches state 2, so started
    // is tested separately to tell whether a recording took place at all.
    if (!h.RunUntil([&] { return clock.stopped >= 0 || gc.gameState == 2; }, 120.0) || clock.started < 0)
        return Fail("the recording of " + file + " did not start");
    // The encoder finishes the file on its own thread, in wall time.
    if (VideoCaptureManager* v = VideoCaptureManager::Instance)
        if (engine::VideoRecorder* r = v->videoRecorder.get()) r->WaitForEncoder(600.0);
    // The game needs more frames after the encoder is done before it reaches state 2, and the
    // video's path is read only then.
    if (!h.RunUntil([&] { return gc.gameState == 2; }, 5.0)) return Fail("the video of " + file + " was not finished");
    const std::string video = gc.capturedVideoPath;
    if (video.empty() || !engine::Exists(video)) return Fail("the video of " + file + " could not be written (see the log above)");
    // The game's own file stays where it was recorded; --out receives a copy.
    if (!engine::CopyFile(video, out)) return Fail("could not write " + out);
    // The length is the difference of the two clock readings: 3.2 and 15.7 print as 12.50 s.
    std::printf("%s: %d voxels, %.2f s\n", out.c_str(), painted, clock.stopped - clock.started);
    return 0;
}

}  // namespace kiln::app
