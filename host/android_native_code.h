#pragma once
// The game's calls into the host application, made by name through the engine's host
// interface: methods of the host activity, the host's share class, and the Android system
// classes the profile page and the clipboard use.
//
// The activity, its application context, its package manager and the share class instance are
// fetched on first use and kept (fetched again only when another host is installed). Calls are
// not guarded: an exception raised by the host reaches the caller as engine::HostException.
// Only the profile page catches and logs.
#include <memory>
#include <string>
#include <string_view>

#include "engine/host/host_value.h"

namespace kiln {

class AndroidNativeCode {
public:
    static constexpr std::string_view kShareClass = "com.mirwood.framereel.ShareUtils";
    static constexpr std::string_view kInstagramPackage = "com.instagram.android";

    // The objects fetched on first use.
    static std::shared_ptr<engine::HostObject> activity();
    static std::shared_ptr<engine::HostObject> context();           // "getApplicationContext"
    static std::shared_ptr<engine::HostObject> currentlyManager();  // "getPackageManager"
    static std::shared_ptr<engine::HostObject> shareClass();        // new ShareUtils()

    // Methods of the host activity.
    static void MainSceneLoaded();
    static void BackHome(bool isPainted, const std::string& voxelName, int forSale, bool isAllPainted, int maxComboNum);
    static void ShareToIsland(bool isPainted, const std::string& voxelName, int forSale, bool isAllPainted,
                              int maxComboNum);
    static void IslandToHome();
    static void IslandToHome3D();
    static void StartHomePage();
    static void SpinSceneOnLoaded();              // "spinSceneOnLoaded"
    static void BackHomeFromSpin(int spin);       // "backHomeFromSpin"
    static void RenderCompleted();
    static void PaintVibrator(int milliseconds);  // "paintVibrator"
    static bool IsMuteOn();
    static void ShowToast(const std::string& text);          // "showToast"
    static void RefreshFolder(const std::string& path);       // "refreshFolder"
    static void RefreshVideoFolder(const std::string& path);  // "refreshVideoFolder"
    static bool CheckPermission();                            // "checkPermission"
    static int GetTotalCoinNum();                             // "getCoinCount"
    static void SetTotalCoinNum(int coins);                   // "setCoinCount"
    static bool GetTemplateResetState();                      // "getTemplateResetState"
    static bool GetTemplateProgressState();                   // "getTemplateProgressState"
    static std::string GetAllCompletedTemplateNames();        // "getAllCompletedTemplateNames"
    static std::string GetAllCompletedVoxelFolderPath();      // "getAllCompletedVoxelFolderPath"
    static bool GetIsShowIslandNewGuide();                    // "getIsShowIslandNewGuide"
    static void SetIsShowIslandNewGuide(bool state);          // "setIsShowIslandNewGuide"
    static std::string GetTutorialPath();
    static void SetRemoteConfig(const std::string& json);     // "setRemoteConfig"
    // Made on the activity fetched afresh at each call.
    static void OnKilnBtnClick(const std::string& buttonId);  // "onKilnBtnClick"

    // Static calls of the share class.
    static void InitShareUtils();
    static void ShareToIns(const std::string& path);  // to the photo-sharing app
    static void ShareMore(const std::string& path);   // the system share sheet

    // Android clipboard: getSystemService("clipboard") on the context, then setText with a
    // new java.lang.String.
    static void SetClipboardText(const std::string& text);

    // The author's profile page: a link without "instagram" opens in the default URL handler;
    // on Android an instagram link opens in the app when it is installed, else in the browser,
    // else the app's store page. Only http and https links are opened.
    static void OpenInstagramProfilePage(const std::string& url);
    static std::string InstagramStorePage();

private:
    static engine::HostValue CallActivity(std::string_view method, const engine::HostArgs& args = {});
};

}  // namespace kiln
