#pragma once
// The process's Java VM and the JNIEnv of the calling thread.
//
// A process holds one Java VM. On Android the VM loads the module and hands it over in
// JNI_OnLoad; a desktop test creates one with JNI_CreateJavaVM. Either way it is given here
// once, before the bridge is used.
#include <jni.h>

#include <optional>
#include <string>

namespace engine::jni {

void SetJavaVM(JavaVM* vm);
JavaVM* GetJavaVM();

// The calling thread's JNIEnv. A native thread the VM does not know yet is attached (and
// detached again when it ends). Null when there is no VM or it refuses the thread.
JNIEnv* Env();

// When a Java exception is pending: clears it and returns its text
// ("java.lang.IllegalStateException: no coins"); otherwise nothing.
std::optional<std::string> TakeException(JNIEnv* env);

// Local references made inside the scope are released when it ends.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env, jint capacity = 16) : env_(env), pushed_(env->PushLocalFrame(capacity) == 0) {}
    ~LocalFrame() {
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool ok() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_;
};

// The dotted name of a Java class ("java.lang.String"), "" when it cannot be read.
std::string ClassName(JNIEnv* env, jclass cls);

}  // namespace engine::jni
