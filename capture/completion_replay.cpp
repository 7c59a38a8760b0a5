#include "capture/completion_replay.h"

#include <algorithm>
#include <vector>

#include "core/mv_vox_model.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "painting/game_controller.h"

namespace kiln {

int CompletionReplay::PaintAllColourByColour(GameController& gc) {
    engine::GameObject* root = gc.modelRoot.get();
    if (!root || !gc.voxelDataModel) return 0;
    // The voxels of each colour, in the model's order; objects may be replaced while painting
    // (a picture's cells become cubes), so they are listed first.
    std::vector<std::vector<engine::Ref<engine::Collider>>> byColour(256);
    for (engine::Transform* child : root->transform().children()) {
        engine::GameObject& go = child->gameObject();
        const MVVoxModelVoxel* v = go.GetComponent<MVVoxModelVoxel>();
        engine::Collider* collider = go.GetComponent<engine::Collider>();
        if (v && collider) byColour[v->voxel.colorIndex].push_back(collider);
    }
    std::vector<int> colours(gc.voxelDataModel->usedPallate->begin(), gc.voxelDataModel->usedPallate->end());
    std::sort(colours.begin(), colours.end());
    const int before = gc.voxelDataModel->PaintedVoxelCount();
    for (int c : colours) {
        if (c < 0 || c > 255) continue;
        for (const engine::Ref<engine::Collider>& ref : byColour[size_t(c)]) {
            engine::Collider* collider = ref.get();
            if (!collider) continue;
            gc.currentColorIndex = c;
            engine::RaycastHit hit;
            hit.collider = collider;
            hit.point = collider->transform().position();
            gc.PaintCube(hit, {});
        }
    }
    return gc.voxelDataModel->PaintedVoxelCount() - before;
}

}  // namespace kiln
