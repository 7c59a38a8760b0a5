/*
 * Lets the tutorial manager query and steer the painting scene through one link object, without
 * knowing the scene's classes. The link keeps Refs to the painting controller and the orbit rig
 * and checks them on each call, so once they are gone its queries return defaults and its commands
 * do nothing. Coins, the top bar and paint-all are reached through singletons instead.
 * BuildTutorial attaches the link to a tutorial manager that must already exist, then builds the
 * overlay.
 */
#include "tools/tutorial_link.h"

#include "economy/coin_manager.h"
#include "economy/cross_scene_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "input/orbit_rig.h"
#include "painting/game_controller.h"
#include "painting/main_scene.h"
#include "shell/tutorial_dialogs.h"
#include "shell/tutorial_manager.h"
#include "shell/ui_controller.h"
#include "tools/tool_controller.h"

namespace kiln {

namespace {

class PaintingTutorialLink : public TutorialSceneLink {
public:
    PaintingTutorialLink(GameController* gc, OrbitRig* orbit) : gc_(gc), orbit_(orbit) {}

    bool Is2DMode() const override { return gc_ && gc_->is2DMode; }
    // The number counts from 1 along the used palette, so number 3 checks used[2]. Numbers outside
    // the palette, or a model not yet loaded, count as unfinished.
    bool IsColorNumberFinished(int number) const override {
        GameController* gc = gc_.get();
        if (!gc || !gc->voxelDataModel || !gc->voxelDataModel->usedPallate) return false;
        const auto& used = *gc->voxelDataModel->usedPallate;
        if (number < 1 || size_t(number) > used.size()) return false;
        return gc->voxelDataModel->IsColorFinished(used[size_t(number - 1)]);
    }
    // The angle between the model's forward direction and -z: 0 when it faces -z, 90 when it faces
    // along x. Without a model it is 180, as if the model faced +z.
    float ModelForwardAngleToBackward() const override {
        GameController* gc = gc_.get();
        engine::GameObject* root = gc ? gc->modelRoot.get() : nullptr;
        if (!root) return 180;
        return engine::Vector3::Angle({0, 0, -1}, root->transform().forward());
    }
    // Smooth motion is switched on before the new targets are set, and nothing here switches it
    // off again; SetSmoothMotion(false) does that.
    void TurnModelTo(float yaw, float pitch, float speed) override {
        if (OrbitRig* o = orbit_.get()) {
            o->smoothMotion = true;
            o->smoothOrbitSpeed = speed;
            o->SetIdealYaw(yaw);
            o->SetIdealPitch(pitch);
        }
    }
    void SetSmoothMotion(bool on) override {
        if (OrbitRig* o = orbit_.get()) o->smoothMotion = on;
    }
    void SetInGameUIVisible(bool visible) override {
        if (GameController* gc = gc_.get())
            if (engine::GameObject* g = gc->inGameGroup.get()) g->SetActive(visible);
    }
    // The canvas group is added on first use and found again later, so repeated calls don't stack
    // up components.
    void SetInGameUIInteractable(bool interactable) override {
        GameController* gc = gc_.get();
        engine::GameObject* g = gc ? gc->inGameGroup.get() : nullptr;
        if (!g) return;
        auto* group = g->GetComponent<engine::CanvasGroup>();
        if (!group) group = g->AddComponent<engine::CanvasGroup>();
        group->interactable = interactable;
    }
    void SetTopBarVisible(bool visible) override {
        if (UIController* ui = UIController::Instance)
            if (engine::GameObject* bar = ui->topBar.get()) bar->SetActive(visible);
    }
    // Both reminder times are set to now, so the time spent in the guide does not count towards
    // the next bomb or hint reminder.
    void RefreshAfterGuide() override {
        GameController* gc = gc_.get();
        if (!gc) return;
        gc->RefreshInGameCanvas();
        gc->ResetCamera(false);
        gc->lastBombRemindTime = gc->lastHintRemindTime = engine::Time::time();
    }
    void StartPaintAll() override {
        if (ToolController* t = ToolController::Instance) t->OnPaintAllButtonClick();
    }
    // The panel is visible, but with blocksRaycasts off its buttons receive no touches. This
    // method does not turn it on again.
    void ShowToolPanelLocked() override {
        GameController* gc = gc_.get();
        engine::GameObject* panel = gc ? gc->toolPanel.get() : nullptr;
        if (!panel) return;
        panel->SetActive(true);
        auto* group = panel->GetComponent<engine::CanvasGroup>();
        if (!group) group = panel->AddComponent<engine::CanvasGroup>();
        group->blocksRaycasts = false;
    }
    // Where a reward flies to: 0 is the coin logo, 1 the bomb, 2 the bucket, and any other type
    // the hint button. A missing target gives the zero vector. The casts give the toggle and the
    // buttons one common pointer type.
    engine::Vector3 RewardTarget(int type) const override {
        GameController* gc = gc_.get();
        if (type == 0) return CoinManager::Instance ? CoinManager::Instance->CoinLogoPosition() : engine::Vector3{};
        if (!gc) return {};
        engine::Component* button = type == 1   ? static_cast<engine::Component*>(gc->bombButton.get())
                                    : type == 2 ? static_cast<engine::Component*>(gc->bucketButton.get())
                                                : static_cast<engine::Component*>(gc->hintButton.get());
        return button ? button->transform().position() : engine::Vector3{};
    }
    void SetInTutorial(bool on) override {
        if (GameController* gc = gc_.get()) gc->isInTutorial = on;
    }
    // GrantStarterPack(100, 2) gives 100 coins and two of each tool. With a coin manager in the
    // scene everything goes through it; otherwise the cross-scene data is changed directly.
    void GrantStarterPack(int coins, int tools) override {
        if (CoinManager* c = CoinManager::Instance) {
            c->GetCoin(coins);
            c->AddBomb(tools);
            c->AddBucket(tools);
            c->AddHint(tools);
            // Leaving here keeps the pack from being granted a second time below.
            return;
        }
        CrossSceneDataManager::GetCoin(coins);
        for (int type = 1; type <= 3; ++type) CrossSceneDataManager::GetProp(type, tools);
    }

private:
    engine::Ref<GameController> gc_;
    engine::Ref<OrbitRig> orbit_;
};

}  // namespace

// Does nothing if the scene has no tutorial manager. Calling it again replaces the link with one
// for the given scene's objects.
void BuildTutorial(MainSceneObjects& scene) {
    engine::GameObject* go = engine::GameObject::Find("TutorialManager");
    TutorialManager* manager = go ? go->GetComponent<TutorialManager>() : nullptr;
    if (!manager) return;
    // The link is set before the overlay is built, so the manager already has it at that point.
    manager->link = std::make_unique<PaintingTutorialLink>(scene.gameController, scene.rig.orbit);
    BuildTutorialOverlay(*manager);
    if (scene.ui) scene.ui->tutorialTitleDialogTemplate = engine::Template(kTutorialTitleDialogPath);
}

}  // namespace kiln
