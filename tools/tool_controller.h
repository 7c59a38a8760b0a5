#pragma once
// The painting tools in play (one per scene, ToolController::Instance, on the painting
// controller's object): bomb, bucket and hint, and paint-all.
//
//   bomb       a mode: the bomb toggle ("BombButton", a member of the palette's toggle group)
//              turns it on; the next tap on an unpainted voxel paints the unpainted voxels of
//              the box (a picture: the disc) around it in waves outwards by layer (rings).
//   bucket     a mode: the bucket button turns it on; the next tap on an unpainted voxel paints
//              every unpainted voxel of that colour, hidden ones included, in waves.
//   hint       flies the camera to the first unpainted voxel of the selected colour and marks
//              it; a voxel no view can reach is painted at once instead.
//   paint-all  paints every unpainted voxel of the model in waves from the first one.
//
// While a mode is on no colour is selected (GameController::currentColorIndex is -2, every voxel
// lit), the other tools and the colour-switch button are not interactable and long presses
// are ignored; when it ends the colour selected before comes back. While waves run, the paint
// mask blocks every touch; the voxels count as painted from the first wave on.
//
// The tools are unlimited: a use never fails for lack of stock; the stored counts are
// bookkeeping (ToolCounts). The count badges stay hidden.
#include <functional>
#include <memory>
#include <set>

#include "core/mv_voxel.h"
#include "economy/tool_kind.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "tools/voxel_paint_tool.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace kiln {

class GameController;
class PropButton;

class ToolController : public engine::Component {
public:
    static inline ToolController* Instance = nullptr;

    // Waves: delay between two waves, and the animation of one voxel.
    static constexpr float kBombWaveDelay3D = 0.05f;
    static constexpr float kBombWaveDelay2D = 0.03f;
    static constexpr float kBucketWaveDelay = 0.05f;
    static constexpr float kPaintAllWaveDelay = 0.05f;
    static constexpr float kShrinkScale = 0.2f;
    static constexpr float kShrinkTime = 0.15f;    // down, and the same back up (voxel model)
    static constexpr float kCellGrowTime = 0.05f;  // picture cell before its cube replaces it
    // Badge labels count over this time, the badge refresh follows after kBadgeRefreshDelay.
    static constexpr float kBadgeCountTime = 0.5f;
    static constexpr float kBadgeCountSensitivity = 0.5f;
    static constexpr float kBadgeRefreshDelay = 0.55f;
    // The hint flight's waits.
    static constexpr float kHintResetWait = 0.5f;
    static constexpr float kHintTurnWait = 0.5f;
    static constexpr float kHintPanWait = 0.8f;
    // A picture's hint centres the cell this far below its middle, in front of the picture.
    static constexpr float kPictureHintYOffset = 0.7f;
    static constexpr float kPictureHintZ = -2.0f;

    engine::Ref<GameController> gameController;
    engine::Ref<PropButton> bombPropButton;
    engine::Ref<PropButton> bucketPropButton;
    engine::Ref<PropButton> hintPropButton;
    engine::Ref<engine::GameObject> bombBadgeView;
    engine::Ref<engine::GameObject> bucketBadgeView;
    engine::Ref<engine::GameObject> hintBadgeView;
    engine::Ref<engine::Text> bombRestLabel;
    engine::Ref<engine::Text> restBucketNumText;
    engine::Ref<engine::Text> hintRestLabel;
    // The full-screen mask that blocks touches while waves run.
    engine::Ref<engine::GameObject> paintMaskPanel;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // ---- bomb ----
    // A value change of the bomb toggle (another palette toggle turned on turns the bomb off
    // through the group). `repeated`: the toggle was on already and pressed again.
    void OnClickBombButton(bool isOn, bool repeated = false);
    void EnterBombMode();
    void ExitBombMode();
    // Reselects the colour selected before the mode (which turns the bomb toggle off).
    void UnSelectBombToggle();
    // The tap routing's interceptor: true when the bomb used the tap.
    bool OnTapBomb(MVVoxel v);

    // ---- bucket ----
    void OnBucketButtonClick();
    void EnterBucketMode();
    void ExitBucketMode();
    bool OnTapBucket(MVVoxel v);

    // ---- hint ----
    void OnClickHintButton();
    void OnPressDownClickHintButton();
    void OnPressUpClickHintButton();
    // Looks for the first unpainted voxel of the selected colour and flies there (3D) or pans
    // there (picture). Nothing without a selected colour or such a voxel.
    void FindUnPaintVoxel(bool animate);
    engine::Routine FindVoxelRoutine(engine::Ref<engine::GameObject> voxel);
    // The view search of the hint flight: the first (yaw, pitch) of the search order from which
    // the voxel is the first voxel hit; false when none. `hitPoint` is where the ray met it.
    bool FindVisibleView(engine::GameObject& voxel, float& yaw, float& pitch, engine::Vector3& hitPoint) const;

    // ---- paint-all ----
    void OnPaintAllButtonClick();

    // ---- badges (kept hidden) ----
    void UpdateBombBadgeStatus();
    void UpdateBucketBadgeStatus();
    void UpdateHintBadgeStatus();
    void DynamicRefreshBombBadgeStatus(int startNum, int endNum);
    void DynamicRefreshBucketBadgeStatus(int startNum, int endNum);
    void DynamicRefreshHintBadgeStatus(int startNum, int endNum);

    // ---- paint mask ----
    void SetPaintMaskPanelState(bool state);

    // Waves scheduled and not yet finished.
    bool isPaintingWaves() const { return runningWaves_ > 0; }
    // The hint flight is under way.
    bool isFindingVoxel() const { return findingVoxel_; }

private:
    // Schedules the waves (wave i after i * step seconds); every voxel is marked painted now.
    // The last voxel's animation ends with `done`. Returns the voxels scheduled. `touched`
    // collects their colour indices; coins rolls a random coin for each.
    int PaintWaves(const VoxelWaveList& waves, float step, bool coins, std::set<int>* touched,
                   std::function<void()> done);
    void FinishBomb(const std::set<int>& touched);
    void FinishBucket(int colorIndex);
    void FinishPaintAll();
    void SetOtherToolsInteractable(bool hint, bool bomb, bool bucket, bool interactable);
    // The host hears of a tool taken while it has stock (its row's host click).
    void ReportToolClick(ToolKind tool);
    // The end of a tool's waves: the first paint of the visit, a combo step, vibration, the use
    // counted and reported, its stock written, its badge refreshed.
    void CountToolUse(ToolKind tool);
    // The waves of a mode tool from the tapped voxel, found as its row says.
    void FindWaves(ToolKind tool, MVVoxel v);
    void PaintHiddenVoxel(engine::GameObject& voxel);
    void PanPictureTo(engine::GameObject& cell);
    void RefreshColorToggle(int colorIndex);
    engine::Routine BadgeRefreshAfter(float seconds, int which);
    bool CanTap(MVVoxel v) const;

    int runningWaves_ = 0;
    bool findingVoxel_ = false;
    std::weak_ptr<VoxelGrid> preparedGrid_;
    VoxelWaveList waves_;
};

}  // namespace kiln
