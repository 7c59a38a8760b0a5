#include <gtest/gtest.h>

#include "app/play_script.h"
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
    button->AddComponent<engine::Button>()->onClick.AddListener([&] {
        ++clicks;
        engine::Log::Info("went");
    });
    h.Step();

    std::vector<ScriptCommand> cmds;
    std::string error;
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
    ASSERT_TRUE(ParseScript("tap-voxel 1 2 3\n", cmds, error));
    EXPECT_FALSE(RunScript(h, cmds, {}, h.TemporaryPath(), error));
    EXPECT_NE(error.find("no such voxel"), std::string::npos);
}

}  // namespace
