// Painting in waves: the bomb and bucket taps, paint-all, and the animation every voxel of a
// wave plays together (a voxel shrinks, turns painted and grows back; a picture cell grows and
// is replaced by its cube).
#include <memory>

#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "core/voxel_data_model.h"
#include "economy/coin_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "input/frame_rate_rule.h"
#include "painting/game_controller.h"
#include "painting/game_controller_2d.h"
#include "painting/voxel_materials.h"
#include "tools/tool_descriptor.h"
#include "tools/property_manager.h"
#include "host/tga_event.h"
#include "tools/tool_controller.h"
#include "tools/tool_counts.h"

namespace kiln {

namespace {

// One voxel still to be painted, with the index of its wave. The raw pointer is used only within
// the PaintWaves call; what the animation keeps is a Ref made from it.
struct WaveVoxel {
    engine::GameObject* go;
    MVVoxel v;
    int wave;
};

// The voxels of one wave, animated together.
struct WaveGroup {
    // Refs, because an object may be destroyed while the wave waits or plays; each use checks for
    // null and skips it.
    std::vector<engine::Ref<engine::GameObject>> objects;
    // Runs parallel to objects: voxels[i] is the data of objects[i], so the two must be filled
    // together.
    std::vector<MVVoxel> voxels;
    std::vector<engine::Vector3> start;

    // Reads the scales when the wave's turn comes, not when it is built, so a change of size
    // during the delay is taken into account. The entry of a destroyed object is left unread.
    void TakeStartScales() {
        start.resize(objects.size());
        for (size_t i = 0; i < objects.size(); ++i)
            if (engine::GameObject* go = objects[i].get()) start[i] = go->transform().localScale();
    }
    // From each voxel's scale at the start towards `to`, at t (0..1).
    void ScaleFromStart(float to, float t) {
        // Moves each axis linearly from its own start: a scale of 0.8 going to 1 is 0.9 at t =
        // 0.5.
        for (size_t i = 0; i < objects.size(); ++i)
            if (engine::GameObject* go = objects[i].get()) {
                const engine::Vector3 from = i < start.size() ? start[i] : engine::Vector3{1, 1, 1};
                go->transform().SetLocalScale(from + (engine::Vector3{to, to, to} - from) * t);
            }
    }
    // Gives all voxels the same size whatever their start scale was. From 0.5 to 1, t = 0.5 gives
    // 0.75.
    void ScaleTo(float from, float to, float t) {
        const float s = from + (to - from) * t;
        for (const engine::Ref<engine::GameObject>& ref : objects)
            if (engine::GameObject* go = ref.get()) go->transform().SetLocalScale({s, s, s});
    }
};

void RandomCoinAt(engine::GameObject& go) {
    if (CoinManager* coins = CoinManager::Instance) coins->GetRandomCoin(go.transform().position(), 1);
}

}  // namespace

// Starts painting and returns the number of voxels concerned; the animation runs on afterwards. On
// 0 nothing has started and done is never called. The waves and touched are used only during the
// call, so callers may reuse waves_, while done runs at the end of the last wave.
int ToolController::PaintWaves(const VoxelWaveList& waves, float step, bool coins, std::set<int>* touched,
                               std::function<void()> done) {
    GameController* gc = gameController.get();
    engine::GameObject* root = gc ? gc->modelRoot.get() : nullptr;
    if (!root) return 0;
    // The voxel objects, found by name under the model root.
    std::vector<WaveVoxel> list;
    for (size_t i = 0; i < waves.size(); ++i)
        for (const engine::Vector3& p : waves[i]) {
            // The float coordinates are cut to whole numbers to form the object's name. A position
            // without such an object is skipped.
            engine::Transform* t = root->transform().FindChild(MVImporter::VoxelName(int(p.x), int(p.y), int(p.z)));
            if (!t) continue;
            const auto* voxel = t->gameObject().GetComponent<MVVoxModelVoxel>();
            // Painted voxels are left out, so they are neither animated, rewarded with coins nor
            // counted in the result. The others keep their wave index even if earlier waves turn
            // out empty.
            if (!voxel || gc->voxelDataModel->IsVoxelPainted(voxel->voxel)) continue;
            list.push_back({&t->gameObject(), voxel->voxel, int(i)});
        }
    // Must come before the counter, the frame rate and the mask are touched, since no finish
    // callback would undo them.
    if (list.empty()) return 0;

    // Counts running PaintWaves calls, not single waves. With two overlapping calls it goes 0, 1,
    // 2, 1, 0: the first raises the frame rate and only the last to end lowers it.
    if (runningWaves_++ == 0) FrameRateRule::Raise(this, FrameRateRule::kTool);
    // Nothing in this function takes the mask away again; the caller's done callback has to do
    // that.
    SetPaintMaskPanelState(true);
    const bool picture = gc->is2DMode;
    // A shared copy keeps the material alive until the callbacks that apply it have run.
    const std::shared_ptr<engine::Material> painted = gc->correctMat;
    engine::Ref<GameController2D> pictureController = gc->controller2D;
    engine::Ref<ToolController> self(this);
    // Runs done before the count goes down, so if done started another run, the frame rate would
    // stay raised in between. If the tool controller is gone, neither step happens.
    auto finish = [self, done = std::move(done)] {
        ToolController* tools = self.get();
        if (!tools) return;
        if (done) done();
        if (--tools->runningWaves_ == 0) FrameRateRule::Lower(tools, FrameRateRule::kTool);
    };
    // One animation per wave drives all of its voxels; each voxel is painted from now on, so a
    // save during the animation stores it.
    size_t k = 0;
    // The list is in ascending wave order, so voxels of one wave lie next to each other. Waves 0,
    // 0, 2 give two groups, of two voxels and of one; the empty wave 1 gets no sequence.
    while (k < list.size()) {
        const int wave = list[k].wave;
        auto group = std::make_shared<WaveGroup>();
        for (; k < list.size() && list[k].wave == wave; ++k) {
            const WaveVoxel& w = list[k];
            // Only colours of voxels really painted are collected, and they are complete when
            // PaintWaves returns.
            if (touched) touched->insert(w.v.colorIndex);
            group->objects.emplace_back(w.go);
            group->voxels.push_back(w.v);
            // Because the data changes at once, another run started before this animation ends
            // finds the voxel painted and skips it.
            gc->voxelDataModel->AddVoxel(w.v);
        }
        engine::Sequence seq = engine::Tween::NewSequence();
        seq.AppendCallback([group] { group->TakeStartScales(); });
        if (picture) {
            seq.Append(engine::Tween::Value(0, 1, kCellGrowTime, [group](float t) { group->ScaleFromStart(1.0f, t); })
                           .SetEase(engine::Ease::Linear));
            // The coin takes its position from the cell, so it is released before PlaceCube puts
            // the cube in the cell's place.
            seq.AppendCallback([group, pictureController, coins] {
                GameController2D* c2d = pictureController.get();
                if (!c2d) return;
                for (size_t i = 0; i < group->objects.size(); ++i)
                    if (engine::GameObject* cell = group->objects[i].get()) {
                        if (coins) RandomCoinAt(*cell);
                        c2d->PlaceCube(group->voxels[i], *cell, true, 1);
                    }
            });
        } else {
            seq.Append(engine::Tween::Value(0, 1, kShrinkTime, [group](float t) { group->ScaleFromStart(kShrinkScale, t); })
                           .SetEase(engine::Ease::Linear));
            // The material changes between the two halves, at the voxel's smallest size.
            seq.AppendCallback([group, painted, coins] {
                for (const engine::Ref<engine::GameObject>& ref : group->objects)
                    if (engine::GameObject* voxel = ref.get()) {
                        VoxelLook::SetMaterial(*voxel, painted);
                        if (coins) RandomCoinAt(*voxel);
                    }
            });
            // Starts at the size where the first half ended, so there is no jump, and ends at
            // scale 1 even if the voxel began at another size.
            seq.Append(engine::Tween::Value(0, 1, kShrinkTime, [group](float t) { group->ScaleTo(kShrinkScale, 1.0f, t); })
                           .SetEase(engine::Ease::Linear));
        }
        // The last group has the highest wave index and so the longest delay, and all groups of a
        // run last equally long. Its end is therefore the end of the whole run, and finish is
        // attached just once.
        if (k == list.size()) seq.AppendCallback(finish);
        // The delay grows with the original wave index: with a step of 0.05, wave 3 starts after
        // 0.15. An empty wave leaves its gap in time.
        seq.SetEase(engine::Ease::Linear).SetDelay(float(wave) * step).SetTarget(this);
    }
    return int(list.size());
}

// ---------------------------------------------------------------- bomb and bucket taps

void ToolController::FindWaves(ToolKind tool, MVVoxel v) {
    // Fills the shared list waves_ by the search the tool's descriptor names. It does not check
    // the controller, so callers must have done so.
    GameController* gc = gameController.get();
    const bool picture = gc->is2DMode;
    switch (Describe(tool).search) {
        case WaveSearch::AreaAroundTap:
            VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(
                v, picture ? gc->bombDiameterSize2D : gc->bombDiameterSize3D, gc->voxelDataModel->voxels,
                *gc->voxelDataModel, picture ? VoxelPaintTool::kCostSquaredDistance : VoxelPaintTool::kCostLayers,
                picture, waves_);
            break;
        case WaveSearch::WholeColour:
            VoxelPaintTool::GetSortedUnpaintedVoxelListByDistColor(
                v, gc->voxelDataModel->voxels, *gc->voxelDataModel,
                picture ? VoxelPaintTool::kCostCityBlock : VoxelPaintTool::kCostLayers, picture, waves_);
            break;
        // Clearing matters because waves_ may still hold the result of an earlier search.
        case WaveSearch::None:
            waves_.clear();
            break;
    }
}

// True means that the tap is used up. False, for an inactive bomb, a refused voxel or nothing left
// to paint, lets the next handler have it.
bool ToolController::OnTapBomb(MVVoxel v) {
    GameController* gc = gameController.get();
    if (!gc || !gc->IsToolActive(ToolKind::Bomb) || !CanTap(v)) return false;
    const bool picture = gc->is2DMode;
    FindWaves(ToolKind::Bomb, v);
    // Shared, since the finish callback reads the set long after this function has returned.
    auto touched = std::make_shared<std::set<int>>();
    engine::Ref<ToolController> self(this);
    const int n = PaintWaves(waves_, picture ? kBombWaveDelay2D : kBombWaveDelay3D, /*coins=*/true, touched.get(),
                             [self, touched] {
                                 if (ToolController* t = self.get()) t->FinishBomb(*touched);
                             });
    return n > 0;
}

bool ToolController::OnTapBucket(MVVoxel v) {
    GameController* gc = gameController.get();
    if (!gc || !gc->IsToolActive(ToolKind::Bucket) || !CanTap(v)) return false;
    FindWaves(ToolKind::Bucket, v);
    engine::Ref<ToolController> self(this);
    // All voxels of this search share the tapped voxel's colour, so the index alone is kept and no
    // set of touched colours is needed.
    const int colorIndex = v.colorIndex;
    const int n = PaintWaves(waves_, kBucketWaveDelay, /*coins=*/true, nullptr, [self, colorIndex] {
        if (ToolController* t = self.get()) t->FinishBucket(colorIndex);
    });
    return n > 0;
}

// The bookkeeping shared by the tools. Callers check the controller first, as it is used here
// unchecked. The rest count is stored before the label is written, because the label reads it
// back.
void ToolController::CountToolUse(ToolKind tool) {
    GameController* gc = gameController.get();
    const ToolDescriptor& d = Describe(tool);
    gc->progress.CaptureFirstValidPaintOperation();
    gc->combo().RefreshCurrentComboNum();
    gc->VibrateDevice();
    TGAEvent::CountToolUse(std::string(d.name));
    TGAEvent::TrackEvent("use_" + std::string(d.name));
    ToolCounts::SetRestCount(tool, ToolCounts::kRestCountAfterUse);
    engine::Text* label = tool == ToolKind::Bomb ? bombRestLabel.get() : tool == ToolKind::Bucket ? restBucketNumText.get()
                                                                                                 : hintRestLabel.get();
    if (label) label->text = std::to_string(ToolCounts::RestCount(tool));
    if (tool == ToolKind::Bomb) UpdateBombBadgeStatus();
    else if (tool == ToolKind::Bucket) UpdateBucketBadgeStatus();
    else UpdateHintBadgeStatus();
}

// Runs once the last wave has ended. The set is sorted, so for colours 3 and 7 currentColorIndex
// ends as 7.
void ToolController::FinishBomb(const std::set<int>& touched) {
    GameController* gc = gameController.get();
    if (!gc) return;
    CountToolUse(ToolKind::Bomb);
    bool anyFinished = false;
    for (int c : touched) {
        gc->currentColorIndex = c;
        RefreshColorToggle(c);
        if (gc->voxelDataModel->IsColorFinished(c)) {
            gc->SetColorToggleOK(c, true);
            anyFinished = true;
        }
    }
    // Started once after the loop, however many colours the bomb finished, so that several
    // selection routines don't run side by side.
    if (anyFinished) gc->StartCoroutine(gc->SelectNextColorRoutine(true));
    gc->lastPaintedTime = engine::Time::time();
    gc->tools().RecordLastPaintingTime();
    UnSelectBombToggle();
    gc->SetOKBtnStatus(true);
    TGAEvent::TrackPropEvent(std::string(Describe(ToolKind::Bomb).analyticsCode), gc->is2DMode);
    SetPaintMaskPanelState(false);
}

// The bucket's counterpart of FinishBomb, with a single colour to refresh and mark.
void ToolController::FinishBucket(int colorIndex) {
    GameController* gc = gameController.get();
    if (!gc) return;
    CountToolUse(ToolKind::Bucket);
    gc->currentColorIndex = colorIndex;
    RefreshColorToggle(colorIndex);
    if (gc->voxelDataModel->IsColorFinished(colorIndex)) {
        gc->SetColorToggleOK(colorIndex, true);
        gc->StartCoroutine(gc->SelectNextColorRoutine(true));
    }
    gc->lastPaintedTime = engine::Time::time();
    gc->tools().RecordLastPaintingTime();
    // The mode may have ended while the waves ran; it is left, and the last selected colour chosen
    // again, only if the bucket is still active.
    if (gc->IsToolActive(ToolKind::Bucket)) {
        ExitBucketMode();
        gc->SelectColorToggle(gc->lastSelectIndex);
    }
    gc->SetOKBtnStatus(true);
    TGAEvent::TrackPropEvent(std::string(Describe(ToolKind::Bucket).analyticsCode), gc->is2DMode);
    SetPaintMaskPanelState(false);
}

// ---------------------------------------------------------------- paint-all

void ToolController::OnPaintAllButtonClick() {
    // Needs a loaded model with at least one unfinished colour. The tutorial link starts paint-all
    // through this method too, so these checks cover both ways in.
    GameController* gc = gameController.get();
    if (!gc || !gc->voxfileLoaded || !gc->voxelDataModel->voxels || gc->voxelDataModel->IsAllColorFinished()) return;
    const bool picture = gc->is2DMode;
    // This overload takes no tapped voxel, unlike the bomb's search.
    VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(gc->voxelDataModel->voxels, *gc->voxelDataModel,
                                                      picture ? VoxelPaintTool::kCostCityBlock
                                                              : VoxelPaintTool::kCostLayers,
                                                      picture, waves_);
    engine::Ref<ToolController> self(this);
    PaintWaves(waves_, kPaintAllWaveDelay, /*coins=*/false, nullptr, [self] {
        if (ToolController* t = self.get()) t->FinishPaintAll();
    });
}

// Doesn't go through CountToolUse, so paint-all changes no tool's rest count and sends no use
// event; the progress and combo steps are therefore repeated here.
void ToolController::FinishPaintAll() {
    GameController* gc = gameController.get();
    if (!gc) return;
    SetPaintMaskPanelState(false);
    // Every colour is done: each palette toggle shows its mark, the selected one its finished
    // look, and the remaining panel the count left (none).
    for (int c = 0; c < 256; ++c)
        if (gc->ToggleOf(c) && gc->voxelDataModel->IsColorFinished(c)) gc->SetColorToggleOK(c, true);
    gc->RefreshRestLableText();
    gc->UpdateCompleteStateForCurrentToggle();
    gc->progress.CaptureFirstValidPaintOperation();
    gc->combo().RefreshCurrentComboNum();
    gc->SetOKBtnStatus(true);
}

}  // namespace kiln
