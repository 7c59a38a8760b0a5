/*
 * Checks play scripts from the text to the finished run. ParseScript turns text into ScriptCommand
 * entries that keep their source line, and RunScript plays these on a harness until one fails,
 * leaving a message that starts with that line. The tests go from parsing alone, to a bare canvas,
 * to whole sessions through RunPlay judged by exit code and stderr, to an island session that
 * needs hooks for the island and its cells. Most expectations compare error texts, so rewording a
 * message breaks them.
 */
#include <gtest/gtest.h>

#include "app/cli.h"
#include "app/island_script.h"
#include "app/play_script.h"
#include "core/vox_shapes.h"
#include "game/install_game.h"
#include "islands/island.h"
#include "islands/island_controller.h"
#include "islands/placing_voxel_model.h"
#include "shell/tutorial_manager.h"
#include "core/vox_writer.h"
#include "engine/core/engine.h"
#include "engine/io/file_util.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui.h"

using kiln::app::ParseScript;
using kiln::app::RunScript;
using kiln::app::ScriptCommand;

namespace {

TEST(PlayScript, ParsesCommandsAndNamesTheLineOfAFault) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    ASSERT_TRUE(ParseScript("# a session\nopen /tmp/my models/cat.vox\n\nwait 1.5  # settle\ntap 10 20\n", cmds, error));
    ASSERT_EQ(cmds.size(), 3u);
    EXPECT_EQ(cmds[0].rest, "/tmp/my models/cat.vox") << "paths may hold blanks";
    EXPECT_EQ(cmds[1].args, (std::vector<std::string>{"1.5"}));
    EXPECT_EQ(cmds[2].line, 5);

    cmds.clear();
    EXPECT_FALSE(ParseScript("wait 1\nfly 3\n", cmds, error));
    EXPECT_EQ(error, "line 2: unknown command 'fly'");
}

TEST(PlayScript, RunsAgainstTheHarnessAndStopsAtTheFirstFailure) {
    engine::Harness h({.screenWidth = 400, .screenHeight = 600});
    auto* canvasObject = engine::CreateUiObject("Canvas");
    canvasObject->AddComponent<engine::Canvas>();
    auto* button = engine::CreateUiObject("Go", &canvasObject->transform());
    button->AddComponent<engine::UiImage>();
    int clicks = 0;
    // The counter proves how often the click arrived, and the log line gives expect-log something
    // to find.
    button->AddComponent<engine::Button>()->onClick.AddListener([&] {
        ++clicks;
        engine::Log::Info("went");
    });
    h.Step();

    std::vector<ScriptCommand> cmds;
    std::string error;
    // Canvas/Go is the path of object names built above. The relative s.png lands in the output
    // folder handed to RunScript, which is why it is looked up under TemporaryPath.
    ASSERT_TRUE(ParseScript("wait 0.5\nclick Canvas/Go\nexpect-log went\ntap 20 20\nscreenshot s.png\n", cmds, error));
    EXPECT_TRUE(RunScript(h, cmds, {}, h.TemporaryPath(), error)) << error;
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(engine::Exists(h.TemporaryPath("s.png")));

    cmds.clear();
    ASSERT_TRUE(ParseScript("wait 0.1\nexpect-log never logged\nclick Canvas/Go\n", cmds, error));
    EXPECT_FALSE(RunScript(h, cmds, {}, h.TemporaryPath(), error));
    EXPECT_EQ(error, "line 2 (expect-log): no log line holds 'never logged'");
    EXPECT_EQ(clicks, 1) << "nothing runs after the failing line";

    cmds.clear();
    // This parses, because the syntax is right; it fails only when run, as this canvas has no
    // voxels.
    ASSERT_TRUE(ParseScript("tap-voxel 1 2 3\n", cmds, error));
    EXPECT_FALSE(RunScript(h, cmds, {}, h.TemporaryPath(), error));
    EXPECT_NE(error.find("no such voxel"), std::string::npos);
}

}  // namespace

namespace {

// A session through the program's own verb: a solid cube, whose top and bottom centres cannot
// both show at once, and a click on a misspelt path.
TEST(PlayScript, ATapOnAVoxelThatDoesNotShowAndAClickOnAMissingPathFailWithTheLineAndWhy) {
    engine::Harness files;
    kiln::VoxWriter w(3, 3, 3);
    // Colours alternate between 1 and 2 from cell to cell: (0,0,0) gets 1, (1,0,0) gets 2.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z) w.Set(x, y, z, uint8_t(1 + (x + y + z) % 2));
    const std::string model = files.TemporaryPath("cube.vox");
    ASSERT_TRUE(w.Save(model));
    auto session = [&](const std::string& name, const std::string& lastLine, std::string& err) {
        const std::string script = files.TemporaryPath(name + ".txt");
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a lambda
        // returning int cannot do.
        EXPECT_TRUE(engine::WriteAllText(script, "open " + model + "\nwait-until-paintable 30\n" + lastLine + "\n"));
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        const int rc = kiln::app::RunPlay({"--headless", "--script", script, "--out", files.TemporaryPath(name)});
        // The text is dropped, but the call must stay: it ends the capture, and GoogleTest aborts
        // if a second one starts while the first is open.
        testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
        return rc;
    };
    std::string topErr, bottomErr;
    const int top = session("top", "tap-voxel 1 2 1", topErr);
    const int bottom = session("bottom", "tap-voxel 1 0 1", bottomErr);
    // Which face shows depends on the camera, so the test asks only that one session succeeds and
    // the other fails, then reads the message of the failed one.
    EXPECT_TRUE((top == 0) != (bottom == 0)) << "exactly one of the two faces shows: " << top << " " << bottom;
    const std::string& failed = top != 0 ? topErr : bottomErr;
    // The text stops after x because y is 2 or 0, depending on which tap failed.
    EXPECT_NE(failed.find("line 3 (tap-voxel): the voxel 1 "), std::string::npos) << failed;
    EXPECT_NE(failed.find("faces away or is covered"), std::string::npos) << failed;

    std::string clickErr;
    EXPECT_NE(session("click", "click Canvas/InGame/TopBar/Bakc", clickErr), 0);
    EXPECT_NE(clickErr.find("line 3 (click): no object Canvas/InGame/TopBar/Bakc; nearest: Canvas/InGame/TopBar/Back"),
              std::string::npos)
        << clickErr;
}

}  // namespace

namespace {

// An island session as a script: the host opens the island, a model is taken from the list and
// placed, then moved one cell by a long press and a drag, and tapped.
TEST(PlayScript, AnIslandSessionPlacesAndMovesAModelByGridPosition) {
    engine::Harness h;
    const std::string folder = h.PersistentPath("Finished");
    engine::CreateDirectory(folder);
    // Saved without an extension, so that the file name equals the template name the host answers
    // below and the list entry the script toggles.
    ASSERT_TRUE(kiln::VoxWriter::FromGrid(kiln::VoxShapes::SolidBox(4, 4, 4, 3)).Save(folder + "/cube"));
    h.host().Answer("getAllCompletedVoxelFolderPath", engine::HostValue(folder));
    h.host().Answer("getAllCompletedTemplateNames", engine::HostValue(std::string("cube")));
    h.host().Answer("getCoinCount", engine::HostValue(100));
    kiln::TutorialManager::SetIsTutorialLevelFinished(true);
    kiln::InstallGame({.capture = false});
    h.LoadScene("Loading");
    h.RunFor(0.3);

    std::vector<ScriptCommand> cmds;
    std::string error;
    // The steps build on each other: the drag grips the model at cell 3 3, where placing must have
    // put it, and the tap finds it at 3 4 only if the drag moved it there.
    ASSERT_TRUE(ParseScript("island\n"
                            "toggle Canvas/CandidatePanel/OperationArea/List/Content/cube on\n"
                            "wait 0.8\n"
                            "click Canvas/ModelPanel/Creating/Place\n"
                            "wait 0.5\n"
                            "drag-model 3 3 3 4 over 0.5\n"
                            "click Canvas/ModelPanel/Editing/Place\n"
                            "wait 0.5\n"
                            "tap-model 3 4\n"
                            "wait 0.7\n"
                            "click Canvas/ModelPanel/Selected/Close\n"
                            "screenshot island.png\n",
                            cmds, error));
    kiln::app::ScriptHooks hooks;
    hooks.island = [&h](const std::string& source) { return kiln::app::OpenIslandScene(h, source); };
    hooks.cellOnScreen = kiln::app::IslandCellOnScreen;
    ASSERT_TRUE(RunScript(h, cmds, hooks, h.TemporaryPath(), error)) << error;
    auto* island = kiln::IslandController::Instance->currentIsland;
    // ASSERT, since the next line reads element 0.
    ASSERT_EQ(island->allPlacingVoxelModelList.size(), 1u);
    EXPECT_EQ(island->allPlacingVoxelModelList[0]->lastOccupyStartIndex, (engine::Vector2Int{3, 4}));
    EXPECT_TRUE(engine::Exists(h.TemporaryPath("island.png")));

    cmds.clear();
    // Runs on the island still open from the first script, so it needs no island command; line
    // numbers start again at 1.
    ASSERT_TRUE(ParseScript("tap-model 0 0\n", cmds, error));
    EXPECT_FALSE(RunScript(h, cmds, hooks, h.TemporaryPath(), error));
    EXPECT_EQ(error, "line 1 (tap-model): no model stands on the cell 0 0");
}

}  // namespace
