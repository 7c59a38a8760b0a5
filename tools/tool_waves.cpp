// Painting in waves: the bomb and bucket taps, paint-all, and the animation every voxel of a
// wave plays (a voxel shrinks, turns painted and grows back; a picture cell grows and is
// replaced by its cube).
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
#include "tools/property_manager.h"
#include "tools/tool_analytics.h"
#include "tools/tool_controller.h"
#include "tools/tool_counts.h"

namespace kiln {

namespace {

struct WaveVoxel {
    engine::GameObject* go;
    MVVoxel v;
    int wave;
};

void RandomCoinAt(engine::GameObject& go) {
    if (CoinManager* coins = CoinManager::Instance) coins->GetRandomCoin(go.transform().position(), 1);
}

}  // namespace

int ToolController::PaintWaves(const VoxelWaveList& waves, float step, bool coins, std::set<int>* touched,
                               std::function<void()> done) {
    GameController* gc = gameController.get();
    engine::GameObject* root = gc ? gc->modelRoot.get() : nullptr;
    if (!root) return 0;
    // The voxel objects, found by name under the model root.
    std::vector<WaveVoxel> list;
    for (size_t i = 0; i < waves.size(); ++i)
        for (const engine::Vector3& p : waves[i]) {
            engine::Transform* t = root->transform().FindChild(MVImporter::VoxelName(int(p.x), int(p.y), int(p.z)));
            if (!t) continue;
            const auto* voxel = t->gameObject().GetComponent<MVVoxModelVoxel>();
            if (!voxel || gc->voxelDataModel->IsVoxelPainted(voxel->voxel)) continue;
            list.push_back({&t->gameObject(), voxel->voxel, int(i)});
        }
    if (list.empty()) return 0;

    if (runningWaves_++ == 0) FrameRateRule::Raise(this, FrameRateRule::kTool);
    SetPaintMaskPanelState(true);
    const bool picture = gc->is2DMode;
    const std::shared_ptr<engine::Material> painted = gc->correctMat;
    engine::Ref<GameController2D> pictureController = gc->controller2D;
    engine::Ref<ToolController> self(this);
    auto finish = [self, done = std::move(done)] {
        ToolController* tools = self.get();
        if (!tools) return;
        if (done) done();
        if (--tools->runningWaves_ == 0) FrameRateRule::Lower(tools, FrameRateRule::kTool);
    };
    for (size_t k = 0; k < list.size(); ++k) {
        const WaveVoxel& w = list[k];
        if (touched) touched->insert(w.v.colorIndex);
        engine::Transform& t = w.go->transform();
        engine::Ref<engine::GameObject> ref(w.go);
        engine::Sequence seq = engine::Tween::NewSequence();
        if (picture) {
            seq.Append(engine::Tween::Scale(t, 1.0f, kCellGrowTime).SetEase(engine::Ease::Linear));
            seq.AppendCallback([ref, v = w.v, pictureController, coins] {
                engine::GameObject* cell = ref.get();
                GameController2D* c2d = pictureController.get();
                if (!cell || !c2d) return;
                if (coins) RandomCoinAt(*cell);
                c2d->PlaceCube(v, *cell, true, 1);
            });
        } else {
            seq.Append(engine::Tween::Scale(t, kShrinkScale, kShrinkTime).SetEase(engine::Ease::Linear));
            seq.AppendCallback([ref, painted, coins] {
                engine::GameObject* voxel = ref.get();
                if (!voxel) return;
                VoxelLook::SetMaterial(*voxel, painted);
                if (coins) RandomCoinAt(*voxel);
            });
            seq.Append(engine::Tween::Scale(t, 1.0f, kShrinkTime).SetEase(engine::Ease::Linear));
        }
        if (k + 1 == list.size()) seq.AppendCallback(finish);
        seq.SetEase(engine::Ease::Linear).SetDelay(float(w.wave) * step).SetTarget(this);
        // Painted from now on: a save during the animation stores it.
        gc->voxelDataModel->AddVoxel(w.v);
    }
    return int(list.size());
}

// ---------------------------------------------------------------- bomb and bucket taps

bool ToolController::OnTapBomb(MVVoxel v) {
    GameController* gc = gameController.get();
    if (!gc || !gc->isBombMode || !CanTap(v)) return false;
    const bool picture = gc->is2DMode;
    VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(v, picture ? gc->bombDiameterSize2D : gc->bombDiameterSize3D,
                                                      gc->voxelDataModel->voxels, *gc->voxelDataModel,
                                                      picture ? VoxelPaintTool::kCostSquaredDistance
                                                              : VoxelPaintTool::kCostLayers,
                                                      picture, waves_);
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
    if (!gc || !gc->isBucketMode || !CanTap(v)) return false;
    const bool picture = gc->is2DMode;
    VoxelPaintTool::GetSortedUnpaintedVoxelListByDistColor(
        v, gc->voxelDataModel->voxels, *gc->voxelDataModel,
        picture ? VoxelPaintTool::kCostCityBlock : VoxelPaintTool::kCostLayers, picture, waves_);
    engine::Ref<ToolController> self(this);
    const int colorIndex = v.colorIndex;
    const int n = PaintWaves(waves_, kBucketWaveDelay, /*coins=*/true, nullptr, [self, colorIndex] {
        if (ToolController* t = self.get()) t->FinishBucket(colorIndex);
    });
    return n > 0;
}

void ToolController::FinishBomb(const std::set<int>& touched) {
    GameController* gc = gameController.get();
    if (!gc) return;
    gc->progress.CaptureFirstValidPaintOperation();
    if (gc->hooks.refreshCurrentComboNum) gc->hooks.refreshCurrentComboNum();
    gc->VibrateDevice();
    ToolAnalytics::SetUserProperty("bomb_used", ToolCounts::AddBombUse());
    ToolAnalytics::TrackEvent("use_bomb");
    ToolCounts::SetBombRestCount(ToolCounts::kRestCountAfterUse);
    if (engine::Text* label = bombRestLabel.get()) label->text = std::to_string(ToolCounts::BombRestCount());
    UpdateBombBadgeStatus();
    bool anyFinished = false;
    for (int c : touched) {
        gc->currentColorIndex = c;
        RefreshColorToggle(c);
        if (gc->voxelDataModel->IsColorFinished(c)) {
            gc->SetColorToggleOK(c, true);
            anyFinished = true;
        }
    }
    if (anyFinished) gc->StartCoroutine(gc->SelectNextColorRoutine(true));
    gc->lastPaintedTime = engine::Time::time();
    if (gc->hooks.recordLastPaintingTime) gc->hooks.recordLastPaintingTime();
    UnSelectBombToggle();
    gc->SetOKBtnStatus(true);
    ToolAnalytics::TrackPropEvent("02", gc->is2DMode);
    SetPaintMaskPanelState(false);
}

void ToolController::FinishBucket(int colorIndex) {
    GameController* gc = gameController.get();
    if (!gc) return;
    gc->progress.CaptureFirstValidPaintOperation();
    if (gc->hooks.refreshCurrentComboNum) gc->hooks.refreshCurrentComboNum();
    gc->VibrateDevice();
    ToolAnalytics::SetUserProperty("bucket_used", ToolCounts::AddBucketUse());
    ToolAnalytics::TrackEvent("use_bucket");
    ToolCounts::SetBucketRestCount(ToolCounts::kRestCountAfterUse);
    if (engine::Text* label = restBucketNumText.get()) label->text = std::to_string(ToolCounts::BucketRestCount());
    UpdateBucketBadgeStatus();
    gc->currentColorIndex = colorIndex;
    RefreshColorToggle(colorIndex);
    if (gc->voxelDataModel->IsColorFinished(colorIndex)) {
        gc->SetColorToggleOK(colorIndex, true);
        gc->StartCoroutine(gc->SelectNextColorRoutine(true));
    }
    gc->lastPaintedTime = engine::Time::time();
    if (gc->hooks.recordLastPaintingTime) gc->hooks.recordLastPaintingTime();
    if (gc->isBucketMode) {
        ExitBucketMode();
        gc->SelectColorToggle(gc->lastSelectIndex);
    }
    gc->SetOKBtnStatus(true);
    ToolAnalytics::TrackPropEvent("05", gc->is2DMode);
    SetPaintMaskPanelState(false);
}

// ---------------------------------------------------------------- paint-all

void ToolController::OnPaintAllButtonClick() {
    GameController* gc = gameController.get();
    if (!gc || !gc->voxfileLoaded || !gc->voxelDataModel->voxels || gc->voxelDataModel->IsAllColorFinished()) return;
    const bool picture = gc->is2DMode;
    VoxelPaintTool::GetSortedUnpaintedVoxelListByDist(gc->voxelDataModel->voxels, *gc->voxelDataModel,
                                                      picture ? VoxelPaintTool::kCostCityBlock
                                                              : VoxelPaintTool::kCostLayers,
                                                      picture, waves_);
    engine::Ref<ToolController> self(this);
    PaintWaves(waves_, kPaintAllWaveDelay, /*coins=*/false, nullptr, [self] {
        if (ToolController* t = self.get()) t->FinishPaintAll();
    });
}

void ToolController::FinishPaintAll() {
    GameController* gc = gameController.get();
    if (!gc) return;
    SetPaintMaskPanelState(false);
    gc->progress.CaptureFirstValidPaintOperation();
    if (gc->hooks.refreshCurrentComboNum) gc->hooks.refreshCurrentComboNum();
    gc->SetOKBtnStatus(true);
}

}  // namespace kiln
