/*
 * Describes to the JNI host which Java members the game uses, and creates that host. JniHostTable
 * lists them with their JNI signatures, JniHostOptions adds the platform and the helpers of the
 * player class, and MakeJniHost passes the result to the engine. The table is the counterpart of
 * the calls in AndroidNativeCode and Analytics: a name or argument list changed there has to be
 * changed here too.
 */
#include "host/jni/kiln_jni_host.h"

#include "engine/host/host.h"
#include "host/analytics.h"
#include "host/android_native_code.h"

namespace kiln {

using engine::jni::JniMember;
using engine::jni::OnJavaException;

namespace {

constexpr const char* kString = "Ljava/lang/String;";

// The class name is left empty for instance methods, so entries for the activity, the clipboard,
// the intent and the package manager stand side by side, told apart by name and signature.
JniMember Method(std::string name, std::string signature) {
    return {JniMember::Instance, "", std::move(name), std::move(signature)};
}

JniMember Static(std::string_view cls, std::string name, std::string signature) {
    return {JniMember::Static, std::string(cls), std::move(name), std::move(signature)};
}

}  // namespace

std::vector<JniMember> JniHostTable() {
    const std::string s = kString;
    const std::string backHome = "(Z" + s + "IZI)V";
    const std::string share = "(Landroid/content/Context;" + s + ")V";
    std::vector<JniMember> t = {
        // The host activity.
        Method("MainSceneLoaded", "()V"),
        Method("BackHome", backHome),
        Method("ShareToIsland", backHome),
        Method("IslandToHome", "()V"),
        Method("IslandToHome3D", "()V"),
        Method("StartHomePage", "()V"),
        Method("spinSceneOnLoaded", "()V"),
        Method("backHomeFromSpin", "(I)V"),
        Method("RenderCompleted", "()V"),
        Method("paintVibrator", "(I)V"),
        Method("IsMuteOn", "()Z"),
        Method("showToast", "(" + s + ")V"),
        Method("refreshFolder", "(" + s + ")V"),
        Method("refreshVideoFolder", "(" + s + ")V"),
        Method("checkPermission", "()Z"),
        Method("getCoinCount", "()I"),
        Method("setCoinCount", "(I)V"),
        Method("getTemplateResetState", "()Z"),
        Method("getTemplateProgressState", "()Z"),
        Method("getAllCompletedTemplateNames", "()" + s),
        Method("getAllCompletedVoxelFolderPath", "()" + s),
        Method("getIsShowIslandNewGuide", "()Z"),
        Method("setIsShowIslandNewGuide", "(Z)V"),
        Method("GetTutorialPath", "()" + s),
        Method("setRemoteConfig", "(" + s + ")V"),
        Method("onKilnBtnClick", "(" + s + ")V"),
        // The activity as an Android context.
        Method("getApplicationContext", "()Landroid/content/Context;"),
        Method("getPackageManager", "()Landroid/content/pm/PackageManager;"),
        Method("getSystemService", "(" + s + ")Ljava/lang/Object;"),
        // The clipboard.
        Method("setText", "(Ljava/lang/CharSequence;)V"),
        {JniMember::Constructor, "java.lang.String", "<init>", "(" + s + ")V"},
        // The host's share class.
        {JniMember::Constructor, std::string(AndroidNativeCode::kShareClass), "<init>", "()V"},
        Static(AndroidNativeCode::kShareClass, "initShareUtils", "()V"),
        Static(AndroidNativeCode::kShareClass, "shareToIns", share),
        Static(AndroidNativeCode::kShareClass, "shareMore", share),
        // The host's analytics class.
        Static(Analytics::kClass, "setThinkTrackEvent", "(" + s + s + ")V"),
        Static(Analytics::kClass, "setThinkUser", "(" + s + ")V"),
        Static(Analytics::kClass, "setThinkUserAdd", "(" + s + ")V"),
        Static(Analytics::kClass, "logAdjustEvent", "(" + s + ")V"),
        Static(Analytics::kClass, "checkPlatformMarket", "()Z"),
        Static(Analytics::kClass, "jumpPlatformMarket", "()V"),
        Static(Analytics::kClass, "IsHUAWEIChannel", "()Z"),
        // The module's player class.
        {JniMember::StaticField, std::string(kJniPlayerClass), std::string(engine::Host::kCurrentActivityField),
         "Ljava/lang/Object;"},
    };
    // The profile page: the game handles a failure of these itself.
    for (JniMember m : {
             // ACTION_VIEW is a static field, so its signature is the bare type of the field, with
             // no parentheses.
             JniMember{JniMember::StaticField, "android.content.Intent", "ACTION_VIEW", s},
             JniMember{JniMember::Constructor, "android.content.Intent", "<init>", "(" + s + "Landroid/net/Uri;)V"},
             Method("setPackage", "(" + s + ")Landroid/content/Intent;"),
             Static("android.net.Uri", "parse", "(" + s + ")Landroid/net/Uri;"),
             Method("getPackageInfo", "(" + s + "I)Landroid/content/pm/PackageInfo;"),
             Method("startActivity", "(Landroid/content/Intent;)V"),
         }) {
        // Asks for a Java exception to be raised to the game. OpenInstagramProfilePage relies on
        // this for getPackageInfo and startActivity: the HostException is what sends it to its
        // fallback. The loop variable is a copy because the elements of an initializer list are
        // const and could be neither changed nor moved from.
        m.onException = OnJavaException::Raise;
        t.push_back(std::move(m));
    }
    return t;
}

engine::jni::JniHostOptions JniHostOptions(engine::HostPlatform platform) {
    engine::jni::JniHostOptions o;
    o.members = JniHostTable();
    o.platform = platform;
    o.messageClass = std::string(kJniPlayerClass);
    // Takes one string and returns a boolean, as does the clipboard writer below. Both are static
    // methods of the player class, so neither needs an activity object.
    o.urlOpener = JniMember{JniMember::Static, std::string(kJniPlayerClass), "openURL", "(" + std::string(kString) + ")Z"};
    // A separate path from AndroidNativeCode::SetClipboardText, which goes through the clipboard
    // service of the context.
    o.clipboardWriter =
        JniMember{JniMember::Static, std::string(kJniPlayerClass), "setClipboardText", "(" + std::string(kString) + ")Z"};
    return o;
}

// The caller owns the returned host. The virtual machine is passed on as a plain pointer, and
// ownership of it is not taken here.
std::unique_ptr<engine::jni::JniHost> MakeJniHost(JavaVM* vm, engine::HostPlatform platform) {
    return std::make_unique<engine::jni::JniHost>(vm, JniHostOptions(platform));
}

}  // namespace kiln
