// What goes wrong across the boundary is logged and the game goes on: a Java exception in a
// host method, a null where a String is due, a message for an object or method that is not
// there.
#ifdef KILN_HAVE_JDK
#include "jni_test_support.h"

#include "host/android_native_code.h"
#include "host/mir_game_helper.h"

namespace kiln::testing {
namespace {

using JniHostFailures = JavaHostScene;

TEST_F(JniHostFailures, AJavaExceptionIsLoggedAndTheCallAnswersItsEmptyValue) {
    for (const char* m : {"getCoinCount", "checkPermission", "GetTutorialPath", "BackHome"}) JavaGallery::FailOn(m);
    EXPECT_EQ(AndroidNativeCode::GetTotalCoinNum(), 0);
    EXPECT_TRUE(h.LogContains("getCoinCount()I threw java.lang.IllegalStateException: the host failed in getCoinCount"));
    EXPECT_FALSE(MirGameHelper::CheckPermission());
    EXPECT_TRUE(h.LogContains("checkPermission()Z threw java.lang.IllegalStateException"));
    EXPECT_EQ(AndroidNativeCode::GetTutorialPath(), "");
    EXPECT_TRUE(h.LogContains("GetTutorialPath()Ljava/lang/String; threw"));
    MirGameHelper::BackToGame(true, "cat", 0, true, 4);
    EXPECT_TRUE(h.LogContains("BackHome(ZLjava/lang/String;IZI)V threw"));
    // The Java side got each call; the exceptions were cleared, so the next calls work.
    const auto log = JavaGallery::Log();
    EXPECT_TRUE(Contains(log, "BackHome(true,cat,0,true,4)"));
    JavaGallery::SetState(31, "", "", true);
    EXPECT_FALSE(MirGameHelper::IsMuteOn());
    EXPECT_EQ(JavaGallery::Log().back(), "IsMuteOn()");
    AndroidNativeCode::SetTotalCoinNum(31 + 5);
    EXPECT_EQ(JavaGallery::Coins(), 36);
    // And the game keeps running frames.
    h.RunFor(0.5);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Home");
}

TEST_F(JniHostFailures, ANullStringIsLoggedAndReadAsEmpty) {
    JavaGallery::SetState(10, "/data/finished", "/data/tutorial.vox", true);
    JavaGallery::AnswerNullStrings(true);
    EXPECT_EQ(AndroidNativeCode::GetAllCompletedTemplateNames(), "");
    EXPECT_EQ(AndroidNativeCode::GetAllCompletedVoxelFolderPath(), "");
    EXPECT_EQ(AndroidNativeCode::GetTutorialPath(), "");
    EXPECT_EQ(engine::Log::Count("answered null where a String was expected"), 3u);
    EXPECT_TRUE(h.LogContains("GetTutorialPath()Ljava/lang/String; answered null"));
    JavaGallery::AnswerNullStrings(false);
    EXPECT_EQ(AndroidNativeCode::GetTutorialPath(), "/data/tutorial.vox");
}

TEST_F(JniHostFailures, AMethodTheJavaClassLacksIsLoggedAndFailsTheWayItsEntrySays) {
    // As when a shrinker removed a method the game calls by name.
    using engine::jni::JniMember;
    engine::jni::JniHostOptions options = kiln::JniHostOptions();
    options.members.push_back({JniMember::Instance, "", "getGemCount", "()I"});
    options.members.push_back({JniMember::Instance, "", "openGemShop", "()V", engine::jni::OnJavaException::Raise});
    javaHost = std::make_unique<engine::jni::JniHost>(TestJvm(), std::move(options));
    javaHost->Install();
    auto activity = engine::Host::CurrentActivity();
    EXPECT_EQ(activity->Call("getGemCount", {}).AsInt(), 0);
    EXPECT_EQ(activity->Call("getGemCount", {}).AsInt(), 0);
    EXPECT_EQ(engine::Log::Count("getGemCount()I is not in the Java class (java.lang.NoSuchMethodError"), 1u)
        << "looked up once";
    EXPECT_THROW(activity->Call("openGemShop", {}), engine::HostException);
    // The methods that are there still answer.
    JavaGallery::SetState(42, "", "", true);
    EXPECT_EQ(AndroidNativeCode::GetTotalCoinNum(), 42);
}

TEST_F(JniHostFailures, AMessageForAMissingObjectOrMethodIsLoggedAndTheGameGoesOn) {
    JavaGallery::SendFromNewThread({{"NoSuchObject", "EntryMainScene", ""},
                                    {std::string(KilnNativeMethod::kReceiverName), "NoSuchMethod", "x"},
                                    {std::string(KilnNativeMethod::kReceiverName), "EnableTutorial", ""}});
    ASSERT_NE(KilnNativeMethod::Instance, nullptr);
    KilnNativeMethod::Instance->isTutorialEnabled = false;
    h.Step();
    EXPECT_TRUE(h.LogContains("SendMessage EntryMainScene: no active object named 'NoSuchObject'"));
    EXPECT_TRUE(h.LogContains("SendMessage NoSuchMethod has no receiver on 'KilnNativeMethod'"));
    // The message after them still arrived; nothing else moved.
    EXPECT_TRUE(KilnNativeMethod::Instance->isTutorialEnabled);
    h.RunFor(0.5);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Home");
}

TEST_F(JniHostFailures, MessagesFromAnyJavaThreadWaitForTheNextFrameOnTheGameThread) {
    const std::string thread = JavaGallery::SendFromNewThread(
        {{std::string(KilnNativeMethod::kReceiverName), "SetVibrationEnabled", "0"}});
    EXPECT_EQ(thread.rfind("gallery-", 0), 0u) << thread;
    // Sent and finished on the Java side; the game has not run a frame yet.
    EXPECT_TRUE(KilnNativeMethod::IsVibrationEnabled());
    EXPECT_EQ(engine::HostMessageQueue::Current().pendingCount(), 1u);
    h.Step();
    EXPECT_FALSE(KilnNativeMethod::IsVibrationEnabled());
    EXPECT_EQ(engine::HostMessageQueue::Current().pendingCount(), 0u);
}

TEST_F(JniHostFailures, MessagesSentWhileNoGameRunsAreKeptForTheNextOne) {
    javaHost.reset();  // the game's host is gone: nothing takes the messages now
    JavaGallery::SendFromNewThread({{std::string(KilnNativeMethod::kReceiverName), "SetVibrationEnabled", "0"}});
    EXPECT_EQ(engine::jni::KeptMessageCount(), 1u);
    EXPECT_TRUE(KilnNativeMethod::IsVibrationEnabled());
    h.Step();
    EXPECT_TRUE(KilnNativeMethod::IsVibrationEnabled());
    InstallJavaHost();
    EXPECT_EQ(engine::jni::KeptMessageCount(), 0u);
    h.Step();
    EXPECT_FALSE(KilnNativeMethod::IsVibrationEnabled());
}

}  // namespace
}  // namespace kiln::testing
#endif
