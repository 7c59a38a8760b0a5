#include "engine/host/host.h"

#include <atomic>
#include <map>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/system.h"

namespace engine {

namespace {

std::atomic<uint64_t> g_generation{1};

uint64_t NextGeneration() { return g_generation.fetch_add(1) + 1; }

// The host of one runtime.
struct HostRegistry : System {
    std::map<std::string, std::shared_ptr<HostClass>, std::less<>> classes;
    Host::ClassResolver resolver;
    HostPlatform platform = HostPlatform::Desktop;
    std::function<bool(const std::string&)> urlOpener;
    std::function<bool(const std::string&)> clipboardWriter;
    uint64_t generation = NextGeneration();

    void Touch() { generation = NextGeneration(); }
};

HostRegistry& Registry() { return Runtime::Current().GetSystem<HostRegistry>(); }

}  // namespace

void Host::RegisterClass(std::string className, std::shared_ptr<HostClass> hostClass) {
    HostRegistry& r = Registry();
    r.classes[std::move(className)] = std::move(hostClass);
    r.Touch();
}

void Host::SetClassResolver(ClassResolver resolver) {
    HostRegistry& r = Registry();
    r.resolver = std::move(resolver);
    r.Touch();
}

HostClass* Host::FindClass(std::string_view className) {
    HostRegistry& r = Registry();
    if (auto it = r.classes.find(className); it != r.classes.end()) return it->second.get();
    if (!r.resolver) return nullptr;
    std::shared_ptr<HostClass> found = r.resolver(className);
    if (!found) return nullptr;
    HostClass* raw = found.get();
    r.classes.emplace(std::string(className), std::move(found));  // the generation stays: same host
    return raw;
}

HostClass& Host::Class(std::string_view className) {
    if (HostClass* c = FindClass(className)) return *c;
    throw HostException("the host has no class '" + std::string(className) + "'");
}

std::shared_ptr<HostObject> Host::New(std::string_view className, const HostArgs& args) {
    auto obj = Class(className).New(args);
    if (!obj) throw HostException("the host made no '" + std::string(className) + "'");
    return obj;
}

HostValue Host::CallStatic(std::string_view className, std::string_view method, const HostArgs& args) {
    return Class(className).CallStatic(method, args);
}

HostValue Host::GetStatic(std::string_view className, std::string_view field) {
    return Class(className).GetStatic(field);
}

std::shared_ptr<HostObject> Host::CurrentActivity() {
    auto activity = GetStatic(kPlayerClass, kCurrentActivityField).AsObject();
    if (!activity) throw HostException("the host has no current activity");
    return activity;
}

HostPlatform Host::platform() { return Registry().platform; }

void Host::SetPlatform(HostPlatform platform) {
    HostRegistry& r = Registry();
    r.platform = platform;
    r.Touch();
}

bool Host::IsWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            if (c != scheme[i]) return false;
        }
        return true;
    };
    size_t rest;
    if (startsWith("https://")) rest = 8;
    else if (startsWith("http://")) rest = 7;
    else return false;
    if (rest >= url.size() || url[rest] == '/' || url[rest] == '?' || url[rest] == '#') return false;  // no host part
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

bool Host::OpenURL(std::string_view url) {
    if (!IsWebAddress(url)) {
        Log::Warningf("OpenURL refused: not an http or https address: '{0}'", url);
        return false;
    }
    HostRegistry& r = Registry();
    if (!r.urlOpener) {
        Log::Warningf("OpenURL: this platform has no URL opener; not opened: {0}", url);
        return false;
    }
    auto opener = r.urlOpener;
    return opener(std::string(url));
}

void Host::SetUrlOpener(std::function<bool(const std::string&)> opener) { Registry().urlOpener = std::move(opener); }

bool Host::SetClipboardText(const std::string& text) {
    HostRegistry& r = Registry();
    if (!r.clipboardWriter) {
        Log::Warning("SetClipboardText: this platform has no clipboard");
        return false;
    }
    auto writer = r.clipboardWriter;
    return writer(text);
}

void Host::SetClipboardWriter(std::function<bool(const std::string&)> writer) {
    Registry().clipboardWriter = std::move(writer);
}

uint64_t Host::generation() { return Registry().generation; }

void Host::Reset() {
    HostRegistry& r = Registry();
    r.classes.clear();
    r.resolver = nullptr;
    r.platform = HostPlatform::Desktop;
    r.urlOpener = nullptr;
    r.clipboardWriter = nullptr;
    r.Touch();
}

}  // namespace engine
