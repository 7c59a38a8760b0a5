/*
 * Carries out the share panel's actions on captures whose file paths the painting controller
 * holds. Save and share first turn the capture type into a path and check that the file exists,
 * and stop with a log line if it does not. What passes goes to the device through the host
 * helpers, which also provide the media folder, the clipboard and the toasts. The author actions
 * read the model record on the native bridge instead, and treat a missing bridge like a record
 * without those fields.
 */
#include "capture/share_actions.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "engine/io/paths.h"
#include "engine/ui/text.h"
#include "host/android_native_code.h"
#include "host/kiln_native_method.h"
#include "host/mir_game_helper.h"
#include "painting/game_controller.h"
#include "shell/mir_localize_mgr.h"
#include "shell/sounds_manager.h"

namespace kiln {

namespace {

// Sends both events through the current controller; without one they are dropped, and the action
// that called goes on.
void Track(const char* event, const char* modelEvent) {
    GameController* gc = GameController::instance;
    if (!gc) return;
    gc->analytics().TrackEvent(event);
    gc->analytics().ModelEvent(modelEvent);
}

// The capture, or "" with a log line when it does not exist.
std::string ExistingSource(int type, const char* action) {
    std::string source = ShareActions::SourceOf(type);
    if (source.empty() || !engine::Exists(source)) {
        engine::Log::Warningf("[ShareActions] {0}: no {1} to use ({2})", action, type == 0 ? "screenshot" : "video",
                              source.empty() ? "none made" : source);
        return "";
    }
    return source;
}

// Null while no bridge exists, so callers test the pointer before reading the record.
const Info* ItemInfo() { return KilnNativeMethod::Instance ? &KilnNativeMethod::Instance->itemInfo : nullptr; }

}  // namespace

std::string ShareActions::SourceOf(int type) {
    GameController* gc = GameController::instance;
    if (!gc) return "";
    return type == 0 ? gc->capturedImagePath : gc->capturedVideoPath;
}

std::string ShareActions::OnClickSave(int type) {
    SoundsManager::PlayButtonClick();
    Track("tap_save", "video_save");
    const std::string source = ExistingSource(type, "save");
    if (source.empty()) return "";
    return SaveToMediaFolder(source, type != 0);
}

std::string ShareActions::SaveToMediaFolder(const std::string& source, bool video) {
    if (source.empty() || !engine::Exists(source)) {
        engine::Log::Warning("[ShareActions] There is no capture to save");
        return "";
    }
    const std::string folder = MirGameHelper::GetExternalMediaFolder(kSaveFolder);
    const std::string copy = engine::Paths::Combine(folder, engine::FileName(source));
    std::string saved;
    // An empty folder skips the copy and leaves `saved` empty, yet control still reaches the
    // rescan below, with a path built from that empty folder.
    if (!folder.empty()) {
        if (engine::CopyFile(source, copy)) {
            saved = copy;
            MirGameHelper::ShowToast(MirLocalizeMgr::Localized("ID_SAVEFINISHED"));
        } else {
            engine::Log::Error("[ShareActions] Could not copy " + source + " to " + copy);
            // Leaving here keeps a failed copy from being announced to the host as a new file.
            return "";
        }
    }
    // Pictures and videos use different rescan calls, so `video` must match the file. OnClickSave
    // passes type != 0: type 0 rescans as a picture, type 1 as a video.
    if (!video) AndroidNativeCode::RefreshFolder(copy);
    else AndroidNativeCode::RefreshVideoFolder(copy);
    return saved;
}

void ShareActions::OnClickShare(int type) {
    SoundsManager::PlayButtonClick();
    Track("tap_share", "video_share");
    const std::string source = ExistingSource(type, "share");
    if (!source.empty()) MirGameHelper::Share(source, kShareSheet);
}

void ShareActions::OnClickInstagram(int type) {
    SoundsManager::PlayButtonClick();
    const std::string source = ExistingSource(type, "share to the photo app");
    if (!source.empty()) MirGameHelper::Share(source, kShareToPhotoApp);
}

std::string ShareActions::ShareByClipboarManager() {
    std::string text(kTagLine);
    if (const Info* info = ItemInfo(); info && !info->owner.empty()) text += " " + info->owner;
    MirGameHelper::ClipBoard(text);
    MirGameHelper::ShowToast(MirLocalizeMgr::Localized("ID_TAGSCOPIED"));
    return text;
}

void ShareActions::SkipInstagramPage() {
    if (const Info* info = ItemInfo(); info && !info->bioUrl.empty()) MirGameHelper::SkipInstagramAuthorPage(info->bioUrl);
}

bool ShareActions::ShouldShowBioButton() {
    const Info* info = ItemInfo();
    return info && !info->bioUrl.empty();
}

void ShareActions::DisplayBioButton(engine::GameObject* instagramShareLink) {
    if (!instagramShareLink) return;
    if (GameController* gc = GameController::instance; gc && gc->is2DMode) return;
    const bool show = ShouldShowBioButton();
    // The label is rewritten only when the button shows and an owner is known, so owner "ann"
    // reads "@ann"; otherwise it keeps its earlier text.
    instagramShareLink->SetActive(show);
    // The link reads as the author's handle when the record names one.
    if (const Info* info = ItemInfo(); show && info && !info->owner.empty())
        if (engine::Transform* label = instagramShareLink->transform().Find("Label"))
            if (auto* text = label->gameObject().GetComponent<engine::Text>()) text->text = "@" + info->owner;
}

}  // namespace kiln
