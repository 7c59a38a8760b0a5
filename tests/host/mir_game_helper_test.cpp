/*
 * Checks where the helper puts its folders and which route it takes to open a web page, using a
 * harness file system and a host that records calls in place of a device. The folder tests compare
 * returned paths with the harness roots and then look for the directories themselves. The page
 * tests script the host's answers, pass in an address, and read from the recorded calls whether an
 * intent or the default handler was used. Each scenario has to install the host first, because
 * that step also empties the call list and the log the assertions read.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/host/recording_host.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/testing/harness.h"
#include "host/android_native_code.h"
#include "host/mir_game_helper.h"

using namespace engine;
using kiln::AndroidNativeCode;
using kiln::MirGameHelper;

namespace {

class Folders : public ::testing::Test {
protected:
    // Declared before the host, so the harness is constructed first and destroyed last.
    Harness h;
    RecordingHost host;
    void SetUp() override { host.Install(); }
};

TEST_F(Folders, AreMadeUnderTheirRootsWhenMissing) {
    struct Case {
        std::string got;
        std::string expected;
    };
    // The helper runs while this list is being built, so the six folders have been requested
    // before the first check in the loop.
    std::vector<Case> cases = {
        {MirGameHelper::GetFolderInPersist(".pad"), h.PersistentPath(".pad")},
        {MirGameHelper::GetFolderInPersist("Placing"), h.PersistentPath("Placing")},
        {MirGameHelper::GetFolderInPersist("Thumbnail"), h.PersistentPath("Thumbnail")},
        {MirGameHelper::GetFolderInTemp("captured"), h.TemporaryPath("captured")},
        {MirGameHelper::GetFolderInTemp(".video"), h.TemporaryPath(".video")},
        {MirGameHelper::GetExternalMediaFolder("VoxelVideo"), Paths::Combine(h.root(), "media", "VoxelVideo")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.got, c.expected);
        // An equal path does not show that the folder was made, so the directory is looked up as
        // well.
        EXPECT_TRUE(DirectoryExists(c.expected)) << c.expected;
    }
    // an existing folder is returned as it is, with its files
    ASSERT_TRUE(WriteAllText(h.PersistentPath(".pad/cat.dat"), "1\n"));
    // Asking again for a folder that exists must neither fail nor start it afresh; the file
    // written above has to survive.
    EXPECT_EQ(MirGameHelper::GetFolderInPersist(".pad"), h.PersistentPath(".pad"));
    EXPECT_TRUE(Exists(h.PersistentPath(".pad/cat.dat")));

    // Directory and extension are dropped and the bare name gets .mp4: /models/animals/cat.vox
    // becomes cat, then .video/cat.mp4. A name with no directory goes the same way.
    EXPECT_EQ(MirGameHelper::GetSavedVideoPath("/models/animals/cat.vox"), h.TemporaryPath(".video/cat.mp4"));
    EXPECT_EQ(MirGameHelper::GetSavedVideoPath("flower.png"), h.TemporaryPath(".video/flower.mp4"));
}

TEST_F(Folders, AFolderThatCannotBeMadeGivesTheEmptyText) {
    // A plain file that holds the folder's name makes creation fail without touching permissions.
    ASSERT_TRUE(WriteAllText(h.PersistentPath("Placing"), "a file where the folder belongs"));
    ASSERT_TRUE(WriteAllText(h.TemporaryPath(".video"), "x"));
    Log::Clear();
    EXPECT_EQ(MirGameHelper::GetFolderInPersist("Placing"), "");
    EXPECT_TRUE(Log::Contains("GetFolderInPersist: could not create the folder"));
    EXPECT_EQ(MirGameHelper::GetFolderInTemp(".video"), "");
    // Joining an empty folder with cat.mp4 would name a file relative to the working directory, so
    // the empty text has to be passed on instead.
    EXPECT_EQ(MirGameHelper::GetSavedVideoPath("cat.vox"), "") << "no path into a folder that is not there";
}

TEST_F(Folders, ExternalMediaUsesTheFirstExistingCandidate) {
    std::string videos = Paths::Combine(h.root(), "Videos");
    std::string pictures = Paths::Combine(h.root(), "Pictures");
    // The order of this list is the priority. Neither root exists yet, and a missing root is
    // skipped, not created.
    Paths::SetExternalMediaRoots({videos, pictures});
    EXPECT_EQ(MirGameHelper::GetExternalMediaFolder("VoxelVideo"), "") << "neither exists";
    EXPECT_FALSE(DirectoryExists("VoxelVideo")) << "nothing is made relative to the working folder";
    ASSERT_TRUE(CreateDirectory(pictures));
    // The first root is still missing, so the second one is taken.
    EXPECT_EQ(MirGameHelper::GetExternalMediaFolder("VoxelVideo"), Paths::Combine(pictures, "VoxelVideo"));
    ASSERT_TRUE(CreateDirectory(videos));
    // The choice is made afresh on each call: Videos wins as soon as it exists, although Pictures
    // already holds a VoxelVideo folder.
    EXPECT_EQ(MirGameHelper::GetExternalMediaFolder("VoxelVideo"), Paths::Combine(videos, "VoxelVideo"));
    EXPECT_TRUE(DirectoryExists(Paths::Combine(videos, "VoxelVideo")));

    EXPECT_EQ(MirGameHelper::ExternalMediaCandidates(), (std::vector<std::string>{videos, pictures}));
    // Installing the Android host replaces the roots set above with the fixed list. The paths are
    // compared as text here, and no folder is requested under them.
    host.Install(HostPlatform::Android);
    EXPECT_EQ(MirGameHelper::ExternalMediaCandidates(),
              (std::vector<std::string>{"/mnt/sdcard", "/sdcard", "/storage/sdcard0", "/storage/sdcard1"}));
    EXPECT_FALSE(MirGameHelper::HasSafeAreaInsets());
}

class ProfilePage : public ::testing::Test {
protected:
    Harness h;
    RecordingHost host;
    // Kept so a test can check that the package lookup was made on this very object.
    std::shared_ptr<HostObject> packageManager;

    // Prepares the case in which everything succeeds: the app is found and an intent can be built.
    // Tests override single answers after this call.
    void Install(HostPlatform platform) {
        host.Install(platform);
        packageManager = host.MakeObject("android.content.pm.PackageManager");
        host.Answer("getPackageManager", packageManager);
        host.Answer("android.content.Intent", "ACTION_VIEW", "android.intent.action.VIEW");
        host.AnswerObject("parse", "android.net.Uri");
        host.AnswerObject("getPackageInfo", "android.content.pm.PackageInfo");
        // Has to come before ClearCalls, so that host calls made while fetching the activity stay
        // out of the exact call lists compared later. getPackageManager is answered above, yet
        // those lists do not contain it.
        AndroidNativeCode::activity();
        host.ClearCalls();
        Log::Clear();
    }
    // Gives one argument list per OpenURL call, so comparing the whole vector checks the address
    // and the number of openings together.
    std::vector<HostArgs> Opened() {
        std::vector<HostArgs> out;
        for (const auto& c : host.Calls("OpenURL")) out.push_back(c.args);
        return out;
    }
};

TEST_F(ProfilePage, ALinkWithoutInstagramOpensInTheDefaultHandler) {
    Install(HostPlatform::Android);
    // The query holds & and $(id), which a shell would interpret; the host must receive the
    // address character for character.
    MirGameHelper::SkipInstagramAuthorPage("https://example.com/artists/ann?tab=works&x=$(id)");
    EXPECT_EQ(Opened(), (std::vector<HostArgs>{{"https://example.com/artists/ann?tab=works&x=$(id)"}}));
    EXPECT_EQ(host.MethodNames(), (std::vector<std::string>{"OpenURL"})) << "no intent is built";
}

TEST_F(ProfilePage, OnAndroidTheAppIsPreferredWhenInstalled) {
    Install(HostPlatform::Android);
    const std::string url = "https://www.instagram.com/ann_voxels/";
    MirGameHelper::SkipInstagramAuthorPage(url);
    // The order matters: the package is looked up before the intent is tied to it, and the tie has
    // to be in place before the activity starts.
    EXPECT_EQ(host.MethodNames(),
              (std::vector<std::string>{"parse", "<init>", "getPackageInfo", "setPackage", "startActivity"}));
    EXPECT_EQ(host.Calls("parse")[0].args, (HostArgs{url}));
    HostCall made = host.Calls("<init>")[0];
    EXPECT_EQ(made.className, "android.content.Intent");
    ASSERT_EQ(made.args.size(), 2u);
    EXPECT_EQ(made.args[0], HostValue("android.intent.action.VIEW"));
    EXPECT_EQ(made.args[1].AsObject()->className(), "android.net.Uri");
    HostCall info = host.Calls("getPackageInfo")[0];
    // The recorded object handle tells which instance a method was called on.
    EXPECT_EQ(info.object, packageManager->handle());
    EXPECT_EQ(info.args, (HostArgs{"com.instagram.android", 0}));
    HostCall setPackage = host.Calls("setPackage")[0];
    HostCall start = host.Calls("startActivity")[0];
    EXPECT_EQ(setPackage.args, (HostArgs{"com.instagram.android"}));
    ASSERT_EQ(start.args.size(), 1u);
    // The handle setPackage was called on must be that of the started argument; otherwise a second
    // intent, not tied to the app, could have been started.
    EXPECT_EQ(start.args[0].AsObject()->handle(), setPackage.object) << "the intent is started";
    EXPECT_EQ(start.object, host.activity()->handle());
    // The intent and the default handler are alternatives, so a successful start leaves no OpenURL
    // call.
    EXPECT_TRUE(Opened().empty());
}

TEST_F(ProfilePage, FailuresFallBackToTheBrowserOrTheStorePage) {
    const std::string url = "https://instagram.com/ann";
    // the app is not installed: package lookup answers null, the intent opens the browser
    Install(HostPlatform::Android);
    // Set after Install, because it replaces the answer Install gives for the same method.
    host.Answer("getPackageInfo", HostValue());
    MirGameHelper::SkipInstagramAuthorPage(url);
    // Without setPackage the intent names no app, which leaves the choice of handler to Android.
    EXPECT_EQ(host.Count("setPackage"), 0u);
    EXPECT_EQ(host.Count("startActivity"), 1u);

    // the lookup throws: logged, the page opens once in the default handler
    Install(HostPlatform::Android);
    host.Throw("getPackageInfo", "NameNotFoundException");
    MirGameHelper::SkipInstagramAuthorPage(url);
    // The number in the message tells the stages apart: 1 is the package lookup, 2 the start of
    // the activity.
    EXPECT_TRUE(Log::Contains("Failed to Open App 1: NameNotFoundException"));
    EXPECT_EQ(Opened(), (std::vector<HostArgs>{{url}}));
    EXPECT_EQ(host.Count("startActivity"), 0u) << "the page is not opened a second time";

    // starting the activity throws: logged, the store page opens
    Install(HostPlatform::Android);
    host.Throw("startActivity", "ActivityNotFoundException");
    MirGameHelper::SkipInstagramAuthorPage(url);
    EXPECT_TRUE(Log::Contains("Failed to Open App 2: ActivityNotFoundException"));
    EXPECT_EQ(Opened(),
              (std::vector<HostArgs>{{"https://play.google.com/store/apps/details?id=com.instagram.android&hl=en"}}));
}

TEST_F(ProfilePage, OnlyWebAddressesAreOpened) {
    for (HostPlatform platform : {HostPlatform::Desktop, HostPlatform::Android}) {
        // Four of the six texts contain the word instagram, so that word alone must not lead to an
        // intent on Android. The last one has an https scheme and is refused for its blank.
        for (std::string bad : {"instagram://user?username=ann", "javascript:instagram()", "file:///instagram",
                                "ann; xdg-open /etc", "", "https://instagram.com/a b"}) {
            // Installing again inside the loop empties the calls and the log; otherwise the
            // refusal logged for one address would satisfy the check for the next.
            Install(platform);
            MirGameHelper::SkipInstagramAuthorPage(bad);
            EXPECT_TRUE(host.calls().empty()) << bad << ": " << (host.calls().empty() ? "" : host.calls()[0].ToString());
            EXPECT_TRUE(Log::Contains("OpenURL refused")) << bad;
        }
    }
    // on the desktop an instagram page is a page like any other
    Install(HostPlatform::Desktop);
    MirGameHelper::SkipInstagramAuthorPage("https://instagram.com/ann");
    EXPECT_EQ(host.MethodNames(), (std::vector<std::string>{"OpenURL"}));
    EXPECT_EQ(Opened(), (std::vector<HostArgs>{{"https://instagram.com/ann"}}));
}

}  // namespace
