/*
 * Drives the desktop host the way the game does and checks its answers, saved state, analytics log
 * and the programs it launches. A test builds settings from its own harness, constructs a host and
 * installs it; from then on the static AndroidNativeCode calls reach that host, so Install has to
 * come before them. Results are read back through those same calls, through the host's state and
 * callbacks, or from the files it writes. Tests about saved data either start a second host on the
 * same harness or write a file before the host starts.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/desktop_host.h"
#include "engine/io/file_util.h"
#include "engine/io/json.h"
#include "engine/testing/harness.h"
#include "host/android_native_code.h"
#include "host/analytics.h"
#include "host/kiln_native_method.h"
#include "host/mir_game_helper.h"

using kiln::AndroidNativeCode;
using kiln::app::DesktopHost;

namespace {

// The state file and analytics log are left at the host's defaults. Tests that prepare one of
// those files themselves set its path afterwards.
DesktopHost::Settings TestSettings(const engine::Harness& h) {
    DesktopHost::Settings s;
    s.samplesFolder = h.PersistentPath("samples");
    s.tutorialPath = h.PersistentPath("samples/tutorial.vox");
    s.openSharedFiles = false;
    return s;
}

TEST(DesktopHost, AnswersTheGameAndKeepsItsStateInOneFile) {
    engine::Harness h;
    {
        // The inner scope ends this host before the second one starts, so the second can know the
        // values only from the saved file.
        DesktopHost host(TestSettings(h));
        host.Install();
        EXPECT_EQ(AndroidNativeCode::GetTotalCoinNum(), 200);
        AndroidNativeCode::SetTotalCoinNum(345);
        EXPECT_TRUE(AndroidNativeCode::CheckPermission());
        EXPECT_EQ(AndroidNativeCode::GetTutorialPath(), h.PersistentPath("samples/tutorial.vox"));
        // The progress question carries no name: it is answered for the selected model, so it
        // turns true only after BackHome reports "cat" as finished.
        host.state().selectedName = "cat";
        EXPECT_FALSE(AndroidNativeCode::GetTemplateProgressState());
        AndroidNativeCode::BackHome(true, "cat", 0, true, 12);
        EXPECT_TRUE(host.homePageVisible());
        EXPECT_TRUE(AndroidNativeCode::GetTemplateProgressState());
        // False is the opposite of the default, so reading it back later proves it was saved.
        AndroidNativeCode::SetIsShowIslandNewGuide(false);
    }
    DesktopHost again(TestSettings(h));
    ASSERT_TRUE(again.Load());
    again.Install();
    EXPECT_EQ(AndroidNativeCode::GetTotalCoinNum(), 345);
    EXPECT_EQ(AndroidNativeCode::GetAllCompletedTemplateNames(), "cat");
    EXPECT_FALSE(AndroidNativeCode::GetIsShowIslandNewGuide());
}

TEST(DesktopHost, ADamagedMemberReadsAsItsDefaultAndTheRestOfTheFileCounts) {
    struct Case {
        const char* text;
        int coins;
        bool muted;
        bool guide;
        std::string remoteConfig;
        const char* damaged;  // the member the log names, or nullptr
    };
    // Members that are absent or of the wrong type keep their defaults: 200 coins, not muted,
    // guide shown, empty remoteConfig. Numbers are fitted instead: 1e300 and 18446744073709551615
    // become 2147483647, -1e300 becomes 0, and 12.9 loses its fraction to give 12.
    const Case cases[] = {
        {R"({"coins":"lots","muted":true})", 200, true, true, "", "'coins'"},
        {R"({"coins":77,"muted":"yes"})", 77, false, true, "", "'muted'"},
        {R"({"coins":78,"remoteConfig":5})", 78, false, true, "", "'remoteConfig'"},
        {R"({"coins":1e300,"isShowIslandNewGuide":false})", 2147483647, false, false, "", "'coins'"},
        {R"({"coins":-1e300})", 0, false, true, "", "'coins'"},
        {R"({"coins":18446744073709551615})", 2147483647, false, true, "", "'coins'"},
        {R"({"coins":12.9,"completed":"cat","remoteConfig":"{}"})", 12, false, true, "{}", "'completed'"},
        {R"({"coins":5,"completed":["cat",3]})", 5, false, true, "", "'completed'"},
        {R"({"isShowIslandNewGuide":{}})", 200, false, true, "", "'isShowIslandNewGuide'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::Harness h;
        DesktopHost::Settings s = TestSettings(h);
        s.stateFile = h.PersistentPath("desktop_host.json");
        ASSERT_TRUE(engine::WriteAllText(s.stateFile, c.text));
        DesktopHost host(s);
        // Load still reports success with a damaged member; the damage shows only in the log,
        // which names both the member and the file.
        EXPECT_TRUE(host.Load());
        EXPECT_EQ(host.state().coins, c.coins);
        EXPECT_EQ(host.state().muted, c.muted);
        EXPECT_EQ(host.state().isShowIslandNewGuide, c.guide);
        EXPECT_EQ(host.state().remoteConfig, c.remoteConfig);
        if (c.damaged) {
            EXPECT_TRUE(h.LogContains(c.damaged));
            EXPECT_TRUE(h.LogContains("desktop_host.json"));
        }
    }
}

TEST(DesktopHost, APathTheRecordCannotCarryIsNotSentAndThePlayerIsTold) {
    engine::Harness h;
    DesktopHost host(TestSettings(h));
    host.Install();
    auto* native = kiln::KilnNativeMethod::Create();
    ASSERT_NE(native, nullptr);
    std::vector<std::string> toasts;
    host.onToast = [&](const std::string& t) { toasts.push_back(t); };
    ASSERT_TRUE(host.OpenModel("/models/cat.vox"));
    // The path is looked for only after some frames have run, giving the message time to arrive.
    h.RunFor(0.1);
    EXPECT_EQ(kiln::KilnNativeMethod::Instance->itemInfo.path, "/models/cat.vox");
    // One path has the comma in the file name, the other in a folder name. Both are refused, and
    // the earlier cat.vox staying in itemInfo shows nothing was sent.
    for (std::string path : {"/models/cat, big.vox", "/my,models/dog.vox"}) {
        EXPECT_FALSE(host.OpenModel(path)) << path;
        h.RunFor(0.1);
        EXPECT_EQ(kiln::KilnNativeMethod::Instance->itemInfo.path, "/models/cat.vox") << path;
    }
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_NE(toasts[0].find("comma"), std::string::npos);
}

TEST(DesktopHost, HomePageFollowsTheGameScenes) {
    engine::Harness h;
    DesktopHost host(TestSettings(h));
    host.Install();
    std::vector<bool> shown;
    host.onHomePageVisible = [&](bool v) { shown.push_back(v); };
    AndroidNativeCode::MainSceneLoaded();
    AndroidNativeCode::IslandToHome();
    AndroidNativeCode::MainSceneLoaded();
    AndroidNativeCode::BackHome(false, "cat", 0, false, 0);
    // In call order: the main scene hides the page, leaving the island shows it, the main scene
    // hides it again, and BackHome shows it even for an unfinished model.
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(AndroidNativeCode::GetAllCompletedTemplateNames(), "") << "an unfinished model is not completed";
}

TEST(DesktopHost, SharingCopiesTheFileAndAnalyticsAreOneJsonLineEach) {
    engine::Harness h;
    DesktopHost host(TestSettings(h));
    host.Install();
    std::string video = h.TemporaryPath("cat.mp4");
    ASSERT_TRUE(engine::WriteAllText(video, "not really a video"));
    AndroidNativeCode::ShareMore(video);
    ASSERT_FALSE(host.lastSharedCopy().empty());
    EXPECT_EQ(engine::ReadAllText(host.lastSharedCopy()).value_or(""), "not really a video");

    kiln::Analytics::TrackSimpleEvent("tap_home", "pic_name", "cat");
    AndroidNativeCode::OnKilnBtnClick("player_btn_back");
    // The path comes from the host's own settings because the test never chose one. The host is
    // still alive here, so its lines must already be in the file.
    std::ifstream in(host.settings().analyticsLog);
    std::string line;
    std::vector<engine::Json> lines;
    while (std::getline(in, line)) lines.push_back(*engine::JsonUtility::Parse(line));
    // Two lines for the two calls just above; the earlier ShareMore adds none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["method"], "onKilnBtnClick");
    EXPECT_EQ(lines[1]["args"][0], "player_btn_back");
    EXPECT_NE(lines[0].dump().find("tap_home"), std::string::npos);
}

TEST(DesktopHost, ACutLastAnalyticsLineIsDroppedAtTheNextStart) {
    engine::Harness h;
    DesktopHost::Settings s = TestSettings(h);
    s.analyticsLog = h.PersistentPath("analytics.jsonl");
    // The second record stops mid-word with no newline. Were it kept, the next record would be
    // appended to it and the joined line would not parse.
    ASSERT_TRUE(engine::WriteAllText(s.analyticsLog, "{\"method\":\"first\",\"args\":[]}\n{\"method\":\"tap_h"));
    DesktopHost host(s);
    host.Install();
    AndroidNativeCode::OnKilnBtnClick("player_btn_back");
    std::ifstream in(s.analyticsLog);
    std::string line;
    std::vector<std::string> methods;
    while (std::getline(in, line)) {
        auto json = engine::JsonUtility::Parse(line);
        ASSERT_TRUE(json && json->is_object()) << line;
        methods.push_back((*json)["method"].get<std::string>());
    }
    // The complete record survives, the cut one is gone, and the new one stands on its own line.
    EXPECT_EQ(methods, (std::vector<std::string>{"first", "onKilnBtnClick"}));
}

TEST(DesktopHost, UnknownMethodsFailLoudly) {
    engine::Harness h;
    DesktopHost host(TestSettings(h));
    host.Install();
    EXPECT_THROW(engine::Host::CurrentActivity()->Call("noSuchMethod", {}), engine::HostException);
}

TEST(DesktopHost, LinksAndFilesOpenOnlyThroughAProgramWithOneArgument) {
    EXPECT_FALSE(kiln::app::LaunchDetached("no-such-opener-kiln", "https://example.org"));
    // The standard Unix command true ignores its arguments, so the launch succeeds whatever the
    // text says.
    EXPECT_TRUE(kiln::app::LaunchDetached("true", "; rm -rf /tmp/should-not-run"));
}

}  // namespace
