#pragma once
// The host registry of the current runtime: the host's classes by full name, the platform the
// host runs on, and the two platform services every host offers (opening a web address in the
// default handler, putting text on the clipboard).
//
// The program installs its host once at start (the desktop host answers in C++; a JNI host can
// answer the same names on Android); tests install a RecordingHost. Each runtime has its own
// registry, so a test's host never leaks into the next test.
//
//     auto activity = Host::CurrentActivity();
//     int coins = activity->Call("getCoinCount", {}).AsInt();
//     Host::Class("com.example.Share").CallStatic("share", {context, path});
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/host/host_value.h"

namespace engine {

enum class HostPlatform { Desktop, Android };

class Host {
public:
    // The engine's player class; its static field "currentActivity" is the host activity.
    static constexpr std::string_view kPlayerClass = "engine.Player";
    static constexpr std::string_view kCurrentActivityField = "currentActivity";

    using ClassResolver = std::function<std::shared_ptr<HostClass>(std::string_view className)>;

    static void RegisterClass(std::string className, std::shared_ptr<HostClass> hostClass);
    // Asked for a class name no registered class answers (a host that knows classes lazily).
    static void SetClassResolver(ClassResolver resolver);
    // Null when the host has no such class.
    static HostClass* FindClass(std::string_view className);
    // Throws HostException when the host has no such class.
    static HostClass& Class(std::string_view className);

    static std::shared_ptr<HostObject> New(std::string_view className, const HostArgs& args = {});
    static HostValue CallStatic(std::string_view className, std::string_view method, const HostArgs& args = {});
    static HostValue GetStatic(std::string_view className, std::string_view field);
    // The player class's current activity (throws HostException when there is none).
    static std::shared_ptr<HostObject> CurrentActivity();

    static HostPlatform platform();
    static void SetPlatform(HostPlatform platform);

    // Opens an http or https address with the platform's default handler. Anything else is
    // refused with a log line and nothing is opened. The opener gets the address as one
    // argument; it must never pass it through a shell. False when refused or not opened.
    static bool OpenURL(std::string_view url);
    static void SetUrlOpener(std::function<bool(const std::string& url)> opener);
    // http:// or https:// (either case), a host part, and no blanks or control characters.
    static bool IsWebAddress(std::string_view url);

    static bool SetClipboardText(const std::string& text);
    static void SetClipboardWriter(std::function<bool(const std::string& text)> writer);

    // Changes whenever a host is installed or changed (new classes, a new runtime, Reset), so
    // callers that keep host objects know when to fetch them again.
    static uint64_t generation();
    // Forgets every class, the resolver, the services; the platform returns to Desktop.
    static void Reset();
};

}  // namespace engine
