// The animation that reveals a freshly opened voxel model: the model grows in, flashes in its
// finished colours and turns, layer by layer from the bottom, into its numbered form; tapping
// is enabled once the top layer has turned. A model with progress (or any model during the
// tutorial) only bounces in. Pictures have no appearance animation.
#include <algorithm>
#include <vector>

#include "core/mv_vox_model.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/tween/tween.h"
#include "painting/camera_link.h"
#include "painting/game_controller.h"
#include "painting/voxel_materials.h"
#include "shell/tutorial_manager.h"

namespace kiln {

namespace {
constexpr const char* kPlaneName = "Plane";
constexpr float kBounceIn = 0.5f;
constexpr float kGrowIn = 1.0f;
constexpr float kRevealSpin = 240.0f;
constexpr float kLayerDelay = 0.1f;
}  // namespace

engine::Routine GameController::EnableTappingAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    enableTapping = true;
}

void GameController::ShowAppearAnimation() {
    if (is2DMode) return;
    engine::GameObject* root = modelRoot.get();
    if (!root) return;
    engine::Transform& rootT = root->transform();
    // 1.
    if (!IsTutorialComplete() || voxelDataModel->IsModelPainted()) {
        rootT.SetLocalScale({0, 0, 0});
        engine::Tween::Scale(rootT, 1.0f, kBounceIn).SetEase(engine::Ease::OutBounce);
        StartCoroutine(EnableTappingAfter(kBounceIn));
        return;
    }
    // 2.1
    if (engine::GameObject* plane = planeObject.get()) plane->SetActive(false);
    struct Layered {
        engine::GameObject* go;
        MVVoxel v;
    };
    std::vector<Layered> voxels;
    voxels.reserve(rootT.children().size());
    for (engine::Transform* child : rootT.children()) {
        engine::GameObject& go = child->gameObject();
        if (go.name() == kPlaneName) continue;
        child->SetLocalScale({0, 0, 0});
        VoxelLook::SetMaterial(go, correctMat);
        const auto* voxel = go.GetComponent<MVVoxModelVoxel>();
        voxels.push_back({&go, voxel ? voxel->voxel : MVVoxel{}});
    }
    // 2.2
    std::stable_sort(voxels.begin(), voxels.end(), [](const Layered& a, const Layered& b) { return a.v.y < b.v.y; });
    // 2.3
    rootT.SetLocalScale({0, 0, 0});
    engine::Tween::Scale(rootT, 1.0f, kGrowIn).SetEase(engine::Ease::OutCirc);
    camera().SetYawing(true, kRevealSpin);
    // 2.4
    int highestY = 0;
    for (const Layered& l : voxels) {
        engine::Transform& t = l.go->transform();
        t.SetLocalScale({1, 1, 1});
        highestY = std::max(highestY, int(l.v.y));
        engine::Ref<engine::GameObject> ref(l.go);
        const MVVoxel v = l.v;
        engine::Tween::NewSequence()
            .AppendInterval(float(v.y) * kLayerDelay)
            .Append(engine::Tween::Scale(t, 0.3f, 0.2f).SetEase(engine::Ease::Linear))
            .AppendCallback([this, ref, v] {
                engine::GameObject* go = ref.get();
                if (go && !voxelDataModel->IsVoxelPainted(v)) VoxelLook::SetMaterial(*go, initMat);
            })
            .Append(engine::Tween::Scale(t, 1.0f, 0.1f).SetEase(engine::Ease::Linear))
            .SetTarget(l.go);
    }
    // 2.5
    if (engine::GameObject* plane = planeObject.get()) plane->SetActive(true);
    // 2.6
    StartCoroutine([](GameController* self, float wait) -> engine::Routine {
        co_await engine::WaitForSeconds(wait);
        self->AfterAppearance();
    }(this, float(highestY) * kLayerDelay + 0.5f));
}

void GameController::AfterAppearance() {
    enableTapping = true;
    if (!TutorialManager::isPropertyTutorFinished() && TutorialManager::isTutorialLevelFinished()) {
        if (TutorialManager* t = TutorialManager::instace) t->ShowPropertyTutorDlg();
        if (hooks.setPropertyTutorialTimerEnableState) hooks.setPropertyTutorialTimerEnableState(false);
    }
}

}  // namespace kiln
