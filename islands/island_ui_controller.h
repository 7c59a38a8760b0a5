#pragma once
// The island scene's interface root: the top bar (back, share), the bottom bar ("+", the view
// reset), the island thumbnail bar with its "new" badges, the model operation panel's host,
// the candidate list that slides up from the bottom (the finished models not yet placed, with
// their thumbnails, and the paint-more entry), the switch mask, the dialog host and the
// capture-and-share mode.
//
// Panel states live on the IslandController (lastPanelState, currentPanelState): 1 the bottom
// bar shows, 2 the model operation panel, 3 the candidate list.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "islands/island_camera_rig.h"
#include "islands/placing_data.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class RecyclingListView;
class ListEntry;
class Texture2D;
class Text;
}  // namespace engine

namespace kiln {

class IslandController;
class IslandSceneController;
class IslandThumbnail;
class IslandTutorialHint;
class FingerGestureController;
class VideoCaptureManager;

// The candidate list's items (ItemData: the name, the thumbnail or null when it is missing or
// does not decode, and whether it was chosen).
class CandidateModelDataManager {
public:
    std::vector<ItemData> allItemDataList;
    int totalItemDataCount = 0;
    IslandController* controller = nullptr;

    void SetDataTotalCount(int n);
    void InitAllItemData();
    // The candidate name last appended to the controller's list, as a new item.
    void AddSingleItemData();
    bool DeleteAllCheckedItemData();
    ItemData* GetItemDataByIndex(int index);
    ItemData* GetItemDataByName(const std::string& name);
    int GetTotalItemDataCount() const { return int(allItemDataList.size()); }
    // The finished model's thumbnail, or null when its file is missing or does not decode.
    std::shared_ptr<engine::Texture2D> LoadThumbnail(const std::string& name) const;
};

class IslandUIController : public engine::Component {
public:
    static inline IslandUIController* Instance = nullptr;
    static constexpr float kListShownY = 300;
    static constexpr float kListHiddenY = -600;
    static constexpr float kSlideTime = 0.3f;

    IslandController* controller = nullptr;
    IslandSceneController* scene = nullptr;
    FingerGestureController* fingers = nullptr;

    engine::Ref<engine::GameObject> topResidentOperationPanel, bottomRedidentOperationPanel;
    engine::Ref<engine::GameObject> modelSelectingPanel;
    engine::Ref<engine::RectTransform> modelSelectingOperationAreaRectTransform;
    engine::Ref<engine::GameObject> modelSelectingOperationAreaMask;
    engine::Ref<engine::RecyclingListView> modelSelectingListView;
    bool modelSelectingListInited = false;
    engine::Ref<engine::GameObject> islandSwitchMaskPanel;
    engine::Ref<engine::RectTransform> dialogPanel;
    // The thumbnail bar: one card per island under islandThumbnailGroup, made at the scene start.
    std::vector<engine::Ref<IslandThumbnail>> thumbnails;
    engine::Ref<engine::GameObject> islandThumbnailGroup;
    engine::Ref<engine::RectTransform> selectedLogo;
    int currentSelectedIndex = -1;
    bool islandSwitchEnableState = true;
    CandidateModelDataManager candidates;

    // ---- capture ----
    engine::Ref<engine::GameObject> capturePanel, captureMaskPanel, captureEndPanel, videoCaptureTip;
    engine::Ref<engine::GameObject> captureEndVideoMark;
    int captureType = 0;  // 0 screenshot, 1 video
    std::string screenshotPath, videoPath;
    double videoCaptureStartTime = 0, videoCaptureEndTime = 0;
    IslandViewportState lastViewportState;
    engine::Ref<engine::Texture2D> endPicture;
    engine::Ref<VideoCaptureManager> videoCaptureManager;
    // The help overlay and its buttons.
    engine::Ref<engine::GameObject> operationInstruction;
    engine::Ref<engine::Button> operationInstructionButton, closeOperationInstructionButton;
    bool operationInstructionAppearState = false;
    bool tutorialEnabled = false;
    engine::Ref<IslandTutorialHint> tutorialHint;
    // The development switches (islands/island_test_switches.h): shown when the controller's
    // testFlag is set at the scene start.
    engine::Ref<engine::GameObject> addCoinButton, fpsText;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The scene start: the hooks of the model side, the thumbnail bar, the initial panels.
    void SceneStart(int islandIndex);
    void PanelStateInit(int islandIndex);
    void SwitchPanelState(int from, int to);
    void SetBottomResidentOperationPanelActiveState(bool state);
    void SetTopResidentOperationPanelActiveState(bool state);
    void SetSwitchMaskActive(bool state);
    void OnIslandSwitched(int islandIndex);
    // After a save that ended any editing: the bottom bar back.
    void AfterSceneSave();

    // ---- candidate list ----
    void ModelSelectingPanelAppear();
    void ModelSelectingPanelExit();
    void OnModelSelectingPanelCloseButtonClick() { ModelSelectingPanelExit(); }
    void CreatAllCandidateModelToggles();
    engine::ListEntry* CreatSingleCandidateModelToggle(engine::RecyclingListView& view, int index);
    void ModelSelectingListAddItem();
    void OnCandidateModelToggleSelected(const std::string& name);
    void OnPaintMoreToggleSelected();
    void OnAddModelButtonClick();
    void HidePanelWithSwitch();
    void TutorialCanvasInit();
    // After the list slid in: the hint over the first candidate's entry, while the tutorial is on.
    void TutorialCandidateModelToggleInit();
    // The hint's copy of the entry turned on (chosen) or off; false when it stays.
    bool OnTutorialCandidateModelToggleChanged(const std::string& name, bool on);

    // ---- thumbnail bar ----
    // One "Island/IslandThumbnail" per island under the bar, 200 apart from the top; a card's
    // button selects its island.
    void ChildIslandThumbnailListInit();
    void SelectIslandThumbnail(int index);
    void SetIslandThumbnailState();

    // ---- help overlay ----
    void OnOperationInstructionButtonClick();

    // ---- development switches ----
    // 50 coins onto the balance.
    void OnAddCoinButtonClick();

    // ---- capture mode ----
    void OnShareButtonClick();
    void OnExitCaptureButtonClick();
    void CaptureScreenshot();
    void RecordVideo();
    void RecordVideoStop();
    void VideoCaptureCompleteCallback(const std::string& path);
    // The end panel of a video replays the recording's motion until the video's length passed.
    void VideoRecurrenceStart();
    void VideoRecurrenceStop();
    void OnAbandonCaptureButtonClick();
    void OnSaveCaptureButtonClick();
    void OnShareCaptureButtonClick();

private:
    void Slide(float toY, std::function<void()> done);
    engine::Routine ScreenshotRoutine();
    engine::Routine RecordStartRoutine();
    engine::Routine InstructionRoutine();
    engine::Coroutine recordStart_, replay_, replayEnd_;
    engine::Routine ReplayRoutine();
    engine::Routine ReplayEndRoutine(float seconds);
    engine::Tween slide_;
};

}  // namespace kiln
