// Text crosses the boundary as Unicode both ways: Chinese and emoji in calls, answers and
// messages. Java sees the code points the game meant (not a character per UTF-8 byte, nor
// two encoded surrogates), and malformed text becomes U+FFFD instead of failing.
#ifdef KILN_HAVE_JDK
#include "jni_test_support.h"

#include "host/android_native_code.h"

namespace kiln::testing {
namespace {

using JniHostText = JavaHostScene;

TEST_F(JniHostText, TextReachesJavaAsTheCodePointsMeantAndComesBackTheSame) {
    struct Case {
        std::string utf8;
        std::string javaCodePoints;
        std::string back;  // what the game reads back
    };
    const std::vector<Case> cases = {
        {"", "", ""},
        {"cat 7", "63 61 74 20 37", "cat 7"},
        {"熊猫", "718a 732b", "熊猫"},
        {"🐼", "1f43c", "🐼"},                                         // beyond U+FFFF: one code point
        {"a🐼熊😀", "61 1f43c 718a 1f600", "a🐼熊😀"},
        {std::string("a\0b", 3), "61 0 62", std::string("a\0b", 3)},   // U+0000 inside
        {"\xff", "fffd", "\xEF\xBF\xBD"},                                 // not UTF-8
        {"\xc0\xaf", "fffd fffd", "\xEF\xBF\xBD\xEF\xBF\xBD"},             // an overlong '/'
        {"\xed\xa0\xbd\xed\xb0\xbc", "fffd fffd fffd fffd fffd fffd",     // surrogates encoded one by one
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xe7\x86", "fffd fffd", "\xEF\xBF\xBD\xEF\xBF\xBD"},             // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JavaGallery::CodePoints(c.utf8), c.javaCodePoints) << c.javaCodePoints;
        JNIEnv* env = engine::jni::Env();
        engine::jni::LocalFrame frame(env);
        EXPECT_EQ(engine::jni::JavaStringToUtf8(env, engine::jni::NewJavaString(env, c.utf8)), c.back) << c.javaCodePoints;
    }
    // A lone surrogate on the Java side reads as U+FFFD.
    EXPECT_EQ(engine::jni::Utf16ToUtf8(std::u16string{u'a', char16_t(0xD83D), u'b'}), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(engine::jni::Utf16ToUtf8(std::u16string{char16_t(0xDE00)}), "\xEF\xBF\xBD");
}

TEST_F(JniHostText, ChineseAndEmojiCrossInCallsAnswersAndMessages) {
    // Game to Java, as an argument.
    AndroidNativeCode::SetRemoteConfig(R"({"名":"熊猫🐼"})");
    EXPECT_EQ(JavaGallery::Log().back(), R"(setRemoteConfig({"名":"熊猫🐼"},7b 22 540d 22 3a 22 718a 732b 1f43c 22 7d))");
    // Java to game, as an answer.
    JavaGallery::SetState(1, "/数据/完成 ✅", "/模型/🐼 panda.vox", true);
    EXPECT_EQ(AndroidNativeCode::GetTutorialPath(), "/模型/🐼 panda.vox");
    EXPECT_EQ(AndroidNativeCode::GetAllCompletedVoxelFolderPath(), "/数据/完成 ✅");
    // Java to game, as a message from a Java thread.
    JavaGallery::SendFromNewThread({{std::string(KilnNativeMethod::kReceiverName), "SetSelectedVoxelInfo",
                                     "9,熊猫🐼,0,1,作者😀,,3,动物,/模型/熊猫🐼.vox,1,2025-01-01"}});
    h.Step();
    ASSERT_NE(KilnNativeMethod::Instance, nullptr);
    const Info& info = KilnNativeMethod::Instance->itemInfo;
    EXPECT_EQ(info.modelName, "熊猫🐼");
    EXPECT_EQ(info.owner, "作者😀");
    EXPECT_EQ(info.categoryName, "动物");
    EXPECT_EQ(info.path, "/模型/熊猫🐼.vox");
}

}  // namespace
}  // namespace kiln::testing
#endif
