// kiln play: the game with the desktop host, in a window, or headless without a display.
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/autoplay.h"
#include "app/desktop_input.h"
#include "app/island_script.h"
#include "app/cli.h"
#include "app/data_folder.h"
#include "app/desktop_host.h"
#include "app/gallery_store.h"
#include "app/home_page.h"
#include "app/play_script.h"
#include "app/samples.h"
#include "app/vox_import_file.h"
#include "app/window_loop.h"
#include "engine/ar/simulated_ar_engine.h"
#include "engine/ar/unsupported_ar_engine.h"
#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/io/player_prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui_testing.h"
#include "game/install_game.h"
#include "host/kiln_native_method.h"
#include "host/scene_flow_state.h"
#include "painting/achievement_manager.h"
#include "painting/game_controller.h"
#include "painting/like_list_utils.h"
#include "shell/loading_controller.h"
#include "shell/mir_localize_mgr.h"
#include "shell/tutorial_manager.h"

namespace kiln::app {

using engine::Paths;

namespace {

const char* kPlayHelp =
    "usage: kiln play [FILE] [--headless] [--sample NAME] [--out DIR] [--script FILE] [--seconds S] [--test-mode]\n"
    "  Opens the game with the desktop host's home page in a window. Without a display (or with\n"
    "  --headless) it plays a sample by itself instead: colour by colour, tapping every voxel,\n"
    "  and writes screenshots into DIR (default: the temporary data folder's 'play').\n"
    "  FILE           opens that model (a file in the newer layout of current voxel editors is\n"
    "                 converted first, as kiln import does, into the data folder's 'imported')\n"
    "  --script FILE  runs a scripted session headlessly (the commands are listed in the README)\n"
    "  --sample NAME  the sample to play headlessly (default: mushroom)\n"
    "  --seconds S    quit the window after S seconds (for checks)\n"
    "  --simulated-ar the AR preview on a simulated AR engine (a generated room; the mouse, not\n"
    "                 pressed, aims the simulated phone); otherwise the desktop has no AR\n"
    "  --test-mode    the development switch: the painting scene's paint-all button and voxel total, the\n"
    "                 island scene's add-coins button and frame-rate text";

// A variable that is set but empty counts as no display.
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

// A first run of the headless player: it closes the tutorial's title dialog, skips the guided
// steps, takes the starter pack and today's gift, as a player in a hurry does. False when a
// step did not appear.
bool PlayThroughFirstRun(engine::Harness& h) {
    auto scene = [] { return engine::SceneManager::GetActiveScene().name(); };
    // Waiting until the button is reachable, not just present, keeps the click from landing before
    // the dialog takes input. Running out of the 15 seconds makes the whole first run fail.
    if (!h.RunUntil([&] { return engine::UiTesting::IsReachable("TutorialTitleDialog/Panel/Close"); }, 15.0)) return false;
    h.Click("TutorialTitleDialog/Panel/Close");
    if (!h.RunUntil([&] { return engine::UiTesting::IsReachable("TutorialCanvas/Skip"); }, 5.0)) return false;
    h.Click("TutorialCanvas/Skip");
    // Here the box need merely exist; the fixed 4 seconds below give it time to be ready for the
    // first tap.
    if (!h.RunUntil([] { return engine::UiTesting::Find("TutorialVictoryDlg/Box") != nullptr; }, 60.0)) return false;
    // In engine coordinates, y up: on a screen of 1080 by 1920 this is (540, 288), in the lower
    // part of the picture.
    const engine::Vector2 away{float(h.options().screenWidth) * 0.5f, float(h.options().screenHeight) * 0.15f};
    h.RunFor(4.0);
    h.gestures().Tap(away);  // the box opens
    h.RunFor(3.5);
    h.gestures().Tap(away);  // the items fly home
    if (!h.RunUntil([&] { return scene() == "Attendance"; }, 5.0)) return false;
    h.Click("Canvas/Receive");
    h.RunFor(3.5);
    h.Click("Canvas/PrizeDisplay");
    std::printf("first run: tutorial skipped, starter pack and the day's gift taken\n");
    return true;
}

// The desktop's device AR engine: none, or the simulated room.
std::shared_ptr<engine::ar::AREngine> AREngineFor(const Args& args) {
    if (args.Has("--simulated-ar")) return std::make_shared<engine::ar::SimulatedAREngine>();
    return std::make_shared<engine::ar::UnsupportedAREngine>();
}

void PrintFiles(const engine::Harness& h) {
    std::printf("files written under %s:\n", h.root().c_str());
    for (const auto& f : h.FilesWritten()) std::printf("  %s\n", f.c_str());
}

// The host opens a model; on the first model after the tutorial the player closes the tools'
// introduction first.
void OpenAsAPlayer(engine::Harness& h, DesktopHost& host, const std::string& path) {
    // Read before the model opens, so it tells whether the introduction was still due at that
    // moment. If the dialog does not show within 15 seconds, the session goes on without the
    // click.
    const bool toolIntroduction = !TutorialManager::isPropertyTutorFinished();
    host.OpenModel(path);
    if (toolIntroduction &&
        h.RunUntil([] { return engine::UiTesting::IsReachable("TutorialPropDlg/Panel/Close"); }, 15.0))
        h.Click("TutorialPropDlg/Panel/Close");
}

// A headless session on the harness: the data of this session lives under `out`.
int RunHeadless(const Args& args) {
    std::string out = args.Value("--out", Paths::Combine(Paths::TemporaryCachePath(), "play"));
    if (!engine::CreateDirectory(out)) return Fail("cannot create the output folder " + out);
    // Held in a local for the whole session, and claimed before the harness puts its data under
    // this folder.
    auto folderLock = ClaimDataFolder(out);
    if (!folderLock) return 1;
    std::string samples = SamplesFolder();
    // tutorial.vox stands for the whole sample set: where it exists nothing is rewritten, and
    // where it is missing the samples are written first.
    if (!engine::Exists(Paths::Combine(samples, "tutorial.vox")) && !WriteSamples(samples)) return Fail("no samples in " + samples);

    // The session's data goes into a subfolder of its own, apart from the scripted screenshots,
    // whose names are joined to the output folder itself.
    engine::Harness h({.language = LanguageFromEnvironment(), .root = Paths::Combine(out, "data")});
    DesktopHost::Settings s = HostSettings();
    s.openSharedFiles = false;
    s.offersARPreview = args.Has("--simulated-ar");
    DesktopHost host(s);
    // The host is loaded and installed before the game, and the game before the first scene, so
    // "Loading" finds both in place. The windowed run keeps the same order.
    host.Load();
    host.Install();
    InstallGame({.testMode = args.Has("--test-mode"), .arEngine = AREngineFor(args)});
    h.LoadScene("Loading");
    h.RunFor(0.3);
    // The first run is played solely while the tutorial is unfinished. Its failure ends the
    // session, because the script or the autoplay could then face a dialog instead of a model.
    if (!TutorialManager::isTutorialLevelFinished() && !PlayThroughFirstRun(h)) return Fail("the first run did not go through");

    if (args.Has("--script")) {
        std::string file = args.Value("--script");
        auto text = engine::ReadAllText(file);
        if (!text) return Fail("cannot read the script " + file);
        std::vector<ScriptCommand> commands;
        std::string error;
        // The whole script is parsed before its first command runs, so a mistyped verb near the
        // end is found before any command has taken effect.
        if (!ParseScript(*text, commands, error)) return Fail(file + ": " + error);
        ScriptHooks hooks;
        hooks.open = [&](const std::string& path) { OpenAsAPlayer(h, host, path); };
        hooks.paintable = ModelPaintable;
        hooks.voxelOnScreen = [](int x, int y, int z, float& sx, float& sy, std::string& why) {
            bool reachable = false;
            // The two failures get separate reasons: a voxel that is not on the screen, and one
            // that is but is turned away or covered. Both return false, so the script does not
            // tap.
            const bool shown = VoxelTapPoint(x, y, z, sx, sy, reachable);
            const std::string voxel = "voxel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
            if (!shown) why = "no " + voxel + " on the screen";
            else if (!reachable) why = "the " + voxel + " faces away or is covered: a tap there would not reach it";
            return shown && reachable;
        };
        hooks.island = [&h](const std::string& source) { return OpenIslandScene(h, source); };
        hooks.cellOnScreen = IslandCellOnScreen;
        bool ok = RunScript(h, commands, hooks, out, error);
        // Listed before the result is tested, so a failed script still shows what it wrote.
        PrintFiles(h);
        if (!ok) return Fail(file + ": " + error);
        return 0;
    }

    std::string name = args.Value("--sample", "mushroom");
    std::string path;
    // An unknown name leaves path empty, which is reported further down. A FILE argument replaces
    // the sample, so the name does not matter then.
    for (const auto& info : SampleList())
        if (info.name == name) path = Paths::Combine(samples, info.file);
    if (!args.positional.empty()) {
        std::string error;
        path = PlayableFile(args.positional[0], Paths::PersistentDataPath(), error);
        if (path.empty()) return Fail(error);
    }
    if (path.empty()) return Fail("no sample named " + name);
    std::printf("playing %s headlessly\n", path.c_str());
    OpenAsAPlayer(h, host, path);
    AutoplayResult r = PaintOpenModel(h, out);
    std::printf("taps: %d, turns: %d, hints: %d (%d voxels no view reaches painted by the hint), finished: %s\n", r.taps,
                r.turns, r.hints, r.hintPainted, r.finished ? "yes" : "no");
    if (r.unreachable) std::printf("voxels no tap could reach: %d\n", r.unreachable);
    for (const auto& shot : r.screenshots) std::printf("screenshot: %s\n", shot.c_str());
    PrintFiles(h);
    // 3 tells the caller that the session ran to its end but left the model unfinished.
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
    auto folderLock = ClaimDataFolder(Paths::PersistentDataPath());
    if (!folderLock) return 1;
    // -1 is the sign for RunPlay to go on headlessly. The failed lock above returns 1 instead,
    // which ends the program.
    if (!OpenGameWindow(w)) return -1;
    std::string samples = SamplesFolder();
    if (!engine::Exists(Paths::Combine(samples, "tutorial.vox"))) WriteSamples(samples);
    DesktopHost::Settings s = HostSettings();
    s.offersARPreview = args.Has("--simulated-ar");
    DesktopHost host(s);
    host.Load();
    host.Install();
    std::shared_ptr<engine::ar::AREngine> arEngine = AREngineFor(args);
    InstallGame({.testMode = args.Has("--test-mode"), .arEngine = arEngine});
    engine::SceneManager::LoadScene("Loading");
    GalleryStore gallery(samples);
    gallery.Load();
    HomePage page(host, gallery);
    // Both callbacks hold the page by reference, and so does the frame function below, so they are
    // for use while this function is still running.
    host.onHomePageVisible = [&](bool v) { page.SetVisible(v); };
    host.onToast = [&](const std::string& t) { page.ShowToast(t); };
    AddHomeEntries(page, host, samples);
    // A model given on the command line or dropped on the window joins the gallery and opens.
    if (!file.empty()) gallery.Add(file);
    ConnectHomePage(*WindowPlatform(), page);
    // Null without --simulated-ar, and then the frame function leaves out the aiming by mouse.
    auto* phone = dynamic_cast<engine::ar::SimulatedAREngine*>(arEngine.get());
    w.everyFrame = [&, phone] {
        page.Refresh();
        // The model waits until 0.3 seconds after the start, which gives "Loading" time to come
        // up. The exchange empties the variable, so later frames do not open it again.
        if (!file.empty() && engine::Time::realtimeSinceStartup() > 0.3f) host.OpenModel(std::exchange(file, ""));
        // The simulated phone follows the mouse while no button is held.
        engine::MouseTouchMapper& mouse = engine::Input::mouse();
        if (phone && !mouse.oneFingerDown() && !mouse.panning() && !mouse.pinching()) {
            const engine::Vector2 c = mouse.cursor();
            // Turns the cursor into shares of the screen: x 400 of 800 gives 0.5. The lower bound
            // of 1 avoids a division by zero when the screen size is reported as 0.
            phone->AimAt({c.x / float(std::max(1, engine::Screen::width())), c.y / float(std::max(1, engine::Screen::height()))});
        }
    };
    // The result is kept aside, because preferences, host state and gallery are still to be dealt
    // with after the loop ends.
    int rc = RunWindowLoop(w);
    engine::PlayerPrefs::Save();
    host.Save();
    gallery.RecordOpenModel();
    return rc;
}

}  // namespace

void AddHomeEntries(HomePage& page, DesktopHost& host, const std::string& samples) {
    // The entries name the receiver instead of holding a pointer to it, as StartOver destroys that
    // object and clears its Instance.
    const std::string receiver(KilnNativeMethod::kReceiverName);
    page.AddEntry("Attendance", "Daily gifts", [receiver] { engine::SendMessage(receiver, "EntryAttendanceScene", ""); });
    page.AddEntry("Spin", "Spin the wheel", [receiver] { engine::SendMessage(receiver, "EntrySpinScene", ""); });
    // "1": the island without its first-visit tutorial (the scene shows its own hint once).
    page.AddEntry("Island", "My islands", [receiver] { engine::SendMessage(receiver, "EntryIslandScene", "1"); });
    // The host is held by reference and must outlive the page's entries; the folder name is
    // copied, so the caller's string may go away.
    page.AddEntry("FreshStart", "Start over", [&host, samples] { StartOver(host, samples); });
}

// A fresh first run: the preference store, the game's files and the host's state are wiped,
// the objects kept across scenes go, and the game starts again at "Loading".
void StartOver(DesktopHost& host, const std::string& samples) {
    engine::PlayerPrefs::DeleteAll();
    const std::string persistent = Paths::PersistentDataPath();
    // The folder is deleted and made again before the preferences and the host state are saved; a
    // save placed earlier could be lost with the folder.
    engine::DeleteDirectory(persistent);
    engine::CreateDirectory(persistent);
    engine::PlayerPrefs::Save();
    host.state() = DesktopHostState{};
    host.Save();
    if (!engine::Exists(Paths::Combine(samples, "tutorial.vox"))) WriteSamples(samples);
    // These statics outlive a scene change, so without clearing them the new run would start with
    // the old likes, blocks and scene name.
    LikeListUtils::likeList.clear();
    AchievementManager::blocksDic.clear();
    SceneFlowState::lastSceneName.clear();
    // This object is kept across scenes, so loading one does not remove it. Nulling the pointer
    // keeps later code from using an object that is going away.
    if (LoadingController* l = LoadingController::instance) {
        engine::Destroy(&l->gameObject());
        LoadingController::instance = nullptr;
    }
    if (KilnNativeMethod* k = KilnNativeMethod::Instance) {
        engine::Destroy(&k->gameObject());
        KilnNativeMethod::Instance = nullptr;
    }
    engine::SceneManager::LoadScene("Loading");
}

int RunPlay(const std::vector<std::string>& in) {
    Args args;
    std::string error;
    if (!ParseArgs(in, {"--headless", "--help", "--simulated-ar", "--test-mode"}, {"--sample", "--out", "--script", "--seconds"}, args, error)) return Fail(error);
    if (args.Has("--help")) {
        std::puts(kPlayHelp);
        return 0;
    }
    if (args.positional.size() > 1) return Fail("play takes at most one FILE; see kiln play --help");
    // --script alone is enough for a headless run, even where a display exists.
    if (!args.Has("--headless") && !args.Has("--script")) {
        if (HasDisplay()) {
            int rc = RunWindowed(args);
            // A negative result means the window did not open and falls through to the headless
            // run; another result becomes the exit code.
            if (rc >= 0) return rc;
            std::printf("the window could not open; playing headlessly instead\n");
        } else {
            std::printf("no display: playing a sample headlessly\n");
        }
    }
    return RunHeadless(args);
}

}  // namespace kiln::app
