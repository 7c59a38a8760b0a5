#pragma once
// The by-name host interface answered by Java: host classes are Java classes, host objects are
// Java objects, and each call is made through JNI with the signature a table gives for it.
//
//     engine::jni::JniHostOptions options;
//     options.members = {{JniMember::Instance, "", "getCoinCount", "()I"},
//                        {JniMember::StaticField, "engine.Player", "currentActivity", "Ljava/lang/Object;"}};
//     engine::jni::JniHost host(vm, std::move(options));
//     host.Install();   // on the game's main thread
//     int coins = engine::Host::CurrentActivity()->Call("getCoinCount", {}).AsInt();
//
// The table is the contract: only the methods and fields it names can be called. The host's
// classes it names are looked up when the host is made (so make it on a thread whose class
// loader knows them); the platform's (java.*, android.*) and the classes of objects that calls
// answer when first met. Method and field ids are looked up on first use and kept. Every call
// runs in a local frame, so the local references it makes are released when it returns.
//
// A Java exception is caught, cleared and logged with the call's name. Members marked
// LogAndReturnNothing then answer nothing (read as false, 0, "" or null); members marked
// Raise throw engine::HostException, for callers that handle a failure themselves. A String
// answer that is null is logged and read as "".
//
// Host messages: Java calls the static native method `sendMessage(String objectName, String
// methodName, String argument)` of the message class from any thread; the message waits in
// the game's HostMessageQueue and is delivered on the main thread at the beginning of the next
// frame. Messages sent while no game has installed a host are kept (up to a bound) until one
// does.
#include <jni.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/host.h"

namespace engine::jni {

enum class OnJavaException { LogAndReturnNothing, Raise };

struct JniMember {
    enum Kind { Instance, Static, Constructor, StaticField };
    Kind kind = Instance;
    std::string className;  // dotted; empty for instance methods, which any object may answer
    std::string name;       // method or field name ("<init>" for constructors)
    std::string signature;  // JNI signature: "(ZLjava/lang/String;IZI)V", "Ljava/lang/Object;"
    OnJavaException onException = OnJavaException::LogAndReturnNothing;
};

struct JniHostOptions {
    std::vector<JniMember> members;
    HostPlatform platform = HostPlatform::Android;
    // The class whose static native method "sendMessage" takes the host's messages.
    std::string messageClass;
    // Static methods (String)Z of some class that open a web address and set the clipboard
    // text for the engine's platform services; unset: the platform has none.
    std::optional<JniMember> urlOpener, clipboardWriter;
};

class JniHost {
public:
    // The signature of the native message method.
    static constexpr const char* kSendMessageSignature = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

    JniHost(JavaVM* vm, JniHostOptions options);
    // Stops delivering to this runtime's queue (later messages are kept for the next host).
    ~JniHost();
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    // Becomes the host of the current runtime and routes the Java messages to its queue. Call
    // it on the game's main thread.
    void Install();

    // False (with log lines) when a class the table names, or the message class, was not found.
    bool complete() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Messages kept because no host was installed when they came, and messages dropped because
// that store was full; for logs and tests.
size_t KeptMessageCount();
size_t DroppedMessageCount();

}  // namespace engine::jni
