#pragma once
// The share panel's actions in the painting scene, for its buttons to call: save a capture to
// the device's media folder, hand it to the host for sharing, copy the share tags, open the
// author's profile, and the rule for the profile button.
//
// `type` picks the capture: 0 the HD screenshot (GameController::capturedImagePath), any other
// value the completion video (GameController::capturedVideoPath).
//
// Analytics go through the painting controller's analytics service. A capture that does not exist (no screenshot taken, a failed recording) is not
// saved or shared: the action logs and stops, and shows no confirmation.
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace kiln {

class ShareActions {
public:
    static constexpr std::string_view kSaveFolder = "VoxelVideo";
    static constexpr int kShareToPhotoApp = 1;    // the photo-sharing app
    static constexpr int kShareSheet = 2;         // the system share sheet
    // The game's tag line (its hashtags and its social account), followed by the author.
    static constexpr std::string_view kTagLine = "#Kiln #VoxelArt #ColorByNumber #PixelArt @kiln.voxels";

    // The capture of this type ("" when none).
    static std::string SourceOf(int type);

    // Copies the capture into the external media folder "VoxelVideo" under its own name
    // (replacing one there) and confirms with the "ID_SAVEFINISHED" toast, then asks the host
    // to rescan the copy (refreshFolder for a picture, refreshVideoFolder for a video). With no
    // media folder nothing is copied and no toast shown; the host is still asked. Returns the
    // copy's path ("" when nothing was copied).
    static std::string OnClickSave(int type);
    // The same copy and rescan for any capture file (a picture, or a video when `video`).
    static std::string SaveToMediaFolder(const std::string& source, bool video);
    // The system share sheet (method 2) with the capture.
    static void OnClickShare(int type);
    // The photo-sharing app (method 1) with the capture.
    static void OnClickInstagram(int type);
    // The tag line and, when the model record has one, a blank and its owner, to the clipboard;
    // the "ID_TAGSCOPIED" toast. Returns the text copied.
    static std::string ShareByClipboarManager();
    // The model author's profile page, when the model record has a bioUrl.
    static void SkipInstagramPage();
    // Whether the profile button shows: the host bridge exists and the record has a bioUrl.
    static bool ShouldShowBioButton();
    // Shows or hides the profile button by that rule; pictures leave it alone (3D only).
    static void DisplayBioButton(engine::GameObject* instagramShareLink);
};

}  // namespace kiln
