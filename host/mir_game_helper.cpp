/*
 * Builds storage folders for the game and forwards its requests to the host. The folder getters
 * end in FolderUnder, which creates what is missing and reports failure as an empty string, so a
 * caller must test for empty before joining a file name. Host calls pass straight to
 * AndroidNativeCode, except that the clipboard chooses between it and the engine's host by
 * platform. The fixed list of Android roots is the only data held here.
 */
#include "host/mir_game_helper.h"

#include "engine/core/log.h"
#include "engine/host/host.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "host/android_native_code.h"

namespace kiln {

namespace {

// An existing folder is returned untouched. The caller's name serves only the error line, which
// would otherwise not tell which getter failed.
std::string FolderUnder(const std::string& root, std::string_view folderName, const char* caller) {
    std::string path = engine::Paths::Combine(root, folderName);
    if (engine::DirectoryExists(path)) return path;
    if (!engine::CreateDirectory(path)) {
        engine::Log::Errorf("{0}: could not create the folder {1}", caller, path);
        return "";
    }
    return path;
}

}  // namespace

std::string MirGameHelper::GetFolderInPersist(std::string_view folderName) {
    return FolderUnder(engine::Paths::PersistentDataPath(), folderName, "GetFolderInPersist");
}

std::string MirGameHelper::GetFolderInTemp(std::string_view folderName) {
    return FolderUnder(engine::Paths::TemporaryCachePath(), folderName, "GetFolderInTemp");
}

std::string MirGameHelper::GetSavedVideoPath(std::string_view currentFilename) {
    std::string folder = GetFolderInTemp(".video");
    // Joining a file name to an empty folder would give a path outside the temporary cache.
    if (folder.empty()) return "";
    // "cat.png" and "cat.jpg" both give "cat.mp4" in the folder, so names that differ only in
    // extension share one video path.
    return engine::Paths::Combine(folder, engine::FileNameWithoutExtension(currentFilename) + ".mp4");
}

const std::vector<std::string>& MirGameHelper::AndroidExternalMediaRoots() {
    // The order is the priority, because GetExternalMediaFolder takes the first root that exists.
    static const std::vector<std::string> roots = {"/mnt/sdcard", "/sdcard", "/storage/sdcard0", "/storage/sdcard1"};
    return roots;
}

std::vector<std::string> MirGameHelper::ExternalMediaCandidates() {
    if (engine::Host::platform() == engine::HostPlatform::Android) return AndroidExternalMediaRoots();
    return engine::Paths::ExternalMediaRoots();
}

std::string MirGameHelper::GetExternalMediaFolder(std::string_view name) {
    // The search ends at the first existing root even if the folder cannot be created there. The
    // result is then empty with FolderUnder's error line, and later roots are not tried.
    for (const std::string& root : ExternalMediaCandidates())
        if (!root.empty() && engine::DirectoryExists(root)) return FolderUnder(root, name, "GetExternalMediaFolder");
    engine::Log::Warningf("GetExternalMediaFolder: no external media folder exists for {0}", name);
    return "";
}

void MirGameHelper::Share(const std::string& path, int method, float, float, float, float) {
    // The share class is initialised before every share. A method other than 1 or 2 gets this far
    // but shares nothing.
    AndroidNativeCode::InitShareUtils();
    if (method == 1) AndroidNativeCode::ShareToIns(path);
    else if (method == 2) AndroidNativeCode::ShareMore(path);
}

void MirGameHelper::ClipBoard(const std::string& message) {
    if (engine::Host::platform() == engine::HostPlatform::Android) AndroidNativeCode::SetClipboardText(message);
    else engine::Host::SetClipboardText(message);
}

void MirGameHelper::SkipInstagramAuthorPage(const std::string& bioUrl) { AndroidNativeCode::OpenInstagramProfilePage(bioUrl); }
void MirGameHelper::VibrateDevice() { AndroidNativeCode::PaintVibrator(80); }
void MirGameHelper::ShowToast(const std::string& message) { AndroidNativeCode::ShowToast(message); }
bool MirGameHelper::IsMuteOn() { return AndroidNativeCode::IsMuteOn(); }
bool MirGameHelper::CheckPermission() { return AndroidNativeCode::CheckPermission(); }
// KilnNativeMethod::EntryAttendanceScene also calls this when Attendance is already active, so the
// host can be told without a new scene load.
void MirGameHelper::MainSceneCallBack() { AndroidNativeCode::MainSceneLoaded(); }
void MirGameHelper::SpinSceneLoadedCallBack() { AndroidNativeCode::SpinSceneOnLoaded(); }
void MirGameHelper::BackHomeFromSpin(int spin) { AndroidNativeCode::BackHomeFromSpin(spin); }

void MirGameHelper::BackToGame(bool isPainted, const std::string& voxelName, int forSale, bool isAllPainted,
                               int maxComboNum) {
    AndroidNativeCode::BackHome(isPainted, voxelName, forSale, isAllPainted, maxComboNum);
}

void MirGameHelper::RenderCompleted() { AndroidNativeCode::RenderCompleted(); }

}  // namespace kiln
