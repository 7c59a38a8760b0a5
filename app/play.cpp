// kiln play: the game with the desktop host, in a window, or headless without a display.
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/autoplay.h"
#include "app/island_script.h"
#include "app/cli.h"
#include "app/desktop_host.h"
#include "app/home_page.h"
#include "app/play_script.h"
#include "app/samples.h"
#include "app/vox_import_file.h"
#include "app/window_loop.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/install_game.h"
#include "shell/mir_localize_mgr.h"
#include "shell/tutorial_manager.h"

namespace kiln::app {

using engine::Paths;

namespace {

const char* kPlayHelp =
    "usage: kiln play [FILE] [--headless] [--sample NAME] [--out DIR] [--script FILE] [--seconds S]\n"
    "  Opens the game with the desktop host's home page in a window. Without a display (or with\n"
    "  --headless) it plays a sample by itself instead: colour by colour, tapping every voxel,\n"
    "  and writes screenshots into DIR (default: the temporary data folder's 'play').\n"
    "  FILE           opens that model (a file in the newer layout of current voxel editors is\n"
    "                 converted first, as kiln import does, into the data folder's 'imported')\n"
    "  --script FILE  runs a scripted session headlessly (the commands are listed in the README)\n"
    "  --sample NAME  the sample to play headlessly (default: mushroom)\n"
    "  --seconds S    quit the window after S seconds (for checks)";

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

DesktopHost::Settings HostSettings() {
    DesktopHost::Settings s;
    s.samplesFolder = SamplesFolder();
    s.tutorialPath = Paths::Combine(s.samplesFolder, "tutorial.vox");
    return s;
}

// The guided first-run tutorial is not part of the program yet, so players start as if they
// had finished its level (the painting scene then opens every colour and gesture).
void SkipMissingTutorial() {
    if (!TutorialManager::isTutorialLevelFinished()) TutorialManager::SetIsTutorialLevelFinished(true);
}

void PrintFiles(const engine::Harness& h) {
    std::printf("files written under %s:\n", h.root().c_str());
    for (const auto& f : h.FilesWritten()) std::printf("  %s\n", f.c_str());
}

// A headless session on the harness: the data of this session lives under `out`.
int RunHeadless(const Args& args) {
    std::string out = args.Value("--out", Paths::Combine(Paths::TemporaryCachePath(), "play"));
    if (!engine::CreateDirectory(out)) return Fail("cannot create the output folder " + out);
    std::string samples = SamplesFolder();
    if (!engine::Exists(Paths::Combine(samples, "tutorial.vox")) && !WriteSamples(samples)) return Fail("no samples in " + samples);

    engine::Harness h({.language = LanguageFromEnvironment(), .root = Paths::Combine(out, "data")});
    DesktopHost::Settings s = HostSettings();
    s.openSharedFiles = false;
    DesktopHost host(s);
    host.Load();
    host.Install();
    SkipMissingTutorial();
    InstallGame({});
    h.LoadScene("Loading");
    h.RunFor(0.3);

    if (args.Has("--script")) {
        std::string file = args.Value("--script");
        auto text = engine::ReadAllText(file);
        if (!text) return Fail("cannot read the script " + file);
        std::vector<ScriptCommand> commands;
        std::string error;
        if (!ParseScript(*text, commands, error)) return Fail(file + ": " + error);
        ScriptHooks hooks;
        hooks.open = [&](const std::string& path) { host.OpenModel(path); };
        hooks.paintable = ModelPaintable;
        hooks.voxelOnScreen = [](int x, int y, int z, float& sx, float& sy, std::string& why) {
            bool reachable = false;
            const bool shown = VoxelTapPoint(x, y, z, sx, sy, reachable);
            const std::string voxel = "voxel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
            if (!shown) why = "no " + voxel + " on the screen";
            else if (!reachable) why = "the " + voxel + " faces away or is covered: a tap there would not reach it";
            return shown && reachable;
        };
        hooks.island = [&h](const std::string& source) { return OpenIslandScene(h, source); };
        hooks.cellOnScreen = IslandCellOnScreen;
        bool ok = RunScript(h, commands, hooks, out, error);
        PrintFiles(h);
        if (!ok) return Fail(file + ": " + error);
        return 0;
    }

    std::string name = args.Value("--sample", "mushroom");
    std::string path;
    for (const auto& info : SampleList())
        if (info.name == name) path = Paths::Combine(samples, info.file);
    if (!args.positional.empty()) {
        std::string error;
        path = PlayableFile(args.positional[0], Paths::PersistentDataPath(), error);
        if (path.empty()) return Fail(error);
    }
    if (path.empty()) return Fail("no sample named " + name);
    std::printf("playing %s headlessly\n", path.c_str());
    host.OpenModel(path);
    AutoplayResult r = PaintOpenModel(h, out);
    std::printf("taps: %d, turns: %d, hints: %d (%d voxels no view reaches painted by the hint), finished: %s\n", r.taps,
                r.turns, r.hints, r.hintPainted, r.finished ? "yes" : "no");
    if (r.unreachable) std::printf("voxels no tap could reach: %d\n", r.unreachable);
    for (const auto& shot : r.screenshots) std::printf("screenshot: %s\n", shot.c_str());
    PrintFiles(h);
    return r.finished ? 0 : 3;
}

int RunWindowed(const Args& args) {
    std::string file;
    if (!args.positional.empty()) {
        std::string error;
        file = PlayableFile(args.positional[0], Paths::PersistentDataPath(), error);
        if (file.empty()) return Fail(error);
    }
    engine::Runtime runtime;
    engine::Application::SetSystemLanguage(LanguageFromEnvironment());
    WindowOptions w;
    if (args.Has("--seconds")) w.quitAfterSeconds = std::atof(args.Value("--seconds").c_str());
    if (!OpenGameWindow(w)) return -1;
    std::string samples = SamplesFolder();
    if (!engine::Exists(Paths::Combine(samples, "tutorial.vox"))) WriteSamples(samples);
    DesktopHost host(HostSettings());
    host.Load();
    host.Install();
    SkipMissingTutorial();
    InstallGame({});
    engine::SceneManager::LoadScene("Loading");
    HomePage page(host, samples);
    host.onHomePageVisible = [&](bool v) { page.SetVisible(v); };
    host.onToast = [&](const std::string& t) { page.ShowToast(t); };
    w.everyFrame = [&] {
        page.Refresh();
        if (!file.empty() && engine::Time::realtimeSinceStartup() > 0.3f) host.OpenModel(std::exchange(file, ""));
    };
    int rc = RunWindowLoop(w);
    engine::PlayerPrefs::Save();
    host.Save();
    return rc;
}

}  // namespace

int RunPlay(const std::vector<std::string>& in) {
    Args args;
    std::string error;
    if (!ParseArgs(in, {"--headless", "--help"}, {"--sample", "--out", "--script", "--seconds"}, args, error)) return Fail(error);
    if (args.Has("--help")) {
        std::puts(kPlayHelp);
        return 0;
    }
    if (args.positional.size() > 1) return Fail("play takes at most one FILE; see kiln play --help");
    if (!args.Has("--headless") && !args.Has("--script")) {
        if (HasDisplay()) {
            int rc = RunWindowed(args);
            if (rc >= 0) return rc;
            std::printf("the window could not open; playing headlessly instead\n");
        } else {
            std::printf("no display: playing a sample headlessly\n");
        }
    }
    return RunHeadless(args);
}

}  // namespace kiln::app
