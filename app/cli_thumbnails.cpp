// kiln thumbnails DIR: the batch tool's thumbnails of every model in a folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/cli.h"
#include "app/desktop_host.h"
#include "capture/batch_capture_tool.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/testing/harness.h"
#include "host/kiln_native_method.h"
#include "painting/game_controller.h"
#include "game/install_game.h"
#include "shell/tutorial_manager.h"

namespace kiln::app {

namespace {

const char* kThumbnailsHelp =
    "usage: kiln thumbnails DIR [--out OUTDIR]\n"
    "  Renders the thumbnail of every model (.vox) and picture (.png) in DIR the way the game's\n"
    "  batch tool does: opened fully painted, on white, 512 x 512 JPEG. Each is written as\n"
    "  OUTDIR/Thumb_<name>.jpg (default OUTDIR: DIR/thumbnails) and its path printed.";

}  // namespace

// The cheap checks on arguments and folders come first, so a usage mistake ends in Fail before the
// harness or a scene exists.
int RunThumbnails(const std::vector<std::string>& in) {
    Args args;
    std::string error;
    if (!ParseArgs(in, {"--help"}, {"--out"}, args, error)) return Fail(error);
    if (args.Has("--help")) {
        std::puts(kThumbnailsHelp);
        return 0;
    }
    if (args.positional.size() != 1) return Fail("thumbnails needs exactly one DIR (see kiln thumbnails --help)");
    // The game gets an absolute path with any "." and ".." folded away, while the error messages
    // repeat the spelling the user typed.
    const std::string dir = std::filesystem::absolute(args.positional[0]).lexically_normal().string();
    if (!engine::DirectoryExists(dir)) return Fail("no such folder: " + args.positional[0]);
    const size_t models = BatchCaptureTool::ModelFiles(dir).size();
    if (models == 0) return Fail("no models (.vox) or pictures (.png) in " + args.positional[0]);
    const std::string outDir = args.Value("--out", engine::Paths::Combine(dir, "thumbnails"));
    if (!engine::DirectoryExists(outDir) && !engine::CreateDirectory(outDir)) return Fail("could not create " + outDir);

    engine::Log::SetEchoLevel(engine::LogLevel::Error);
    engine::Harness h;
    DesktopHost::Settings s;
    // With this off the host starts no opener for shared files or links, so a batch run opens no
    // windows.
    s.openSharedFiles = false;
    DesktopHost host(s);
    // Installed before the scene loads, so that host calls made during loading find their classes
    // registered.
    host.Install();
    TutorialManager::SetIsTutorialLevelFinished(true);
    InstallGame({.sceneFlow = false, .tutorial = false, .batchThumbnailFolder = dir});
    // Stays null until a GameController exists; the wait below looks for the tool again on each
    // check.
    BatchCaptureTool* tool = nullptr;
    h.LoadScene("Loading");
    h.RunFor(0.2);
    engine::SendMessage(std::string(KilnNativeMethod::kReceiverName), "EntryMainScene", "");
    // Ten seconds for start-up plus twice the tool's two waits per model: 3 models get 10 + 6 x
    // (settle + after-capture) seconds.
    const double budget = 10.0 + double(models) * 2.0 * (BatchCaptureTool::kSettleSeconds + BatchCaptureTool::kAfterCaptureSeconds);
    if (!h.RunUntil(
            [&] {
                if (!tool && GameController::instance) tool = GameController::instance->GetComponent<BatchCaptureTool>();
                return tool && tool->finished;
            },
            budget)) return Fail("the batch tool did not finish");

    int written = 0;
    for (const std::string& thumb : tool->thumbnails) {
        // The file name is kept whole and the extension added, so Thumb_cat becomes Thumb_cat.jpg.
        const std::string target = engine::Paths::Combine(outDir, engine::FileName(thumb) + ".jpg");
        if (!engine::CopyFile(thumb, target)) return Fail("could not write " + target);
        std::printf("%s\n", target.c_str());
        ++written;
    }
    // Failures are reported after the copying, so the thumbnails that did succeed stay in the
    // output folder even though the command then fails.
    for (const std::string& failed : tool->failed) std::fprintf(stderr, "kiln: no thumbnail of %s (see the log above)\n", failed.c_str());
    if (!tool->failed.empty())
        return Fail(std::to_string(tool->failed.size()) + " of " + std::to_string(models) + " models could not be captured");
    // Reached with nothing written only when the tool listed neither thumbnails nor failures.
    return written > 0 ? 0 : Fail("no thumbnail was written");
}

}  // namespace kiln::app
