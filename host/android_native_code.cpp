/*
 * Wraps host calls made by name in typed static functions. Most go through CallActivity, which
 * gets the activity from a cache filled on first use and refilled when the host generation
 * changes; the share calls take the share object and the context from the same cache. Arguments
 * are packed in the order the Java method expects, and results are converted from HostValue on
 * return. The profile page is the exception to plain forwarding: it tries the app first and falls
 * back in steps.
 */
#include "host/android_native_code.h"

#include "engine/core/log.h"
#include "engine/host/host.h"

namespace kiln {

using engine::Host;
using engine::HostArgs;
using engine::HostException;
using engine::HostObject;
using engine::HostValue;

namespace {

// The four objects belong together and to the one host generation recorded beside them; they are
// replaced as a set, never singly.
struct Cache {
    uint64_t generation = 0;
    std::shared_ptr<HostObject> activity, context, packageManager, shareClass;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Fetches the host objects once per installed host.
Cache& Initialised() {
    // The activity is tested as well as the generation, because an unfilled cache holds generation
    // 0 and could otherwise pass for a valid one.
    Cache& c = TheCache();
    uint64_t generation = Host::generation();
    if (c.activity && c.generation == generation) return c;
    // Filled in a local and moved into the cache at the end. If one of these calls throws, the
    // cache keeps its former contents, and the next use tries again from the start. All four are
    // fetched together, so an exception while creating the share object also stops a caller that
    // needs just the activity.
    Cache fresh;
    fresh.generation = generation;
    fresh.activity = Host::CurrentActivity();
    fresh.context = fresh.activity->Call("getApplicationContext", {}).AsObject();
    fresh.packageManager = fresh.activity->Call("getPackageManager", {}).AsObject();
    fresh.shareClass = Host::New(AndroidNativeCode::kShareClass);
    c = std::move(fresh);
    return c;
}

}  // namespace

std::shared_ptr<HostObject> AndroidNativeCode::activity() { return Initialised().activity; }
std::shared_ptr<HostObject> AndroidNativeCode::context() { return Initialised().context; }
std::shared_ptr<HostObject> AndroidNativeCode::currentlyManager() { return Initialised().packageManager; }
std::shared_ptr<HostObject> AndroidNativeCode::shareClass() { return Initialised().shareClass; }

// The common path for activity methods. The name is looked up as text, so a misspelling shows up
// at run time, not when compiling; under JNI it has to agree with the entry in JniHostTable.
HostValue AndroidNativeCode::CallActivity(std::string_view method, const HostArgs& args) {
    return Initialised().activity->Call(method, args);
}

void AndroidNativeCode::MainSceneLoaded() { CallActivity("MainSceneLoaded"); }

void AndroidNativeCode::BackHome(bool isPainted, const std::string& voxelName, int forSale, bool isAllPainted,
                                 int maxComboNum) {
    // The order is fixed by the Java signature (boolean, String, int, boolean, int). Swapping
    // forSale and maxComboNum, both int, would still compile and still fit that signature.
    CallActivity("BackHome", {isPainted, voxelName, forSale, isAllPainted, maxComboNum});
}

void AndroidNativeCode::ShareToIsland(bool isPainted, const std::string& voxelName, int forSale, bool isAllPainted,
                                      int maxComboNum) {
    CallActivity("ShareToIsland", {isPainted, voxelName, forSale, isAllPainted, maxComboNum});
}

void AndroidNativeCode::IslandToHome() { CallActivity("IslandToHome"); }
void AndroidNativeCode::IslandToHome3D() { CallActivity("IslandToHome3D"); }
void AndroidNativeCode::StartHomePage() { CallActivity("StartHomePage"); }
void AndroidNativeCode::SpinSceneOnLoaded() { CallActivity("spinSceneOnLoaded"); }
void AndroidNativeCode::BackHomeFromSpin(int spin) { CallActivity("backHomeFromSpin", {spin}); }
void AndroidNativeCode::RenderCompleted() { CallActivity("RenderCompleted"); }
void AndroidNativeCode::PaintVibrator(int milliseconds) { CallActivity("paintVibrator", {milliseconds}); }
bool AndroidNativeCode::IsMuteOn() { return CallActivity("IsMuteOn").AsBool(); }
void AndroidNativeCode::ShowToast(const std::string& text) { CallActivity("showToast", {text}); }
void AndroidNativeCode::RefreshFolder(const std::string& path) { CallActivity("refreshFolder", {path}); }
void AndroidNativeCode::RefreshVideoFolder(const std::string& path) { CallActivity("refreshVideoFolder", {path}); }
bool AndroidNativeCode::CheckPermission() { return CallActivity("checkPermission").AsBool(); }
int AndroidNativeCode::GetTotalCoinNum() { return CallActivity("getCoinCount").AsInt(); }
void AndroidNativeCode::SetTotalCoinNum(int coins) { CallActivity("setCoinCount", {coins}); }
bool AndroidNativeCode::GetTemplateResetState() { return CallActivity("getTemplateResetState").AsBool(); }
bool AndroidNativeCode::GetTemplateProgressState() { return CallActivity("getTemplateProgressState").AsBool(); }
std::string AndroidNativeCode::GetAllCompletedTemplateNames() {
    return CallActivity("getAllCompletedTemplateNames").AsString();
}
std::string AndroidNativeCode::GetAllCompletedVoxelFolderPath() {
    return CallActivity("getAllCompletedVoxelFolderPath").AsString();
}
bool AndroidNativeCode::GetIsShowIslandNewGuide() { return CallActivity("getIsShowIslandNewGuide").AsBool(); }
void AndroidNativeCode::SetIsShowIslandNewGuide(bool state) { CallActivity("setIsShowIslandNewGuide", {state}); }
std::string AndroidNativeCode::GetTutorialPath() { return CallActivity("GetTutorialPath").AsString(); }
void AndroidNativeCode::SetRemoteConfig(const std::string& json) { CallActivity("setRemoteConfig", {json}); }

void AndroidNativeCode::OnKilnBtnClick(const std::string& buttonId) {
    // Called for its effect alone: the cache is filled, or the exception raised, before the click
    // is sent. The call itself then bypasses the cached activity.
    Initialised();
    Host::CurrentActivity()->Call("onKilnBtnClick", {buttonId});
}

void AndroidNativeCode::InitShareUtils() { shareClass()->CallStatic("initShareUtils", {}); }

void AndroidNativeCode::ShareToIns(const std::string& path) {
    Cache& c = Initialised();
    // The context goes first because the Java method is declared with a Context before the path.
    c.shareClass->CallStatic("shareToIns", {c.context, path});
}

void AndroidNativeCode::ShareMore(const std::string& path) {
    Cache& c = Initialised();
    c.shareClass->CallStatic("shareMore", {c.context, path});
}

void AndroidNativeCode::SetClipboardText(const std::string& text) {
    // A null context and a null service end in the same branch, which logs and leaves the
    // clipboard as it was. The second context() call returns the cached object, not a new fetch.
    auto clipboard = context() ? context()->Call("getSystemService", {"clipboard"}).AsObject() : nullptr;
    if (!clipboard) {
        engine::Log::Error("ClipBoard: the host has no clipboard service");
        return;
    }
    // setText is declared with a CharSequence, so the text is wrapped in a Java String object,
    // which implements it.
    clipboard->Call("setText", {Host::New("java.lang.String", {text})});
}

std::string AndroidNativeCode::InstagramStorePage() {
    return "https://play.google.com/store/apps/details?id=" + std::string(kInstagramPackage) + "&hl=en";
}

// Picks one of three routes. Links without "instagram" (matched in lower case only) and other
// platforms go straight to the default handler. On Android the intent is aimed at the app if the
// package query succeeds; if the query fails, the link goes to the default handler, and if
// starting the intent fails, the store page is opened.
void AndroidNativeCode::OpenInstagramProfilePage(const std::string& url) {
    if (url.find("instagram") == std::string::npos || Host::platform() != engine::HostPlatform::Android) {
        Host::OpenURL(url);
        return;
    }
    // The intent opens any scheme the system knows; only web addresses are handed to it.
    if (!Host::IsWebAddress(url)) {
        Host::OpenURL(url);  // refused there, with its log line
        return;
    }
    const std::string package(kInstagramPackage);
    HostValue action = Host::GetStatic("android.content.Intent", "ACTION_VIEW");
    HostValue uri = Host::CallStatic("android.net.Uri", "parse", {url});
    std::shared_ptr<HostObject> intent = Host::New("android.content.Intent", {action, uri});
    try {
        auto packageManager = currentlyManager();
        // Thrown so that a missing package manager takes the same fallback as an app that is not
        // installed.
        if (!packageManager) throw HostException("the host has no package manager");
        // Android answers a query for an unknown package with an exception, which arrives here as
        // HostException and means the app is absent.
        HostValue info = packageManager->Call("getPackageInfo", {package, 0});
        // Naming the package restricts the intent to that app. For a result that is not an object
        // the intent stays open to any app that handles the link.
        if (info.type() == engine::HostType::Object) intent->Call("setPackage", {package});
    } catch (const HostException& e) {
        engine::Log::Warning(std::string("Failed to Open App 1: ") + e.what());
        // The default handler now shows the page; starting the intent as well would open it twice.
        Host::OpenURL(url);
        return;
    }
    // A separate try, because the fallback differs: by now the package query has passed, so a
    // failure here leads to the store page instead of the link itself.
    try {
        activity()->Call("startActivity", {intent});
    } catch (const HostException& e) {
        engine::Log::Warning(std::string("Failed to Open App 2: ") + e.what());
        Host::OpenURL(InstagramStorePage());
    }
}

}  // namespace kiln
