/*
 * Starts a Java VM on first use, wraps the Java test host's static methods as C++ calls, and puts
 * that host behind the painting scene. JavaHostScene::SetUp gets the VM, installs a fresh Java
 * activity and the JNI host table, and then lets CompletionScene build the scene. A JavaGallery
 * call fetches the thread's JNIEnv, looks up the class and method, makes the call, and passes
 * through Check, which turns a Java exception into a test failure. The VM and the class reference
 * are shared by the tests of a process, while install runs again for each test.
 */
#pragma once
// A Java VM for the tests (one a process, made on first use with the compiled Java host on
// its class path), the Java test host (kiln.testhost.GalleryActivity) driven by its static
// methods, and the painting scene with the game's host answered by that Java host over JNI.
#include <jni.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/jni/jni_host.h"
#include "engine/host/jni/jni_string.h"
#include "engine/host/jni/jni_vm.h"
#include "host/jni/kiln_jni_host.h"
#include "tests/painting/completion_test_support.h"

namespace kiln::testing {

// The process's Java VM; null (with the reason in `error`) when it cannot be started.
inline JavaVM* TestJvm(std::string* error = nullptr) {
    // Kept beside the VM because the lambda below runs once: a later caller gets the same null and
    // the same reason. It is declared first so that it exists when the lambda writes to it.
    static std::string failure;
    static JavaVM* vm = [] {
        // The option holds a bare pointer into this string, so the string has to live until
        // JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + KILN_JNI_TEST_CLASSPATH;
        JavaVMOption options[3];
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xrs");  // the test process keeps its signals
        // The VM checks every JNI call: a wrong type, a call with an exception pending or a
        // bad reference stops the test process.
        options[2].optionString = const_cast<char*>("-Xcheck:jni");
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        // An option the VM does not know makes the start fail instead of being skipped, so the
        // tests cannot run without the call checks.
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* made = nullptr;
        JNIEnv* env = nullptr;
        const jint rc = JNI_CreateJavaVM(&made, reinterpret_cast<void**>(&env), &args);
        if (rc != JNI_OK) {
            failure = "JNI_CreateJavaVM failed with " + std::to_string(rc);
            return static_cast<JavaVM*>(nullptr);
        }
        // engine::jni::Env() takes no VM argument, so the VM is handed over here, before the first
        // JavaGallery call can ask for an environment.
        engine::jni::SetJavaVM(made);
        return made;
    }();
    if (error) *error = failure;
    return vm;
}

// The Java test host, through its static methods.
class JavaGallery {
public:
    static constexpr const char* kClass = "kiln/testhost/GalleryActivity";

    static void Install() { Void("install", "()V"); }
    static void ClearRecords() { Void("clearRecords", "()V"); }
    // Java answers with one newline-separated text that Lines splits, so a record that itself
    // holds a newline would come back as two entries.
    static std::vector<std::string> Log() { return Lines(String("log", "()Ljava/lang/String;")); }
    static std::vector<std::string> Shares() { return Lines(String("shares", "()Ljava/lang/String;")); }
    static std::vector<std::string> Analytics() { return Lines(String("analytics", "()Ljava/lang/String;")); }
    static std::string ClipboardText() { return String("clipboardText", "()Ljava/lang/String;"); }
    static int Coins() {
        JNIEnv* env = Env();
        jint n = env->CallStaticIntMethod(Class(), Id("coins", "()I"));
        Check(env, "coins");
        return n;
    }
    static void SetState(int coins, const std::string& completedFolder, const std::string& tutorialPath, bool permission) {
        JNIEnv* env = Env();
        // The Java strings made below are local references. This native thread does not return to
        // Java between calls, so without a frame they would pile up for the whole run.
        engine::jni::LocalFrame frame(env);
        // The arguments travel as C varargs: the compiler does not compare them with the signature
        // string, so the two must be changed together.
        env->CallStaticVoidMethod(Class(), Id("setState", "(ILjava/lang/String;Ljava/lang/String;Z)V"), jint(coins),
                                  Str(env, completedFolder), Str(env, tutorialPath), jboolean(permission));
        Check(env, "setState");
    }
    static void FailOn(const std::string& method) { Void("failOn", "(Ljava/lang/String;)V", method); }
    static void InstallPackage(const std::string& name) { Void("installPackage", "(Ljava/lang/String;)V", name); }
    static void AnswerNullStrings(bool on) {
        JNIEnv* env = Env();
        env->CallStaticVoidMethod(Class(), Id("answerNullStrings", "(Z)V"), jboolean(on));
        Check(env, "answerNullStrings");
    }
    // The gallery opens a model from a Java thread; the thread's name.
    static std::string OpenModel(const std::string& path, const std::string& name, int forSale = 0) {
        JNIEnv* env = Env();
        engine::jni::LocalFrame frame(env);
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(
            Class(), Id("openModel", "(Ljava/lang/String;Ljava/lang/String;I)Ljava/lang/String;"), Str(env, path),
            Str(env, name), jint(forSale)));
        Check(env, "openModel");
        // The text is copied into a std::string while the frame still holds the reference; the
        // frame closes after the return value is made.
        return engine::jni::JavaStringToUtf8(env, s);
    }
    // Sends (object, method, argument) messages from a new Java thread; the thread's name.
    static std::string SendFromNewThread(const std::vector<std::array<std::string, 3>>& messages) {
        JNIEnv* env = Env();
        // Each message leaves three strings in the frame, hence the larger capacity. Three
        // messages need 9 strings, two classes, the outer array and the answer: 13 references.
        engine::jni::LocalFrame frame(env, 64);
        jclass stringClass = env->FindClass("java/lang/String");
        // This names the class String[], the element type of the outer array, which makes rows the
        // String[][] that the signature below asks for.
        jclass rowClass = env->FindClass("[Ljava/lang/String;");
        jobjectArray rows = env->NewObjectArray(jsize(messages.size()), rowClass, nullptr);
        for (size_t i = 0; i < messages.size(); ++i) {
            jobjectArray row = env->NewObjectArray(3, stringClass, nullptr);
            for (int k = 0; k < 3; ++k) env->SetObjectArrayElement(row, k, Str(env, messages[i][size_t(k)]));
            env->SetObjectArrayElement(rows, jsize(i), row);
            // The outer array keeps the row alive, so its local reference can go at once instead
            // of adding one per message.
            env->DeleteLocalRef(row);
        }
        auto s = static_cast<jstring>(
            env->CallStaticObjectMethod(Class(), Id("sendFromNewThread", "([[Ljava/lang/String;)Ljava/lang/String;"), rows));
        Check(env, "sendFromNewThread");
        return engine::jni::JavaStringToUtf8(env, s);
    }
    // The messages come from another Java thread while the test goes on. Call JoinChatter and then
    // step a frame before reading the final setting, as the painting test does.
    static void StartVibrationChatter(int count) {
        JNIEnv* env = Env();
        env->CallStaticVoidMethod(Class(), Id("startVibrationChatter", "(I)V"), jint(count));
        Check(env, "startVibrationChatter");
    }
    static bool ChatterRunning() {
        JNIEnv* env = Env();
        const jboolean b = env->CallStaticBooleanMethod(Class(), Id("chatterRunning", "()Z"));
        Check(env, "chatterRunning");
        return b;
    }
    static void JoinChatter() { Void("joinChatter", "()V"); }
    // Answers with the code points Java sees, in hex with spaces between: "a🐼" gives "61 1f43c",
    // although Java stores the emoji as two chars.
    static std::string CodePoints(const std::string& text) {
        JNIEnv* env = Env();
        engine::jni::LocalFrame frame(env);
        auto s = static_cast<jstring>(
            env->CallStaticObjectMethod(Class(), Id("codePoints", "(Ljava/lang/String;)Ljava/lang/String;"), Str(env, text)));
        Check(env, "codePoints");
        return engine::jni::JavaStringToUtf8(env, s);
    }

private:
    static JNIEnv* Env() { return engine::jni::Env(); }
    static jclass Class() {
        // Looked up once and held as a global reference. The first call often comes from inside a
        // LocalFrame, whose end would leave a cached local reference dangling.
        static jclass cls = [] {
            JNIEnv* env = Env();
            jclass local = env->FindClass(kClass);
            Check(env, kClass);
            auto global = static_cast<jclass>(env->NewGlobalRef(local));
            env->DeleteLocalRef(local);
            return global;
        }();
        return cls;
    }
    static jmethodID Id(const char* name, const char* signature) {
        JNIEnv* env = Env();
        jmethodID id = env->GetStaticMethodID(Class(), name, signature);
        Check(env, name);
        return id;
    }
    static jstring Str(JNIEnv* env, const std::string& s) { return engine::jni::NewJavaString(env, s); }
    // Has to follow each Java call directly, because the checked VM stops on a further call with
    // an exception pending. ADD_FAILURE marks the test as failed but does not return from it, so
    // the caller still gets a value.
    static void Check(JNIEnv* env, const char* what) {
        if (auto thrown = engine::jni::TakeException(env)) ADD_FAILURE() << "the Java test host threw in " << what << ": " << *thrown;
    }
    static void Void(const char* name, const char* sig) {
        JNIEnv* env = Env();
        env->CallStaticVoidMethod(Class(), Id(name, sig));
        Check(env, name);
    }
    static void Void(const char* name, const char* sig, const std::string& arg) {
        JNIEnv* env = Env();
        engine::jni::LocalFrame frame(env);
        env->CallStaticVoidMethod(Class(), Id(name, sig), Str(env, arg));
        Check(env, name);
    }
    static std::string String(const char* name, const char* sig) {
        JNIEnv* env = Env();
        engine::jni::LocalFrame frame(env);
        auto s = static_cast<jstring>(env->CallStaticObjectMethod(Class(), Id(name, sig)));
        Check(env, name);
        return engine::jni::JavaStringToUtf8(env, s);
    }
    // Empty text gives no lines at all, not one empty line. "a\nb" gives two entries, and "a\n"
    // gives "a" and an empty one, because start may equal the size.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> out;
        size_t start = 0;
        while (!text.empty() && start <= text.size()) {
            const size_t end = text.find('\n', start);
            out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        return out;
    }
};

// The painting scene with the game's host in Java: a fresh Java host activity, the game's
// host table over JNI. The wiring sits in InstallJavaHost alone.
class JavaHostScene : public CompletionScene {
protected:
    // Tests may reset or replace this in mid-scene to take the Java host away. As a member of the
    // derived class it is destroyed before the members of CompletionScene.
    std::unique_ptr<engine::jni::JniHost> javaHost;

    void SetUp() override {
        std::string error;
        if (!TestJvm(&error)) FAIL() << "no Java VM: " << error;
        // Comes before the base SetUp, so that whatever the scene asks of its host while it is
        // being built is answered by Java.
        InstallJavaHost();
        CompletionScene::SetUp();
    }

    void InstallJavaHost() {
        JavaGallery::Install();
        // The new host is made first, then the assignment destroys the old one, and Install runs
        // last, so nothing the old host does on its way out can follow the new installation.
        javaHost = kiln::MakeJniHost(TestJvm());
        ASSERT_TRUE(javaHost->complete());
        javaHost->Install();
    }

    static bool Contains(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Matches only at the start of a line, so "BackHome(" counts the calls whatever their
    // arguments, and the parenthesis keeps out methods with longer names. Contains compares whole
    // lines.
    static size_t CountOf(const std::vector<std::string>& lines, const std::string& prefix) {
        size_t n = 0;
        for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
        return n;
    }
};

}  // namespace kiln::testing
