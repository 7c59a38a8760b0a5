/*
 * Checks which host calls AndroidNativeCode and the MirGameHelper facade make, using a
 * RecordingHost that logs calls and returns prepared answers. The fixture prepares the objects
 * that the first use fetches; tests that look at exact call lists trigger that setup, clear the
 * log and only then run the action. Covered are argument order, the types of answers, what is
 * fetched once or again, the static share calls, and the two routes to the clipboard.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/host/recording_host.h"
#include "engine/testing/harness.h"
#include "host/android_native_code.h"
#include "host/mir_game_helper.h"

using namespace engine;
using kiln::AndroidNativeCode;
using kiln::MirGameHelper;

namespace {

// Each test gets a newly installed host that can already answer the two requests of the first-use
// setup. The context and package manager are kept as members so that tests can compare them with
// what AndroidNativeCode holds.
class HostCalls : public ::testing::Test {
protected:
    Harness h;
    RecordingHost host;
    std::shared_ptr<HostObject> context, packageManager;

    void SetUp() override {
        host.Install();
        context = host.MakeObject("android.content.Context");
        packageManager = host.MakeObject("android.content.pm.PackageManager");
        host.Answer("getApplicationContext", context);
        host.Answer("getPackageManager", packageManager);
    }

    // The one call of `method` made by `action`, after the first-use setup.
    HostCall OnlyCall(const std::function<void()>& action, const std::string& method) {
        // Asking for the activity runs the first-use setup now, so its getApplicationContext and
        // getPackageManager calls are in the log before it is cleared. Otherwise they would be
        // counted with the action, and the check that nothing else is called would fail for the
        // first case.
        AndroidNativeCode::activity();
        host.ClearCalls();
        action();
        auto calls = host.Calls(method);
        EXPECT_EQ(calls.size(), 1u) << method;
        // The expectation above does not end the test, so a missing call still gets here; a
        // default HostCall avoids indexing an empty list and lets the caller go on to its own
        // comparisons.
        return calls.empty() ? HostCall{} : calls[0];
    }
};

TEST_F(HostCalls, EveryActivityMethodWithItsArgumentsInOrder) {
    struct Case {
        std::string method;
        std::function<void()> call;
        HostArgs args;
    };
    // Host names must match letter for letter and differ from the C++ names in places:
    // SetTotalCoinNum(150) has to arrive as setCoinCount with 150. VibrateDevice takes no
    // argument, yet paintVibrator must receive 80.
    std::vector<Case> cases = {
        {"MainSceneLoaded", [] { AndroidNativeCode::MainSceneLoaded(); }, {}},
        {"BackHome", [] { AndroidNativeCode::BackHome(true, "cat", 2, false, 17); }, {true, "cat", 2, false, 17}},
        {"ShareToIsland", [] { AndroidNativeCode::ShareToIsland(false, "dog", 0, true, 3); }, {false, "dog", 0, true, 3}},
        {"IslandToHome", [] { AndroidNativeCode::IslandToHome(); }, {}},
        {"IslandToHome3D", [] { AndroidNativeCode::IslandToHome3D(); }, {}},
        {"StartHomePage", [] { AndroidNativeCode::StartHomePage(); }, {}},
        {"spinSceneOnLoaded", [] { AndroidNativeCode::SpinSceneOnLoaded(); }, {}},
        {"backHomeFromSpin", [] { AndroidNativeCode::BackHomeFromSpin(1); }, {1}},
        {"RenderCompleted", [] { AndroidNativeCode::RenderCompleted(); }, {}},
        {"paintVibrator", [] { AndroidNativeCode::PaintVibrator(80); }, {80}},
        {"showToast", [] { AndroidNativeCode::ShowToast("Saved"); }, {"Saved"}},
        {"refreshFolder", [] { AndroidNativeCode::RefreshFolder("/m/a.png"); }, {"/m/a.png"}},
        {"refreshVideoFolder", [] { AndroidNativeCode::RefreshVideoFolder("/m/a.mp4"); }, {"/m/a.mp4"}},
        {"setCoinCount", [] { AndroidNativeCode::SetTotalCoinNum(150); }, {150}},
        {"setIsShowIslandNewGuide", [] { AndroidNativeCode::SetIsShowIslandNewGuide(false); }, {false}},
        {"setRemoteConfig", [] { AndroidNativeCode::SetRemoteConfig("{\"a\":1}"); }, {"{\"a\":1}"}},
        {"onKilnBtnClick", [] { AndroidNativeCode::OnKilnBtnClick("player_btn_bomb"); }, {"player_btn_bomb"}},
        // the same through the facade
        {"paintVibrator", [] { MirGameHelper::VibrateDevice(); }, {80}},
        {"showToast", [] { MirGameHelper::ShowToast("Copied"); }, {"Copied"}},
        {"MainSceneLoaded", [] { MirGameHelper::MainSceneCallBack(); }, {}},
        {"spinSceneOnLoaded", [] { MirGameHelper::SpinSceneLoadedCallBack(); }, {}},
        {"backHomeFromSpin", [] { MirGameHelper::BackHomeFromSpin(0); }, {0}},
        {"BackHome", [] { MirGameHelper::BackToGame(false, "Cat", 1, false, 0); }, {false, "Cat", 1, false, 0}},
        {"RenderCompleted", [] { MirGameHelper::RenderCompleted(); }, {}},
    };
    for (const auto& c : cases) {
        HostCall call = OnlyCall(c.call, c.method);
        EXPECT_EQ(call.kind, HostCallKind::Call) << c.method;
        // Comparing the receiver's handle makes a call with the right name but on another object,
        // such as the context, fail as well.
        EXPECT_EQ(call.object, host.activity()->handle()) << c.method;
        EXPECT_EQ(call.args, c.args) << call.ToString();
        EXPECT_EQ(host.MethodNames(), (std::vector<std::string>{c.method})) << "nothing else is called";
    }
}

TEST_F(HostCalls, AnswersAreReadWithTheirTypes) {
    host.Answer("getCoinCount", 120);
    host.Answer("checkPermission", true);
    host.Answer("IsMuteOn", true);
    host.Answer("getTemplateResetState", true);
    host.Answer("getTemplateProgressState", false);
    host.Answer("getIsShowIslandNewGuide", true);
    host.Answer("getAllCompletedTemplateNames", "cat,dog,,fox");
    host.Answer("getAllCompletedVoxelFolderPath", "/data/done");
    host.Answer("GetTutorialPath", "/data/tutorial.vox");
    EXPECT_EQ(AndroidNativeCode::GetTotalCoinNum(), 120);
    EXPECT_TRUE(AndroidNativeCode::CheckPermission());
    EXPECT_TRUE(MirGameHelper::CheckPermission());
    EXPECT_TRUE(MirGameHelper::IsMuteOn());
    EXPECT_TRUE(AndroidNativeCode::GetTemplateResetState());
    EXPECT_FALSE(AndroidNativeCode::GetTemplateProgressState());
    EXPECT_TRUE(AndroidNativeCode::GetIsShowIslandNewGuide());
    // The list comes back as one unsplit string, so the empty item between "dog" and "fox" is
    // still there for the caller to deal with.
    EXPECT_EQ(AndroidNativeCode::GetAllCompletedTemplateNames(), "cat,dog,,fox");
    EXPECT_EQ(AndroidNativeCode::GetAllCompletedVoxelFolderPath(), "/data/done");
    EXPECT_EQ(AndroidNativeCode::GetTutorialPath(), "/data/tutorial.vox");
    // at(0) throws if a method was not called, so this also proves that each listed getter reached
    // the host. The first record is the one examined; checkPermission has two, one direct and one
    // through the facade.
    for (const char* m : {"getCoinCount", "checkPermission", "IsMuteOn", "getTemplateResetState",
                          "getAllCompletedVoxelFolderPath", "GetTutorialPath"})
        EXPECT_TRUE(host.Calls(m).at(0).args.empty()) << m;
    // a host that answers another type breaks the contract loudly
    host.Answer("getCoinCount", "120");
    // The answer is text made of digits, and it is still refused: "120" is not converted to 120.
    EXPECT_THROW(AndroidNativeCode::GetTotalCoinNum(), HostException);
    // host failures are not caught on the game's side
    host.Throw("setCoinCount", "IllegalStateException");
    EXPECT_THROW(AndroidNativeCode::SetTotalCoinNum(1), HostException);
}

TEST_F(HostCalls, HostObjectsAreFetchedOnceButTheClickActivityAtEachCall) {
    // The first call sets things up and the second must reuse the result, which is why the counts
    // below are 1 although MainSceneLoaded ran twice.
    AndroidNativeCode::MainSceneLoaded();
    AndroidNativeCode::MainSceneLoaded();
    EXPECT_EQ(AndroidNativeCode::context(), context);
    EXPECT_EQ(AndroidNativeCode::currentlyManager(), packageManager);
    ASSERT_NE(AndroidNativeCode::shareClass(), nullptr);
    EXPECT_EQ(AndroidNativeCode::shareClass()->className(), AndroidNativeCode::kShareClass);
    EXPECT_EQ(host.FieldReads(Host::kCurrentActivityField), 1u);
    EXPECT_EQ(host.Count("getApplicationContext"), 1u);
    EXPECT_EQ(host.Count("getPackageManager"), 1u);
    ASSERT_EQ(host.Count("<init>"), 1u);
    EXPECT_TRUE(host.Calls("<init>")[0].args.empty()) << "the share class is made with no arguments";

    AndroidNativeCode::OnKilnBtnClick("island_btn_back");
    AndroidNativeCode::OnKilnBtnClick("island_btn_share");
    // One read from the setup plus one for each of the two clicks gives 3. A click therefore goes
    // to the activity that is current at that moment, not to the one kept since the setup.
    EXPECT_EQ(host.FieldReads(Host::kCurrentActivityField), 3u);

    // another host: everything is fetched from it
    RecordingHost other;
    // Installing a different host must make the kept objects void: the setup runs again on the new
    // one, while the first host's count of MainSceneLoaded stays at 2.
    other.Install();
    AndroidNativeCode::MainSceneLoaded();
    EXPECT_EQ(other.Count("MainSceneLoaded"), 1u);
    EXPECT_EQ(other.Count("getApplicationContext"), 1u);
    EXPECT_EQ(host.Count("MainSceneLoaded"), 2u);
}

TEST_F(HostCalls, SharingCallsTheShareClassStatically) {
    struct Case {
        int method;
        std::vector<std::string> calls;
    };
    // Methods 1 and 2 pick the share call that follows initShareUtils; method 3 initialises and
    // shares nothing.
    std::vector<Case> cases = {
        {1, {"initShareUtils", "shareToIns"}},
        {2, {"initShareUtils", "shareMore"}},
        {3, {"initShareUtils"}},
    };
    for (const auto& c : cases) {
        AndroidNativeCode::activity();
        // Cleared for each case, because the whole list of method names is compared and would
        // otherwise include the setup and the previous case.
        host.ClearCalls();
        MirGameHelper::Share("/tmp/captured/VoxelImage1.png", c.method, 1, 2, 3, 4);
        EXPECT_EQ(host.MethodNames(), c.calls) << c.method;
        for (const auto& call : host.calls()) {
            EXPECT_EQ(call.kind, HostCallKind::CallStatic);
            EXPECT_EQ(call.className, AndroidNativeCode::kShareClass);
        }
        if (c.calls.size() == 2) {
            // The four integers given to Share do not reach the host: the share call carries the
            // context and the path, in that order, and nothing else.
            EXPECT_EQ(host.calls()[1].args, (HostArgs{context, "/tmp/captured/VoxelImage1.png"}));
        }
        EXPECT_TRUE(host.calls()[0].args.empty());
    }
}

TEST_F(HostCalls, ClipboardOnAndroidAndOnTheDesktop) {
    // On the host as SetUp installed it, the text goes out through SetClipboardText as a plain
    // string, and no system service is requested.
    MirGameHelper::ClipBoard("#voxel #paint ann");
    EXPECT_EQ(host.Calls("SetClipboardText").at(0).args, (HostArgs{"#voxel #paint ann"}));
    EXPECT_EQ(host.Count("getSystemService"), 0u);

    // Installing the same host again as Android switches ClipBoard to the other route. The
    // clipboard object has to be prepared before that call, since the code asks the context for
    // it.
    host.Install(HostPlatform::Android);
    auto clipboard = host.MakeObject("android.content.ClipboardManager");
    host.Answer("getSystemService", clipboard);
    AndroidNativeCode::activity();  // the first-use setup for this host
    // The share class is also created through "<init>", so creations logged so far must go before
    // the java.lang.String is counted below.
    host.ClearCalls();
    MirGameHelper::ClipBoard("#voxel #paint ann");
    auto service = host.Calls("getSystemService");
    ASSERT_EQ(service.size(), 1u);
    EXPECT_EQ(service[0].object, context->handle());
    EXPECT_EQ(service[0].args, (HostArgs{"clipboard"}));
    auto made = host.Calls("<init>");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].className, "java.lang.String");
    EXPECT_EQ(made[0].args, (HostArgs{"#voxel #paint ann"}));
    auto set = host.Calls("setText");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].object, clipboard->handle());
    ASSERT_EQ(set[0].args.size(), 1u);
    // The text travels as the java.lang.String object created just before, so the argument has the
    // type Object rather than being a plain string value.
    EXPECT_EQ(set[0].args[0].type(), HostType::Object);
    EXPECT_EQ(set[0].args[0].AsObject()->className(), "java.lang.String");
    EXPECT_EQ(host.Count("SetClipboardText"), 0u);
}

}  // namespace
