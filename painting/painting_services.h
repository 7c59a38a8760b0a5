#pragma once
// What the painting scene asks of the subsystems built on top of it. The painting controller
// calls these interfaces; each subsystem implements its own when the game is put together
// (InstallGame in game/), so painting/ never includes the folders above it.
//
//   tools      the bomb, bucket and hint buttons and the tool bubbles   (tools/)
//   combo      the combo counter and its files                          (tools/)
//   capture    the capture cameras, the thumbnail, the batch tool       (capture/)
//   recorder   the completion video                                     (capture/)
//   share      the share panel's actions and the HD screenshot          (capture/)
//   analytics  model, plain and tool events                             (painting/, over host/)
//   ar         the AR preview                                           (none yet)
//
// A service left out (a feature the program runs without) is null: the controller's accessors
// then hand out one that does nothing, and the share panel hides the buttons it cannot serve.
#include <functional>
#include <memory>
#include <string>

#include "economy/tool_kind.h"

namespace engine {
class GameObject;
}

namespace kiln {

class PaintingTools {
public:
    virtual ~PaintingTools() = default;
    // PropertyManager.RecordLastPaintingTime: the tool bubbles count idle time from a paint.
    virtual void RecordLastPaintingTime() {}
    // The hint, bomb and bucket badges show the stock again; or one tool's badge (a stock changed).
    virtual void RefreshPropBadges() {}
    virtual void RefreshPropBadge(ToolKind tool) {}
    // All three prop looks, or the hint's alone.
    virtual void SetPropLooksInteractable(bool interactable) {}
    virtual void SetHintPropLookInteractable(bool interactable) {}
    // Leaves bucket mode (a palette colour was picked while it was on).
    virtual void ExitBucketMode() {}
    // The tool bubbles: on or off (off also resets the panel's animation), and their timer.
    virtual void SetPropertyTutorialEnable(bool enable) {}
    virtual void SetPropertyTutorialTimerEnableState(bool enable) {}
    // The showing bubble goes and the panel idles; the bubbles stay on for later.
    virtual void ToolPanelAnimReset() {}
    // A tool's badge counts up from one stock to another (the tool reward after its tutorial).
    virtual void DynamicRefreshBadge(ToolKind tool, int startNum, int endNum) {}
};

class PaintingCombo {
public:
    virtual ~PaintingCombo() = default;
    // InitComboNumber and InitCountDownProgressBarBaseSpeed: a model opens.
    virtual void InitCombo() {}
    // One combo step (a voxel painted by hand).
    virtual void RefreshCurrentComboNum() {}
    // The best combo of this visit.
    virtual int GetMaxComboNumber() { return 0; }
    virtual void SetCurrentComboPanelState(bool state) {}
    virtual void SetComboCountDownBarState(bool state) {}
    // The combo files of the open model (.cob and .combo): saved with the progress, deleted by
    // a restart, loaded at the first paint (source type 1 continues, 0 starts afresh).
    virtual void SaveComboData() {}
    virtual void DeleteComboData() {}
    virtual void LoadComboData(int sourceType) {}
};

class PaintingCapture {
public:
    virtual ~PaintingCapture() = default;
    // Scene start: the video capture's camera, the still cameras switched off.
    virtual void SetupCapture() {}
    // The batch thumbnail tool, run instead of painting.
    virtual void RunBatchCapture() {}
    // The thumbnail of the open model, named after `modelName`.
    virtual void CaptureStillImg(const std::string& modelName) {}
};

// The completion video: started when the rebuild begins, the end card for its last 1.2 s,
// stopped at the end. `onWritten` runs on the main thread in a later frame with the finished
// MP4's path ("" when the recording failed, so the flow can still move on).
class CompletionRecorder {
public:
    virtual ~CompletionRecorder() = default;
    // False when no recording could start (onWritten is then never called).
    virtual bool StartRecordVideo(std::function<void(const std::string& path)> onWritten) { return false; }
    virtual void SetEndLogoState(bool state) {}
    virtual void StopRecordVideo() {}
};

// The share panel's actions. `type` 0 is the HD screenshot, any other value the completion video.
class PaintingShare {
public:
    virtual ~PaintingShare() = default;
    virtual void OnClickSave(int type) = 0;
    virtual void OnClickShare(int type) = 0;        // the system share sheet
    virtual void OnClickInstagram(int type) = 0;    // the photo-sharing app
    virtual void ShareByClipboarManager() = 0;      // copy the share tags
    virtual void SkipInstagramPage() = 0;           // the author's profile
    virtual void DisplayBioButton(engine::GameObject* button) = 0;
    // The camera button: the watermarked high-resolution screenshot in its frame.
    virtual void CaptureHDScreenShot() = 0;
    virtual void OnCloseCaptureFrame() = 0;
};

class PaintingAnalytics {
public:
    virtual ~PaintingAnalytics() = default;
    // A model event ("enter_editor"), a plain event ("tap_home"), a tool event ("03").
    virtual void ModelEvent(const std::string& name) {}
    virtual void TrackEvent(const std::string& name) {}
    virtual void ToolEvent(const std::string& code) {}
};

class ARPreview {
public:
    virtual ~ARPreview() = default;
    virtual bool IsARMode() const { return false; }
    virtual void RefreshARButton() {}
};

struct PaintingServices {
    std::unique_ptr<PaintingTools> tools;
    std::unique_ptr<PaintingCombo> combo;
    std::unique_ptr<PaintingCapture> capture;
    std::unique_ptr<CompletionRecorder> recorder;
    std::unique_ptr<PaintingShare> share;
    std::unique_ptr<PaintingAnalytics> analytics;
    std::unique_ptr<ARPreview> ar;
};

}  // namespace kiln
