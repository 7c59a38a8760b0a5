/*
 * Passes the painting controller's tool and combo calls on to the scene's singletons. Each call
 * looks its singleton up again and keeps no pointer, so the services hold no state and can be
 * installed before or after those singletons exist. Badge, button look and bucket mode calls go to
 * the tool controller, while tutorial, panel animation and painting time calls go to the property
 * manager. InstallToolServices puts both services into the controller and appends the tap
 * handlers, whose true result means that the tap has been used up.
 */
#include "tools/tool_services.h"

#include <memory>

#include "core/mv_vox_model.h"
#include "engine/core/game_object.h"
#include "painting/game_controller.h"
#include "tools/combo_controller.h"
#include "tools/optimized_combo_manager.h"
#include "tools/prop_button.h"
#include "tools/property_manager.h"
#include "tools/tool_controller.h"

namespace kiln {

void ToolServices::RecordLastPaintingTime() {
    if (PropertyManager* p = PropertyManager::Instance) p->RecordLastPaintingTime();
}

void ToolServices::RefreshPropBadges() {
    if (ToolController* t = ToolController::Instance) {
        t->UpdateHintBadgeStatus();
        t->UpdateBombBadgeStatus();
        t->UpdateBucketBadgeStatus();
    }
}

// Refreshes one badge, where RefreshPropBadges does all three. Coins are a ToolKind too but have
// no badge here, so that case does nothing.
void ToolServices::RefreshPropBadge(ToolKind tool) {
    ToolController* t = ToolController::Instance;
    if (!t) return;
    switch (tool) {
        case ToolKind::Hint: t->UpdateHintBadgeStatus(); break;
        case ToolKind::Bomb: t->UpdateBombBadgeStatus(); break;
        case ToolKind::Bucket: t->UpdateBucketBadgeStatus(); break;
        case ToolKind::Coins: break;
    }
}

// Each button is checked by itself, so one that is missing does not keep the others from changing
// their look.
void ToolServices::SetPropLooksInteractable(bool interactable) {
    if (ToolController* t = ToolController::Instance)
        for (PropButton* b : {t->bombPropButton.get(), t->bucketPropButton.get(), t->hintPropButton.get()})
            if (b) b->SetPropInteractableState(interactable);
}

void ToolServices::SetHintPropLookInteractable(bool interactable) {
    if (ToolController* t = ToolController::Instance)
        if (PropButton* b = t->hintPropButton.get()) b->SetPropInteractableState(interactable);
}

void ToolServices::ExitBucketMode() {
    if (ToolController* t = ToolController::Instance) t->ExitBucketMode();
}

void ToolServices::SetPropertyTutorialEnable(bool enable) {
    if (PropertyManager* p = PropertyManager::Instance) p->SetPropertyTutorialEnable(enable);
}

void ToolServices::SetPropertyTutorialTimerEnableState(bool enable) {
    if (PropertyManager* p = PropertyManager::Instance) p->SetPropertyTutorialTimerEnableState(enable);
}

void ToolServices::ToolPanelAnimReset() {
    if (PropertyManager* p = PropertyManager::Instance) p->ToolPanelAnimReset();
}

// Picks the tool's method as RefreshPropBadge does, but hands over the numbers to go from and to.
// Coins are ignored again.
void ToolServices::DynamicRefreshBadge(ToolKind tool, int startNum, int endNum) {
    ToolController* t = ToolController::Instance;
    if (!t) return;
    switch (tool) {
        case ToolKind::Hint: t->DynamicRefreshHintBadgeStatus(startNum, endNum); break;
        case ToolKind::Bomb: t->DynamicRefreshBombBadgeStatus(startNum, endNum); break;
        case ToolKind::Bucket: t->DynamicRefreshBucketBadgeStatus(startNum, endNum); break;
        case ToolKind::Coins: break;
    }
}

void ComboServices::InitCombo() {
    if (ComboController* c = ComboController::Instance) {
        c->InitComboNumber();
        c->InitCountDownProgressBarBaseSpeed();
    }
}

void ComboServices::RefreshCurrentComboNum() {
    if (ComboController* c = ComboController::Instance) c->RefreshCurrentComboNum();
}

// Without a combo controller the answer is 0, so a caller can't tell that from a real maximum of
// 0.
int ComboServices::GetMaxComboNumber() { return ComboController::Instance ? ComboController::Instance->GetMaxComboNumber() : 0; }

void ComboServices::SetCurrentComboPanelState(bool state) {
    if (ComboController* c = ComboController::Instance) c->SetCurrentComboPanelState(state);
}

void ComboServices::SetComboCountDownBarState(bool state) {
    if (ComboController* c = ComboController::Instance) c->SetCountDownBarState(state);
}

// The two combo objects are saved independently: if one is missing, the other still stores its
// data. Deleting and loading follow the same pattern, so data added to one of the three belongs in
// all of them.
void ComboServices::SaveComboData() {
    if (ComboController* c = ComboController::Instance) c->SaveComboData();
    if (OptimizedComboManager* o = OptimizedComboManager::Instance) o->SaveOptimizedComboData();
}

void ComboServices::DeleteComboData() {
    if (ComboController* c = ComboController::Instance) c->DeleteComboData();
    if (OptimizedComboManager* o = OptimizedComboManager::Instance) o->DeleteOptimizedComboData();
}

void ComboServices::LoadComboData(int sourceType) {
    if (ComboController* c = ComboController::Instance) c->LoadComboData(sourceType);
    if (OptimizedComboManager* o = OptimizedComboManager::Instance) o->LoadOptimizedComboData(sourceType);
}

// Call this once per controller. The services are replaced on a second call, but the interceptors
// are appended, so each tap would then pass through the bomb and bucket handlers twice.
void InstallToolServices(GameController& gc) {
    gc.services.tools = std::make_unique<ToolServices>();
    gc.services.combo = std::make_unique<ComboServices>();
    // Gives null when the hit has no object or the object carries no voxel component; both
    // interceptors then return false and leave the tap alone. The lambda is captured by value
    // below because the interceptors outlive this function.
    auto voxelOf = [](const engine::RaycastHit& hit) -> const MVVoxModelVoxel* {
        const engine::GameObject* go = hit.gameObject();
        return go ? go->GetComponent<MVVoxModelVoxel>() : nullptr;
    };
    // This must be appended before the bucket's handler to keep the bomb first. It returns true
    // only if OnTapBomb started painting at least one voxel.
    gc.tapInterceptors.push_back([voxelOf](const engine::RaycastHit& hit) {
        ToolController* t = ToolController::Instance;
        const MVVoxModelVoxel* v = voxelOf(hit);
        return t && v && t->OnTapBomb(v->voxel);
    });
    gc.tapInterceptors.push_back([voxelOf](const engine::RaycastHit& hit) {
        ToolController* t = ToolController::Instance;
        const MVVoxModelVoxel* v = voxelOf(hit);
        return t && v && t->OnTapBucket(v->voxel);
    });
}

}  // namespace kiln
