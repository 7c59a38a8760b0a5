// The author's profile page over JNI, on the Android platform: the intent, the package
// manager's answer (a Java exception when the app is not installed, which the page handles),
// starting the activity, and the web address as the fallback.
#ifdef KILN_HAVE_JDK
#include "jni_test_support.h"

#include "host/android_native_code.h"
#include "host/mir_game_helper.h"

namespace kiln::testing {
namespace {

using JniProfilePage = JavaHostScene;

const std::string kProfile = "https://www.instagram.com/ann";

TEST_F(JniProfilePage, ALinkElsewhereOpensInTheDefaultHandler) {
    JavaGallery::ClearRecords();
    MirGameHelper::SkipInstagramAuthorPage("https://example.com/ann");
    const auto log = JavaGallery::Log();
    EXPECT_TRUE(Contains(log, "openURL(https://example.com/ann)"));
    EXPECT_EQ(CountOf(log, "startActivity("), 0u);
}

TEST_F(JniProfilePage, WithoutTheAppTheBrowserOpensThePage) {
    JavaGallery::ClearRecords();
    MirGameHelper::SkipInstagramAuthorPage(kProfile);
    EXPECT_TRUE(h.LogContains(
        "Failed to Open App 1: android.content.pm.PackageManager$NameNotFoundException: com.instagram.android"));
    const auto log = JavaGallery::Log();
    EXPECT_TRUE(Contains(log, "openURL(" + kProfile + ")"));
    EXPECT_EQ(CountOf(log, "startActivity("), 0u);
}

TEST_F(JniProfilePage, WithTheAppTheIntentOpensItThereAndAFailedStartFallsBackToTheStore) {
    JavaGallery::InstallPackage(std::string(AndroidNativeCode::kInstagramPackage));
    JavaGallery::ClearRecords();
    MirGameHelper::SkipInstagramAuthorPage(kProfile);
    auto log = JavaGallery::Log();
    EXPECT_TRUE(Contains(log, "startActivity(android.intent.action.VIEW," + kProfile + ",com.instagram.android)"));
    EXPECT_EQ(CountOf(log, "openURL("), 0u);
    EXPECT_FALSE(h.LogContains("Failed to Open App"));

    JavaGallery::FailOn("startActivity");
    JavaGallery::ClearRecords();
    MirGameHelper::SkipInstagramAuthorPage(kProfile);
    EXPECT_TRUE(h.LogContains("Failed to Open App 2: java.lang.IllegalStateException: the host failed in startActivity"));
    log = JavaGallery::Log();
    EXPECT_TRUE(Contains(log, "openURL(" + AndroidNativeCode::InstagramStorePage() + ")"));
}

}  // namespace
}  // namespace kiln::testing
#endif
