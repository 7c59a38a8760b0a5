#pragma once
// What the painting scene's share panel and screenshot button call in the capture subsystem,
// as one table. Header-only, needing nothing of the capture library: the panel's buttons
// (built with the completion flow, in painting/ and shell/) call it, and InstallPaintingCapture
// fills it in each time the painting scene is built. An unset entry is skipped.
//
//   saveButton->onClick.AddListener([] { SharePanelCalls::Current().OnClickSave(1); });
//   shareButton->onClick.AddListener([] { SharePanelCalls::Current().OnClickShare(1); });
//   cameraButton->onClick.AddListener([] { SharePanelCalls::Current().CaptureHDScreenShot(); });
//
// `type` 0 is the HD screenshot, any other value the completion video (ShareActions).
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace kiln {

struct SharePanelCalls {
    std::function<void(int type)> onClickSave;          // ShareActions::OnClickSave
    std::function<void(int type)> onClickShare;         // ShareActions::OnClickShare (share sheet)
    std::function<void(int type)> onClickInstagram;     // ShareActions::OnClickInstagram (photo app)
    std::function<void()> shareByClipboarManager;       // ShareActions::ShareByClipboarManager
    std::function<void()> skipInstagramPage;            // ShareActions::SkipInstagramPage
    std::function<void(engine::GameObject* button)> displayBioButton;  // ShareActions::DisplayBioButton
    std::function<void()> captureHDScreenShot;          // CaptureController::CaptureHDScreenShot
    std::function<void()> onCloseCaptureFrame;          // CaptureController::OnCloseCaptureFrame

    void OnClickSave(int type) const { if (onClickSave) onClickSave(type); }
    void OnClickShare(int type) const { if (onClickShare) onClickShare(type); }
    void OnClickInstagram(int type) const { if (onClickInstagram) onClickInstagram(type); }
    void ShareByClipboarManager() const { if (shareByClipboarManager) shareByClipboarManager(); }
    void SkipInstagramPage() const { if (skipInstagramPage) skipInstagramPage(); }
    void DisplayBioButton(engine::GameObject* button) const { if (displayBioButton) displayBioButton(button); }
    void CaptureHDScreenShot() const { if (captureHDScreenShot) captureHDScreenShot(); }
    void OnCloseCaptureFrame() const { if (onCloseCaptureFrame) onCloseCaptureFrame(); }

    static SharePanelCalls& Current() {
        static SharePanelCalls table;
        return table;
    }
};

}  // namespace kiln
