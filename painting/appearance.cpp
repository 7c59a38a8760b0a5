// The animation that reveals a freshly opened voxel model: the model grows in, flashes in its
// finished colours and turns, layer by layer from the bottom, into its numbered form; tapping
// is enabled once the top layer has turned. A model with progress (or any model during the
// tutorial) only bounces in. Pictures have no appearance animation.
#include <algorithm>
#include <memory>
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
    if (!IsTutorialComplete() || voxelDataModel->IsModelPainted()) {
        rootT.SetLocalScale({0, 0, 0});
        engine::Tween::Scale(rootT, 1.0f, kBounceIn).SetEase(engine::Ease::OutBounce);
        StartCoroutine(EnableTappingAfter(kBounceIn));
        return;
    }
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
    std::stable_sort(voxels.begin(), voxels.end(), [](const Layered& a, const Layered& b) { return a.v.y < b.v.y; });
    rootT.SetLocalScale({0, 0, 0});
    engine::Tween::Scale(rootT, 1.0f, kGrowIn).SetEase(engine::Ease::OutCirc);
    camera().SetYawing(true, kRevealSpin);
    // Layer by layer from the bottom: each voxel shrinks, turns to its numbered look unless it is
    // painted, and grows back. One animation drives all voxels of a layer.
    struct Layer {
        std::vector<engine::Ref<engine::GameObject>> objects;
        std::vector<MVVoxel> voxels;
        void ScaleAll(float s) const {
            for (const auto& ref : objects)
                if (engine::GameObject* go = ref.get()) go->transform().SetLocalScale({s, s, s});
        }
    };
    int highestY = 0;
    for (size_t k = 0; k < voxels.size();) {
        const int y = int(voxels[k].v.y);
        auto layer = std::make_shared<Layer>();
        for (; k < voxels.size() && int(voxels[k].v.y) == y; ++k) {
            voxels[k].go->transform().SetLocalScale({1, 1, 1});
            layer->objects.emplace_back(voxels[k].go);
            layer->voxels.push_back(voxels[k].v);
        }
        highestY = std::max(highestY, y);
        engine::Tween::NewSequence()
            .AppendInterval(float(y) * kLayerDelay)
            .Append(engine::Tween::Value(1.0f, 0.3f, 0.2f, [layer](float s) { layer->ScaleAll(s); })
                        .SetEase(engine::Ease::Linear))
            .AppendCallback([this, layer] {
                for (size_t i = 0; i < layer->objects.size(); ++i) {
                    engine::GameObject* go = layer->objects[i].get();
                    if (go && !voxelDataModel->IsVoxelPainted(layer->voxels[i])) VoxelLook::SetMaterial(*go, initMat);
                }
            })
            .Append(engine::Tween::Value(0.3f, 1.0f, 0.1f, [layer](float s) { layer->ScaleAll(s); })
                        .SetEase(engine::Ease::Linear))
            .SetTarget(root);
    }
    if (engine::GameObject* plane = planeObject.get()) plane->SetActive(true);
    StartCoroutine([](GameController* self, float wait) -> engine::Routine {
        co_await engine::WaitForSeconds(wait);
        self->AfterAppearance();
    }(this, float(highestY) * kLayerDelay + 0.5f));
}

void GameController::AfterAppearance() {
    enableTapping = true;
    if (!TutorialManager::isPropertyTutorFinished() && TutorialManager::isTutorialLevelFinished()) {
        if (TutorialManager* t = TutorialManager::instace) t->ShowPropertyTutorDlg();
        tools().SetPropertyTutorialTimerEnableState(false);
    }
}

}  // namespace kiln
