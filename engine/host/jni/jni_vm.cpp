/*
 * Keeps the process's VM pointer, from which a thread gets its JNIEnv, and turns pending
 * exceptions and classes into text. The pointer must be set first, since Env answers null without
 * it. A thread that Env attaches is marked in a thread-local object whose destructor detaches it.
 * The text helpers share method ids that are looked up on first use.
 */
#include "engine/host/jni/jni_vm.h"

#include <atomic>

#include "engine/host/jni/jni_string.h"

namespace engine::jni {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches a thread this module attached, when the thread ends.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};

thread_local AttachedThread t_attached;

// java.lang.Throwable.toString and java.lang.Class.getName, looked up once (one VM a process).
struct LangIds {
    jmethodID throwableToString = nullptr;
    jmethodID classGetName = nullptr;
};

// The static's initializer runs once even when threads race here. A failed lookup leaves its id
// null, which callers test before using it.
const LangIds& Lang(JNIEnv* env) {
    static const LangIds ids = [env] {
        LangIds l;
        if (jclass t = env->FindClass("java/lang/Throwable")) {
            l.throwableToString = env->GetMethodID(t, "toString", "()Ljava/lang/String;");
            env->DeleteLocalRef(t);
        }
        if (jclass c = env->FindClass("java/lang/Class")) {
            l.classGetName = env->GetMethodID(c, "getName", "()Ljava/lang/String;");
            env->DeleteLocalRef(c);
        }
        // A failed lookup leaves a Java exception pending, which must not leak into the caller's
        // next JNI call.
        env->ExceptionClear();
        return l;
    }();
    return ids;
}

}  // namespace

void SetJavaVM(JavaVM* vm) { g_vm = vm; }
JavaVM* GetJavaVM() { return g_vm; }

JNIEnv* Env() {
    JavaVM* vm = g_vm;
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("kiln-native"), nullptr};
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the desktop one as void**.
    JNIEnv* attached = nullptr;
    if (vm->AttachCurrentThread(&attached, &args) != JNI_OK) return nullptr;
#else
    void* attached = nullptr;
    if (vm->AttachCurrentThread(&attached, &args) != JNI_OK) return nullptr;
#endif
    // Set only for a thread attached here: one the VM already knew returned earlier and must not
    // be detached by us.
    t_attached.vm = vm;
    return static_cast<JNIEnv*>(attached);
}

std::optional<std::string> TakeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return std::nullopt;
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before toString is called, because JNI forbids such calls while an exception is
    // pending.
    env->ExceptionClear();
    std::string text = "a Java exception";
    LocalFrame frame(env);
    if (jmethodID toString = Lang(env).throwableToString) {
        auto s = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        // toString may itself throw; the generic text then stands.
        if (env->ExceptionCheck()) env->ExceptionClear();
        else if (s) text = JavaStringToUtf8(env, s);
    }
    env->DeleteLocalRef(thrown);
    return text;
}

std::string ClassName(JNIEnv* env, jclass cls) {
    if (!cls) return {};
    jmethodID getName = Lang(env).classGetName;
    if (!getName) return {};
    LocalFrame frame(env);
    auto name = static_cast<jstring>(env->CallObjectMethod(cls, getName));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return JavaStringToUtf8(env, name);
}

}  // namespace engine::jni
