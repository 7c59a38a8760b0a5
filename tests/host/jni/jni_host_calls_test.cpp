// Every host method the game calls, made through the JNI host on a Java host activity: the
// Java side sees the arguments in order with their Java types, the game reads the answers.
#ifdef KILN_HAVE_JDK
#include "jni_test_support.h"

#include "engine/host/host.h"
#include "host/analytics.h"
#include "host/android_native_code.h"
#include "host/mir_game_helper.h"

namespace kiln::testing {
namespace {

using JniHostCalls = JavaHostScene;

// The Java log lines a call added.
template <typename F>
std::vector<std::string> NewJavaLines(F&& call) {
    // Lines beyond the earlier size are taken as those the call added. Should the log have become
    // shorter during the call, std::min keeps the start within the new list and the result is
    // empty instead of an invalid range.
    const size_t before = JavaGallery::Log().size();
    call();
    std::vector<std::string> all = JavaGallery::Log();
    return {all.begin() + std::ptrdiff_t(std::min(before, all.size())), all.end()};
}

// One long sequence: the setters among the cases change the state on the Java side, and the
// getters after the loop are checked against that changed state. Reordering or removing a case can
// therefore alter what those later checks must expect.
TEST_F(JniHostCalls, EveryActivityMethodReachesJavaWithItsArgumentsInOrder) {
    JavaGallery::ClearRecords();
    // The starting balance of 55 differs from the 77 that the setCoinCount case sends, so reading
    // 77 later shows that Java stored the new value.
    JavaGallery::SetState(55, "/data/finished", "/data/tutorial.vox", true);
    struct Case {
        std::string name;
        std::function<void()> call;
        std::string javaLine;
    };
    using A = AndroidNativeCode;
    // The lines for showToast and setRemoteConfig also list the string's bytes in hex, so "ok" is
    // followed by 6f 6b and "{}" by 7b 7d.
    const std::vector<Case> cases = {
        {"MainSceneLoaded", [] { MirGameHelper::MainSceneCallBack(); }, "MainSceneLoaded()"},
        {"BackHome", [] { MirGameHelper::BackToGame(true, "cat", 3, false, 9); }, "BackHome(true,cat,3,false,9)"},
        {"ShareToIsland", [] { A::ShareToIsland(false, "dog", 0, true, 2); }, "ShareToIsland(false,dog,0,true,2)"},
        {"IslandToHome", [] { A::IslandToHome(); }, "IslandToHome()"},
        {"IslandToHome3D", [] { A::IslandToHome3D(); }, "IslandToHome3D()"},
        {"StartHomePage", [] { A::StartHomePage(); }, "StartHomePage()"},
        {"spinSceneOnLoaded", [] { MirGameHelper::SpinSceneLoadedCallBack(); }, "spinSceneOnLoaded()"},
        {"backHomeFromSpin", [] { MirGameHelper::BackHomeFromSpin(1); }, "backHomeFromSpin(1)"},
        {"RenderCompleted", [] { MirGameHelper::RenderCompleted(); }, "RenderCompleted()"},
        {"paintVibrator", [] { MirGameHelper::VibrateDevice(); }, "paintVibrator(80)"},
        {"showToast", [] { MirGameHelper::ShowToast("ok"); }, "showToast(ok,6f 6b)"},
        {"refreshFolder", [] { A::RefreshFolder("/media/a.png"); }, "refreshFolder(/media/a.png)"},
        {"refreshVideoFolder", [] { A::RefreshVideoFolder("/media/a.mp4"); }, "refreshVideoFolder(/media/a.mp4)"},
        {"setCoinCount", [] { A::SetTotalCoinNum(77); }, "setCoinCount(77)"},
        {"setIsShowIslandNewGuide", [] { A::SetIsShowIslandNewGuide(false); }, "setIsShowIslandNewGuide(false)"},
        {"setRemoteConfig", [] { A::SetRemoteConfig("{}"); }, "setRemoteConfig({},7b 7d)"},
        {"onKilnBtnClick", [] { A::OnKilnBtnClick("player_btn_back"); }, "onKilnBtnClick(player_btn_back)"},
    };
    for (const Case& c : cases) {
        const auto lines = NewJavaLines(c.call);
        // Must stop the test on failure, because back() on an empty vector is undefined.
        ASSERT_FALSE(lines.empty()) << c.name;
        // The last line is the one compared, since the first call may also log lines of the
        // first-use setup, such as getApplicationContext(), ahead of its own.
        EXPECT_EQ(lines.back(), c.javaLine) << c.name;
    }

    // The answers, as Java gave them (the balance was set to 77 above, "dog" finished).
    EXPECT_EQ(A::GetTotalCoinNum(), 77);
    EXPECT_EQ(JavaGallery::Log().back(), "getCoinCount()");
    EXPECT_FALSE(MirGameHelper::IsMuteOn());
    EXPECT_TRUE(MirGameHelper::CheckPermission());
    EXPECT_FALSE(A::GetTemplateResetState());
    EXPECT_FALSE(A::GetTemplateProgressState());
    // The cases passed "cat" with false as the fourth argument and "dog" with true; just "dog"
    // comes back as completed.
    EXPECT_EQ(A::GetAllCompletedTemplateNames(), "dog");
    EXPECT_EQ(A::GetAllCompletedVoxelFolderPath(), "/data/finished");
    EXPECT_FALSE(A::GetIsShowIslandNewGuide());
    EXPECT_EQ(A::GetTutorialPath(), "/data/tutorial.vox");
    // Changes the Java state behind the game's back. The next reads must give 55 instead of 77 and
    // a refused permission, which shows that neither answer is cached on the C++ side.
    JavaGallery::SetState(55, "", "", false);
    EXPECT_FALSE(MirGameHelper::CheckPermission());
    EXPECT_EQ(A::GetTotalCoinNum(), 55);

    // The activity, its context and package manager were fetched once, on first use, not at each call.
    const auto log = JavaGallery::Log();
    // At most one, not exactly one: if the first use came before ClearRecords at the top of the
    // test, the log no longer holds the line.
    EXPECT_LE(CountOf(log, "getApplicationContext()"), 1u);
    EXPECT_LE(CountOf(log, "getPackageManager()"), 1u);
    EXPECT_FALSE(h.LogContains("JNI host:")) << "no call failed";
}

TEST_F(JniHostCalls, ShareAnalyticsClipboardAndPlatformServicesReachTheirJavaClasses) {
    JavaGallery::ClearRecords();
    // Method 1 ends in shareToIns and method 2 in shareMore, each preceded by its own
    // initShareUtils(). The direct InitShareUtils call then adds a fifth line with no share after
    // it.
    MirGameHelper::Share("/tmp/pic.png", 1);
    MirGameHelper::Share("/tmp/clip.mp4", 2);
    AndroidNativeCode::InitShareUtils();
    EXPECT_EQ(JavaGallery::Shares(), (std::vector<std::string>{"initShareUtils()", "shareToIns(true,/tmp/pic.png)",
                                                                "initShareUtils()", "shareMore(true,/tmp/clip.mp4)",
                                                                "initShareUtils()"}));

    // A missing property string has to reach Java as null, not as an empty string or "{}", and the
    // log line shows the difference.
    Analytics::SetThinkTrackEvent("enter_editor", std::nullopt);
    Analytics::SetThinkTrackEvent("finish_pic", std::string(R"({"pic_name":"cat"})"));
    Analytics::SetThinkUser(R"({"level":2})");
    Analytics::SetThinkUserAdd(R"({"coins":5})");
    Analytics::LogAdjustEvent("tok1");
    EXPECT_FALSE(Analytics::CheckPlatformMarket());
    Analytics::JumpPlatformMarket();
    EXPECT_FALSE(Analytics::IsHUAWEIChannel());
    EXPECT_EQ(JavaGallery::Analytics(),
              (std::vector<std::string>{"setThinkTrackEvent(enter_editor,null)",
                                        R"(setThinkTrackEvent(finish_pic,{"pic_name":"cat"}))", R"(setThinkUser({"level":2}))",
                                        R"(setThinkUserAdd({"coins":5}))", "logAdjustEvent(tok1)", "checkPlatformMarket()",
                                        "jumpPlatformMarket()", "IsHUAWEIChannel()"}));

    // The Android clipboard: the context's clipboard service gets a new java.lang.String.
    MirGameHelper::ClipBoard("#kiln 熊猫");
    // The Chinese characters take several bytes each in UTF-8, so a faulty conversion to or from
    // the Java string would return different text.
    EXPECT_EQ(JavaGallery::ClipboardText(), "#kiln 熊猫");
    // Shows that the text went through the context's clipboard service; the engine's own clipboard
    // call, tested below with "plain", is logged as setClipboardText.
    EXPECT_TRUE(Contains(JavaGallery::Log(), "getSystemService(clipboard)"));

    // The engine's platform services.
    EXPECT_TRUE(engine::Host::OpenURL("https://example.com/author"));
    EXPECT_TRUE(engine::Host::SetClipboardText("plain"));
    // Read after both calls, so that the one copy holds the lines of each.
    const auto log = JavaGallery::Log();
    EXPECT_TRUE(Contains(log, "openURL(https://example.com/author)"));
    EXPECT_TRUE(Contains(log, "setClipboardText(plain)"));
    EXPECT_FALSE(h.LogContains("JNI host:")) << "no call failed";
}

}  // namespace
}  // namespace kiln::testing
#endif
