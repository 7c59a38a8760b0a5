// The bomb, bucket and hint in play, their modes and badges, and the paint mask. The waves the
// bomb, bucket and paint-all paint are in tool_waves.cpp, the hint's camera flight in
// hint_flight.cpp.
#include "tools/tool_controller.h"

#include "core/voxel_data_model.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "engine/ui/rect_transform.h"
#include "host/android_native_code.h"
#include "input/frame_rate_rule.h"
#include "painting/color_toggle.h"
#include "painting/game_controller.h"
#include "shell/sounds_manager.h"
#include "economy/number_increase.h"
#include "tools/prop_button.h"
#include "tools/property_manager.h"
#include "host/tga_event.h"
#include "tools/tool_counts.h"
#include "tools/tool_descriptor.h"

namespace kiln {

namespace {

// The word bubbles belong to PropertyManager; in a scene without one there is nothing to reset and
// the call does nothing.
void ResetBubbles() {
    if (PropertyManager* p = PropertyManager::Instance) p->ToolPanelAnimReset();
}

// Sets the look only. Whether the button takes presses is set separately on the Button or Toggle,
// so callers change both together.
void SetLook(const engine::Ref<PropButton>& look, bool interactable) {
    if (PropButton* b = look.get()) b->SetPropInteractableState(interactable);
}

}  // namespace

// A gameController assigned beforehand is kept; otherwise it is looked up on the same object.
void ToolController::Awake() {
    engine::RegisterSingleton(this, Instance);
    if (!gameController) gameController = GetComponent<GameController>();
}

// Destroyed while waves still run, the controller gives back its kTool frame rate request here.
// Instance is cleared only if it still points to this object, so a controller that has registered
// since keeps its place.
void ToolController::OnDestroy() {
    if (runningWaves_ > 0) FrameRateRule::Lower(this, FrameRateRule::kTool);
    if (Instance == this) Instance = nullptr;
}

void ToolController::Update() {
    // A newly opened model: its search index, and the model root's index of its children by
    // name (the waves find their voxels by name), are built now, not at the first tool tap.
    GameController* gc = gameController.get();
    if (!gc || !gc->voxfileLoaded || !gc->voxelDataModel->voxels) return;
    // Runs each frame but passes this line once per grid. The weak pointer gives null once the old
    // grid is gone, and null never equals the grid checked above, so a new grid is prepared even
    // if it sits at the old address.
    if (preparedGrid_.lock() == gc->voxelDataModel->voxels) return;
    // The old model's index is dropped before the new one is built.
    VoxelPaintTool::Invalidate();
    VoxelPaintTool::Prepare(gc->voxelDataModel->voxels, *gc->voxelDataModel, gc->is2DMode);
    if (engine::GameObject* root = gc->modelRoot.get()) root->transform().FindChild("Plane");
    // Held weakly, so that remembering the grid does not keep a closed model in memory.
    preparedGrid_ = gc->voxelDataModel->voxels;
}

// The precondition of a tool tap: a loaded model that is not finished, and a voxel not yet
// painted. The loaded and grid checks come first, so the model is not queried before it has its
// voxels.
bool ToolController::CanTap(MVVoxel v) const {
    const GameController* gc = gameController.get();
    return gc && gc->voxfileLoaded && gc->voxelDataModel->voxels && !gc->voxelDataModel->IsAllColorFinished() &&
           !gc->voxelDataModel->IsVoxelPainted(v);
}

// The flags pick the tools to change, `interactable` is the state they get. A mode passes false
// for its own tool, whose button must stay pressable to leave the mode. The colour-switch button
// has no flag and follows every call.
void ToolController::SetOtherToolsInteractable(bool hint, bool bomb, bool bucket, bool interactable) {
    GameController* gc = gameController.get();
    if (!gc) return;
    if (hint) {
        if (engine::Button* b = gc->hintButton.get()) b->SetInteractable(interactable);
        SetLook(hintPropButton, interactable);
    }
    if (bomb) {
        if (engine::Toggle* b = gc->bombButton.get()) b->SetInteractable(interactable);
        SetLook(bombPropButton, interactable);
    }
    if (bucket) {
        if (engine::Button* b = gc->bucketButton.get()) b->SetInteractable(interactable);
        SetLook(bucketPropButton, interactable);
    }
    if (engine::Button* b = gc->switchColorButton.get()) b->SetInteractable(interactable);
}

// ---------------------------------------------------------------- modes

void ToolController::ReportToolClick(ToolKind tool) {
    const ToolDescriptor& d = Describe(tool);
    // The stock decides only whether the host is told: with a count of 0 nothing is reported, yet
    // the caller enters the mode all the same.
    if (!d.hostClick.empty() && ToolCounts::RestCount(tool) > 0) AndroidNativeCode::OnKilnBtnClick(std::string(d.hostClick));
}

// ---------------------------------------------------------------- bomb

void ToolController::OnClickBombButton(bool isOn, bool repeated) {
    GameController* gc = gameController.get();
    if (!gc) return;
    // An off event also arrives when no bomb mode is active; ExitBombMode then returns without
    // touching anything.
    if (!isOn) {
        ExitBombMode();
        return;
    }
    ResetBubbles();
    if (!gc->IsToolActive(ToolKind::Bomb)) {
        ReportToolClick(ToolKind::Bomb);
        EnterBombMode();
    } else if (repeated) {
        // Pressed again while on: back to the colour selected before (the group turns the bomb
        // toggle off, which leaves the mode).
        gc->SelectColorToggle(gc->lastSelectIndex);
        // Usually the toggle's off event has ended the mode by now and this call finds nothing to
        // do. It ends the mode if no such event came.
        ExitBombMode();
    }
}

void ToolController::EnterBombMode() {
    GameController* gc = gameController.get();
    if (!gc) return;
    gc->activeTool = ToolKind::Bomb;
    if (PropButton* b = bombPropButton.get()) b->SetPropSelectedState(true);
    // Entering locks exactly the set that ExitBombMode unlocks; the two calls must name the same
    // tools, or a button stays locked after the mode.
    SetOtherToolsInteractable(/*hint=*/true, /*bomb=*/false, /*bucket=*/true, false);
    if (engine::GameObject* panel = gc->restColorPanel.get()) panel->SetActive(false);
    // The check keeps the mode's own index out of lastSelectIndex. With colour 3 selected, 3 is
    // remembered and the current index becomes kToolModeColorIndex; entering again leaves the 3
    // alone, so there is still a colour to go back to.
    if (gc->currentColorIndex != GameController::kToolModeColorIndex) gc->lastSelectIndex = gc->currentColorIndex;
    gc->currentColorIndex = GameController::kToolModeColorIndex;
    gc->HilightCurrentColor();
    SoundsManager::PlayButtonClick();
}

// Ends the mode but selects no colour; that is up to the caller or to the palette toggle that
// turned the bomb off. The check on the active tool makes a second call harmless.
void ToolController::ExitBombMode() {
    GameController* gc = gameController.get();
    if (!gc || !gc->IsToolActive(ToolKind::Bomb)) return;
    gc->activeTool.reset();
    if (PropButton* b = bombPropButton.get()) b->SetPropSelectedState(false);
    SetOtherToolsInteractable(/*hint=*/true, /*bomb=*/false, /*bucket=*/true, true);
}

// Does not end the mode directly: the colour's toggle turns the bomb off through the group, and
// that value change reaches OnClickBombButton with false.
void ToolController::UnSelectBombToggle() {
    if (GameController* gc = gameController.get()) gc->SelectColorToggle(gc->lastSelectIndex);
}

// ---------------------------------------------------------------- bucket

void ToolController::OnBucketButtonClick() {
    GameController* gc = gameController.get();
    if (!gc) return;
    ResetBubbles();
    // The bucket is a plain button outside the toggle group, so no off event ends its mode. The
    // second press has to leave the mode and reselect the colour itself.
    if (gc->IsToolActive(ToolKind::Bucket)) {
        ExitBucketMode();
        gc->SelectColorToggle(gc->lastSelectIndex);
        return;
    }
    ReportToolClick(ToolKind::Bucket);
    EnterBucketMode();
}

void ToolController::EnterBucketMode() {
    GameController* gc = gameController.get();
    if (!gc) return;
    // Set before the toggles are turned off: should the bomb toggle report its change then,
    // ExitBombMode sees that the bomb is not the active tool and leaves the bucket's state alone.
    gc->activeTool = ToolKind::Bucket;
    // Selecting the bucket does not deselect the palette through the group, as the bomb toggle
    // does, so the selected colour is switched off by hand.
    if (engine::RectTransform* content = gc->bottomContent.get())
        if (auto* group = content->gameObject().GetComponent<engine::ToggleGroup>()) group->SetAllTogglesOff();
    if (PropButton* b = bucketPropButton.get()) b->SetPropSelectedState(true);
    SetOtherToolsInteractable(/*hint=*/true, /*bomb=*/true, /*bucket=*/false, false);
    if (engine::GameObject* panel = gc->restColorPanel.get()) panel->SetActive(false);
    // As in EnterBombMode, only a real colour is remembered, never the mode's own index.
    if (gc->currentColorIndex != GameController::kToolModeColorIndex) gc->lastSelectIndex = gc->currentColorIndex;
    gc->currentColorIndex = GameController::kToolModeColorIndex;
    gc->HilightCurrentColor();
    SoundsManager::PlayButtonClick();
}

// Like ExitBombMode, it does nothing unless its mode is active and leaves the colour selection to
// the caller.
void ToolController::ExitBucketMode() {
    GameController* gc = gameController.get();
    if (!gc || !gc->IsToolActive(ToolKind::Bucket)) return;
    gc->activeTool.reset();
    if (PropButton* b = bucketPropButton.get()) b->SetPropSelectedState(false);
    SetOtherToolsInteractable(/*hint=*/true, /*bomb=*/true, /*bucket=*/false, true);
}

// ---------------------------------------------------------------- hint buttons

void ToolController::OnClickHintButton() {
    GameController* gc = gameController.get();
    if (!gc) return;
    if (PropButton* b = hintPropButton.get()) b->SetPropSelectedState(false);
    ResetBubbles();
    gc->StopPool(GameController::kHintPool);
    SoundsManager::PlayButtonClick();
    FindUnPaintVoxel(true);
}

void ToolController::OnPressDownClickHintButton() {
    GameController* gc = gameController.get();
    engine::Button* b = gc ? gc->hintButton.get() : nullptr;
    // The check keeps a hint button locked by another tool's mode from showing the selected look
    // when it is touched.
    if (b && b->IsInteractable())
        if (PropButton* look = hintPropButton.get()) look->SetPropSelectedState(true);
}

void ToolController::OnPressUpClickHintButton() {
    GameController* gc = gameController.get();
    engine::Button* b = gc ? gc->hintButton.get() : nullptr;
    if (b && b->IsInteractable())
        if (PropButton* look = hintPropButton.get()) look->SetPropSelectedState(false);
}

// ---------------------------------------------------------------- badges

void ToolController::UpdateBombBadgeStatus() {
    // The badge is hidden whatever the count is; the stored count still goes out as a user
    // property.
    if (engine::GameObject* b = bombBadgeView.get()) b->SetActive(false);
    TGAEvent::SetUserProperty("bomb_inventory", ToolCounts::BombRestCount());
}

void ToolController::UpdateBucketBadgeStatus() {
    if (engine::GameObject* b = bucketBadgeView.get()) b->SetActive(false);
    TGAEvent::SetUserProperty("bucket_inventory", ToolCounts::BucketRestCount());
}

void ToolController::UpdateHintBadgeStatus() {
    if (engine::GameObject* b = hintBadgeView.get()) b->SetActive(false);
}

namespace {

// The counter component is added to a label on its first count and reused afterwards, so repeated
// uses do not pile up counters on one label.
void CountLabel(engine::Text* label, int startNum, int endNum) {
    if (!label) return;
    NumberIncrease* counter = label->GetComponent<NumberIncrease>();
    if (!counter) counter = label->gameObject().AddComponent<NumberIncrease>();
    counter->NumberIncreaseOverTime(startNum, endNum, ToolController::kBadgeCountTime,
                                    ToolController::kBadgeCountSensitivity, nullptr);
}

}  // namespace

// The label counts for 0.5 s and the refresh follows at 0.55 s, so the badge is not refreshed in
// the middle of the count.
void ToolController::DynamicRefreshBombBadgeStatus(int startNum, int endNum) {
    CountLabel(bombRestLabel.get(), startNum, endNum);
    StartCoroutine(BadgeRefreshAfter(kBadgeRefreshDelay, 1));
}

void ToolController::DynamicRefreshBucketBadgeStatus(int startNum, int endNum) {
    CountLabel(restBucketNumText.get(), startNum, endNum);
    StartCoroutine(BadgeRefreshAfter(kBadgeRefreshDelay, 2));
}

void ToolController::DynamicRefreshHintBadgeStatus(int startNum, int endNum) {
    CountLabel(hintRestLabel.get(), startNum, endNum);
    StartCoroutine(BadgeRefreshAfter(kBadgeRefreshDelay, 3));
}

// `which` is 1 for the bomb and 2 for the bucket; any other value refreshes the hint.
engine::Routine ToolController::BadgeRefreshAfter(float seconds, int which) {
    co_await engine::WaitForSeconds(seconds);
    if (which == 1) UpdateBombBadgeStatus();
    else if (which == 2) UpdateBucketBadgeStatus();
    else UpdateHintBadgeStatus();
}

// ---------------------------------------------------------------- paint mask

void ToolController::SetPaintMaskPanelState(bool state) {
    // SetActive is called only on a real change, so callers may repeat a state freely.
    if (engine::GameObject* mask = paintMaskPanel.get(); mask && mask->activeSelf() != state) mask->SetActive(state);
}

void ToolController::RefreshColorToggle(int colorIndex) {
    GameController* gc = gameController.get();
    if (!gc) return;
    // An index without a toggle in the palette is skipped.
    if (ColorToggle* t = gc->ToggleOf(colorIndex)) gc->SetToogleInitAniamtionState(*t);
}

}  // namespace kiln
