#pragma once
// The game's one door to the host and to its folders: folders in persistent, temporary and
// external media storage, sharing, clipboard, the author's profile page, toasts, vibration,
// mute, permission and the scene callbacks.
#include <string>
#include <string_view>
#include <vector>

namespace kiln {

class MirGameHelper {
public:
    // Persistent data folder / folderName, created when missing; "" (with a log line) when it
    // cannot be created.
    static std::string GetFolderInPersist(std::string_view folderName);
    // The same in the temporary cache folder.
    static std::string GetFolderInTemp(std::string_view folderName);
    // GetFolderInTemp(".video") / (file name of currentFilename without extension) + ".mp4";
    // "" when the folder cannot be made.
    static std::string GetSavedVideoPath(std::string_view currentFilename);
    // The first existing candidate root / name, created when missing; "" when no candidate
    // exists or the folder cannot be created.
    static std::string GetExternalMediaFolder(std::string_view name);
    // The candidate roots: the device's storage paths on Android, the user's video and
    // picture folders (engine::Paths) on the desktop.
    static std::vector<std::string> ExternalMediaCandidates();
    static const std::vector<std::string>& AndroidExternalMediaRoots();

    static bool HasSafeAreaInsets() { return false; }

    // method 1: the photo-sharing app; 2: the system share sheet. The popover rectangle is
    // for platforms that show one; it is not used here.
    static void Share(const std::string& path, int method, float popoverX = 0, float popoverY = 0,
                      float popoverWidth = 0, float popoverHeight = 0);
    static void ClipBoard(const std::string& message);
    static void SkipInstagramAuthorPage(const std::string& bioUrl);
    static void VibrateDevice();
    static void ShowToast(const std::string& message);
    static bool IsMuteOn();
    static bool CheckPermission();
    static void MainSceneCallBack();
    static void SpinSceneLoadedCallBack();
    static void BackHomeFromSpin(int spin);
    static void BackToGame(bool isPainted, const std::string& voxelName, int forSale, bool isAllPainted,
                           int maxComboNum);
    static void RenderCompleted();
    // Other hosts are told of the next model here; this host needs neither call.
    static void GetNextModelInfo(const std::string& modelId, bool is2D, bool isAllFinished) {}
    static void UpDataModelInfo() {}
};

}  // namespace kiln
