#include "engine/host/jni/jni_host.h"

#include <map>
#include <mutex>
#include <set>

#include "engine/core/log.h"
#include "engine/host/jni/jni_string.h"
#include "engine/host/jni/jni_vm.h"
#include "engine/host/message_receiver.h"

namespace engine::jni {

namespace {

// ---- the messages from Java ----

constexpr size_t kMaxKeptMessages = 1024;

struct Pending {
    std::string objectName, method, argument;
};

// Shared by every Java thread; never destroyed, as a Java thread may still send at exit.
struct Inbox {
    std::mutex mutex;
    HostMessageQueue* queue = nullptr;
    const void* owner = nullptr;
    std::vector<Pending> kept;
    size_t dropped = 0;

    void Post(Pending m) {
        std::lock_guard lock(mutex);
        if (queue) queue->Post(std::move(m.objectName), std::move(m.method), std::move(m.argument));
        else if (kept.size() < kMaxKeptMessages) kept.push_back(std::move(m));
        else ++dropped;
    }
};

Inbox& TheInbox() {
    static Inbox* inbox = new Inbox;
    return *inbox;
}

// Java: static native void sendMessage(String objectName, String methodName, String argument).
// Runs on the sender's thread: it only converts the text and queues it (no logging here; the
// log belongs to the main thread).
void JNICALL SendMessageNative(JNIEnv* env, jclass, jstring objectName, jstring method, jstring argument) {
    TheInbox().Post({JavaStringToUtf8(env, objectName), JavaStringToUtf8(env, method), JavaStringToUtf8(env, argument)});
}

// ---- signatures ----

struct Signature {
    std::vector<std::string> params;  // one JNI type each: "Z", "I", "Ljava/lang/String;"
    std::string result;               // "V" for void; the field's type for a field
    bool ok = false;
};

// One type at `i` (advanced past it); "" when malformed.
std::string NextType(const std::string& s, size_t& i) {
    const size_t start = i;
    while (i < s.size() && s[i] == '[') ++i;
    if (i >= s.size()) return {};
    if (s[i] == 'L') {
        const size_t end = s.find(';', i);
        if (end == std::string::npos) return {};
        i = end + 1;
    } else if (std::string_view("ZBCSIJFDV").find(s[i]) != std::string_view::npos) {
        ++i;
    } else {
        return {};
    }
    return s.substr(start, i - start);
}

Signature Parse(const JniMember& m) {
    Signature sig;
    const std::string& s = m.signature;
    size_t i = 0;
    if (m.kind == JniMember::StaticField) {
        sig.result = NextType(s, i);
        sig.ok = !sig.result.empty() && i == s.size() && sig.result != "V";
        return sig;
    }
    if (s.empty() || s[0] != '(') return sig;
    i = 1;
    while (i < s.size() && s[i] != ')') {
        std::string t = NextType(s, i);
        if (t.empty() || t == "V") return sig;
        sig.params.push_back(std::move(t));
    }
    if (i >= s.size()) return sig;
    ++i;
    sig.result = NextType(s, i);
    sig.ok = !sig.result.empty() && i == s.size();
    if (m.kind == JniMember::Constructor) sig.ok = sig.ok && sig.result == "V";
    return sig;
}

// The types the host contract passes: boolean, int, String and other objects.
bool Supported(const std::string& type, bool isResult) {
    if (type == "Z" || type == "I") return true;
    if (type == "V") return isResult;
    return type[0] == 'L' || type[0] == '[';
}

bool IsPlatformClass(std::string_view dotted) {
    return dotted.starts_with("java.") || dotted.starts_with("javax.") || dotted.starts_with("android.");
}

bool IsString(const std::string& type) { return type == "Ljava/lang/String;"; }

std::string SlashName(std::string dotted) {
    for (char& c : dotted)
        if (c == '.') c = '/';
    return dotted;
}

}  // namespace

// ---- classes and objects ----

class JavaClass;

struct JniHost::State : std::enable_shared_from_this<JniHost::State> {
    JniHostOptions options;
    struct Entry {
        JniMember member;
        Signature signature;
    };
    std::map<std::string, Entry, std::less<>> instance;                                   // by name
    std::map<std::pair<std::string, std::string>, Entry, std::less<>> statics, fields;   // (class, name)
    std::map<std::string, Entry, std::less<>> constructors;                               // by class
    std::map<std::string, std::shared_ptr<JavaClass>, std::less<>> classes;              // by dotted name
    std::set<std::string> missingClasses;
    bool messagesRegistered = false;

    const Entry* FindInstance(std::string_view name) const {
        auto it = instance.find(name);
        return it == instance.end() ? nullptr : &it->second;
    }
    const Entry* Find(const std::map<std::pair<std::string, std::string>, Entry, std::less<>>& m, std::string_view cls,
                      std::string_view name) const {
        auto it = m.find(std::pair<std::string, std::string>(cls, name));
        return it == m.end() ? nullptr : &it->second;
    }

    // The class of that name: known, or looked up now (null with a log line when Java has none).
    std::shared_ptr<JavaClass> ClassNamed(JNIEnv* env, std::string_view dotted);
    // The class wrapping a local class reference of the given name.
    std::shared_ptr<JavaClass> ClassOf(JNIEnv* env, jclass local, const std::string& dotted);
    HostValue Wrap(JNIEnv* env, jobject local);
};

class JavaObject : public HostObject {
public:
    JavaObject(std::shared_ptr<JavaClass> cls, jobject global, uint64_t handle)
        : class_(std::move(cls)), object_(global), handle_(handle) {}
    ~JavaObject() override;

    std::string className() const override;
    uint64_t handle() const override { return handle_; }
    HostValue Call(std::string_view method, const HostArgs& args) override;
    jobject object() const { return object_; }

private:
    std::shared_ptr<JavaClass> class_;
    jobject object_;
    uint64_t handle_;
};

class JavaClass : public HostClass {
public:
    JavaClass(std::weak_ptr<JniHost::State> state, std::string name, jclass global)
        : state_(std::move(state)), name_(std::move(name)), class_(global) {}
    ~JavaClass() override {
        if (JNIEnv* env = GetJavaVM() ? Env() : nullptr) env->DeleteGlobalRef(class_);
    }

    const std::string& name() const { return name_; }
    jclass javaClass() const { return class_; }

    HostValue CallStatic(std::string_view method, const HostArgs& args) override {
        auto state = Lock();
        const JniHost::State::Entry* e = state->Find(state->statics, name_, method);
        if (!e) throw HostException("the JNI host table has no static method " + name_ + "." + std::string(method));
        return Invoke(*state, *e, nullptr, args);
    }

    HostValue GetStatic(std::string_view field) override {
        auto state = Lock();
        const JniHost::State::Entry* e = state->Find(state->fields, name_, field);
        if (!e) throw HostException("the JNI host table has no static field " + name_ + "." + std::string(field));
        return ReadStatic(*state, *e);
    }

    std::shared_ptr<HostObject> New(const HostArgs& args) override {
        auto state = Lock();
        auto it = state->constructors.find(name_);
        if (it == state->constructors.end()) throw HostException("the JNI host table has no constructor of " + name_);
        return Invoke(*state, it->second, nullptr, args).AsObject();
    }

    HostValue CallInstance(std::string_view method, jobject self, const HostArgs& args) {
        auto state = Lock();
        const JniHost::State::Entry* e = state->FindInstance(method);
        if (!e) throw HostException("the JNI host table has no method " + std::string(method) + " (called on " + name_ + ")");
        return Invoke(*state, *e, self, args);
    }

private:
    std::shared_ptr<JniHost::State> Lock() const {
        auto s = state_.lock();
        if (!s) throw HostException("the JNI host of " + name_ + " is gone");
        return s;
    }

    // A call of an instance method (self set), a static method or a constructor.
    HostValue Invoke(JniHost::State& state, const JniHost::State::Entry& e, jobject self, const HostArgs& args);
    HostValue ReadStatic(JniHost::State& state, const JniHost::State::Entry& e);
    // The cached id of a member; null (logged once) when the Java class has no such member.
    void* Id(JNIEnv* env, const JniHost::State::Entry& e, const std::string& what);
    // What a failed call answers: nothing, or a HostException for members that raise.
    static HostValue Failed(const JniHost::State::Entry& e, const std::string& text);

    std::weak_ptr<JniHost::State> state_;
    std::string name_;
    jclass class_;
    std::map<std::string, void*, std::less<>> ids_;  // kind, name and signature -> id; null: missing
};

namespace {

uint64_t NextHandle() {
    static uint64_t next = 1;
    return next++;
}

std::string Describe(const JniMember& m, std::string_view className) {
    switch (m.kind) {
        case JniMember::Instance: return std::string(className) + "." + m.name + m.signature;
        case JniMember::Static: return std::string(className) + "::" + m.name + m.signature;
        case JniMember::Constructor: return "new " + std::string(className) + m.signature;
        case JniMember::StaticField: return std::string(className) + "::" + m.name;
    }
    return m.name;
}

JNIEnv* RequireEnv() {
    JNIEnv* env = Env();
    if (!env) throw HostException("no Java VM for this thread");
    return env;
}

// One argument as the parameter type wants it; false when the value does not fit.
bool ToJava(JNIEnv* env, const std::string& type, const HostValue& v, jvalue& out) {
    switch (v.type()) {
        case HostType::Bool:
            if (type != "Z") return false;
            out.z = v.AsBool() ? JNI_TRUE : JNI_FALSE;
            return true;
        case HostType::Int:
            if (type != "I") return false;
            out.i = v.AsInt();
            return true;
        case HostType::None:
            if (type[0] != 'L' && type[0] != '[') return false;
            out.l = nullptr;
            return true;
        case HostType::String:
            // A String is also an Object or a CharSequence.
            if (!IsString(type) && type != "Ljava/lang/Object;" && type != "Ljava/lang/CharSequence;") return false;
            out.l = NewJavaString(env, v.AsString());
            return out.l != nullptr;
        case HostType::Object: {
            auto* o = dynamic_cast<JavaObject*>(v.AsObject().get());
            if (!o || (type[0] != 'L' && type[0] != '[')) return false;
            out.l = o->object();
            return true;
        }
    }
    return false;
}

}  // namespace

JavaObject::~JavaObject() {
    if (JNIEnv* env = GetJavaVM() ? Env() : nullptr) env->DeleteGlobalRef(object_);
}

std::string JavaObject::className() const { return class_->name(); }

HostValue JavaObject::Call(std::string_view method, const HostArgs& args) {
    return class_->CallInstance(method, object_, args);
}

void* JavaClass::Id(JNIEnv* env, const JniHost::State::Entry& e, const std::string& what) {
    const std::string key = std::to_string(int(e.member.kind)) + ":" + e.member.name + ":" + e.member.signature;
    if (auto it = ids_.find(key); it != ids_.end()) return it->second;
    void* id = nullptr;
    const char* name = e.member.name.c_str();
    const char* sig = e.member.signature.c_str();
    switch (e.member.kind) {
        case JniMember::Instance: id = env->GetMethodID(class_, name, sig); break;
        case JniMember::Constructor: id = env->GetMethodID(class_, "<init>", sig); break;
        case JniMember::Static: id = env->GetStaticMethodID(class_, name, sig); break;
        case JniMember::StaticField: id = env->GetStaticFieldID(class_, name, sig); break;
    }
    if (!id) {
        const auto thrown = TakeException(env);
        Log::Errorf("JNI host: {0} is not in the Java class ({1})", what, thrown.value_or("not found"));
    }
    ids_[key] = id;
    return id;
}

HostValue JavaClass::Failed(const JniHost::State::Entry& e, const std::string& text) {
    if (e.member.onException == OnJavaException::Raise) throw HostException(text);
    return {};
}

HostValue JavaClass::Invoke(JniHost::State& state, const JniHost::State::Entry& e, jobject self, const HostArgs& args) {
    JNIEnv* env = RequireEnv();
    const std::string what = Describe(e.member, name_);
    const Signature& sig = e.signature;
    if (args.size() != sig.params.size())
        throw HostException(what + " takes " + std::to_string(sig.params.size()) + " arguments, given " +
                            std::to_string(args.size()));
    LocalFrame frame(env, jint(8 + args.size()));
    if (!frame.ok()) return Failed(e, what + ": no room for local references");
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i)
        if (!ToJava(env, sig.params[i], args[i], values[i]))
            throw HostException(what + ": argument " + std::to_string(i + 1) + " (" + args[i].ToString() +
                                ") is not a " + sig.params[i]);
    auto id = static_cast<jmethodID>(Id(env, e, what));
    if (!id) return Failed(e, what + " is missing");

    const jvalue* a = values.data();
    const char r = sig.result[0];
    const bool isStatic = e.member.kind == JniMember::Static;
    HostValue answer;
    jobject object = nullptr;
    if (e.member.kind == JniMember::Constructor) {
        object = env->NewObjectA(class_, id, a);
    } else if (r == 'V') {
        isStatic ? env->CallStaticVoidMethodA(class_, id, a) : env->CallVoidMethodA(self, id, a);
    } else if (r == 'Z') {
        const jboolean b = isStatic ? env->CallStaticBooleanMethodA(class_, id, a) : env->CallBooleanMethodA(self, id, a);
        answer = HostValue(b != JNI_FALSE);
    } else if (r == 'I') {
        const jint i = isStatic ? env->CallStaticIntMethodA(class_, id, a) : env->CallIntMethodA(self, id, a);
        answer = HostValue(int32_t(i));
    } else {
        object = isStatic ? env->CallStaticObjectMethodA(class_, id, a) : env->CallObjectMethodA(self, id, a);
    }
    if (auto thrown = TakeException(env)) {
        Log::Errorf("JNI host: {0} threw {1}", what, *thrown);
        return Failed(e, *thrown);
    }
    if (e.member.kind == JniMember::Constructor || r == 'L' || r == '[') {
        if (IsString(sig.result) && e.member.kind != JniMember::Constructor) {
            if (!object) {
                Log::Warningf("JNI host: {0} answered null where a String was expected; read as \"\"", what);
                return HostValue(std::string());
            }
            return HostValue(JavaStringToUtf8(env, static_cast<jstring>(object)));
        }
        return state.Wrap(env, object);
    }
    return answer;
}

HostValue JavaClass::ReadStatic(JniHost::State& state, const JniHost::State::Entry& e) {
    JNIEnv* env = RequireEnv();
    const std::string what = Describe(e.member, name_);
    LocalFrame frame(env);
    auto id = static_cast<jfieldID>(Id(env, e, what));
    if (!id) return Failed(e, what + " is missing");
    const std::string& t = e.signature.result;
    if (t == "Z") return HostValue(env->GetStaticBooleanField(class_, id) != JNI_FALSE);
    if (t == "I") return HostValue(int32_t(env->GetStaticIntField(class_, id)));
    jobject object = env->GetStaticObjectField(class_, id);
    if (IsString(t)) return HostValue(JavaStringToUtf8(env, static_cast<jstring>(object)));
    return state.Wrap(env, object);
}

// ---- the state ----

std::shared_ptr<JavaClass> JniHost::State::ClassOf(JNIEnv* env, jclass local, const std::string& dotted) {
    if (auto it = classes.find(dotted); it != classes.end()) return it->second;
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    auto cls = std::make_shared<JavaClass>(weak_from_this(), dotted, global);
    classes.emplace(dotted, cls);
    return cls;
}

std::shared_ptr<JavaClass> JniHost::State::ClassNamed(JNIEnv* env, std::string_view dotted) {
    if (auto it = classes.find(dotted); it != classes.end()) return it->second;
    if (missingClasses.count(std::string(dotted))) return nullptr;
    LocalFrame frame(env);
    jclass local = env->FindClass(SlashName(std::string(dotted)).c_str());
    if (!local) {
        const auto thrown = TakeException(env);
        Log::Errorf("JNI host: no Java class {0} ({1})", dotted, thrown.value_or("not found"));
        missingClasses.insert(std::string(dotted));
        return nullptr;
    }
    return ClassOf(env, local, std::string(dotted));
}

HostValue JniHost::State::Wrap(JNIEnv* env, jobject local) {
    if (!local) return {};
    jclass cls = env->GetObjectClass(local);
    const std::string name = ClassName(env, cls);
    auto javaClass = ClassOf(env, cls, name);
    return std::shared_ptr<HostObject>(std::make_shared<JavaObject>(javaClass, env->NewGlobalRef(local), NextHandle()));
}

// ---- the host ----

JniHost::JniHost(JavaVM* vm, JniHostOptions options) : state_(std::make_shared<State>()) {
    SetJavaVM(vm);
    State& s = *state_;
    s.options = std::move(options);
    for (const std::optional<JniMember>* service : {&s.options.urlOpener, &s.options.clipboardWriter})
        if (*service) s.options.members.push_back(**service);
    for (const JniMember& m : s.options.members) {
        State::Entry e{m, Parse(m)};
        bool supported = e.signature.ok && Supported(e.signature.result, true);
        for (const auto& p : e.signature.params) supported = supported && Supported(p, false);
        if (!supported) {
            Log::Errorf("JNI host: the signature {0} of {1} is not one the bridge can call", m.signature, m.name);
            continue;
        }
        switch (m.kind) {
            case JniMember::Instance: s.instance.emplace(m.name, std::move(e)); break;
            case JniMember::Static: s.statics.emplace(std::make_pair(m.className, m.name), std::move(e)); break;
            case JniMember::StaticField: s.fields.emplace(std::make_pair(m.className, m.name), std::move(e)); break;
            case JniMember::Constructor: s.constructors.emplace(m.className, std::move(e)); break;
        }
    }
    JNIEnv* env = Env();
    if (!env) {
        Log::Error("JNI host: no Java VM");
        return;
    }
    // The host's classes, looked up here while this thread's class loader knows them. The
    // platform's own classes are found from any thread, when first used.
    for (const JniMember& m : s.options.members)
        if (!m.className.empty() && !IsPlatformClass(m.className)) s.ClassNamed(env, m.className);
    if (!s.options.messageClass.empty()) {
        if (auto cls = s.ClassNamed(env, s.options.messageClass)) {
            JNINativeMethod native{const_cast<char*>("sendMessage"), const_cast<char*>(kSendMessageSignature),
                                   reinterpret_cast<void*>(&SendMessageNative)};
            if (env->RegisterNatives(cls->javaClass(), &native, 1) == 0) {
                s.messagesRegistered = true;
            } else {
                const auto thrown = TakeException(env);
                Log::Errorf("JNI host: {0} has no native sendMessage{1} ({2})", s.options.messageClass,
                            kSendMessageSignature, thrown.value_or("not registered"));
            }
        }
    }
}

JniHost::~JniHost() {
    Inbox& inbox = TheInbox();
    std::lock_guard lock(inbox.mutex);
    if (inbox.owner == state_.get()) {
        inbox.queue = nullptr;
        inbox.owner = nullptr;
    }
}

bool JniHost::complete() const {
    return state_->missingClasses.empty() && (state_->options.messageClass.empty() || state_->messagesRegistered);
}

void JniHost::Install() {
    State& s = *state_;
    Host::Reset();
    Host::SetPlatform(s.options.platform);
    for (const auto& [name, cls] : s.classes) Host::RegisterClass(name, cls);
    std::weak_ptr<State> weak = state_;
    Host::SetClassResolver([weak](std::string_view className) -> std::shared_ptr<HostClass> {
        auto state = weak.lock();
        JNIEnv* env = Env();
        if (!state || !env) return nullptr;
        return state->ClassNamed(env, className);
    });
    auto service = [](const JniMember& m) {
        return [m](const std::string& text) {
            try {
                return Host::CallStatic(m.className, m.name, {text}).AsBool();
            } catch (const HostException& e) {
                Log::Errorf("JNI host: {0}: {1}", m.name, e.what());
                return false;
            }
        };
    };
    if (s.options.urlOpener) Host::SetUrlOpener(service(*s.options.urlOpener));
    if (s.options.clipboardWriter) Host::SetClipboardWriter(service(*s.options.clipboardWriter));

    HostMessageQueue& queue = HostMessageQueue::Current();
    Inbox& inbox = TheInbox();
    size_t kept = 0, dropped = 0;
    {
        std::lock_guard lock(inbox.mutex);
        inbox.queue = &queue;
        inbox.owner = state_.get();
        for (auto& m : inbox.kept) queue.Post(std::move(m.objectName), std::move(m.method), std::move(m.argument));
        kept = inbox.kept.size();
        inbox.kept.clear();
        dropped = inbox.dropped;
        inbox.dropped = 0;
    }
    if (kept) Log::Infof("JNI host: {0} messages sent before the game started follow at the next frame", kept);
    if (dropped) Log::Warningf("JNI host: {0} messages sent before the game started were dropped", dropped);
}

size_t KeptMessageCount() {
    std::lock_guard lock(TheInbox().mutex);
    return TheInbox().kept.size();
}

size_t DroppedMessageCount() {
    std::lock_guard lock(TheInbox().mutex);
    return TheInbox().dropped;
}

}  // namespace engine::jni
