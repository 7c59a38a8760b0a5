#include "capture/completion_replay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/mv_importer.h"
#include "core/mv_vox_model.h"
#include "engine/core/awaitables.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "painting/camera_link.h"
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

namespace {

void Reveal(engine::GameObject& root, const MVVoxel& v) {
    engine::Transform* t = root.transform().FindChild(MVImporter::VoxelName(v.x, v.y, v.z));
    if (!t) return;
    t->SetLocalScale(engine::Vector3::zero());
    t->gameObject().SetActive(true);
    engine::Tween::Scale(*t, 1.0f, CompletionReplay::kRevealTweenSeconds).SetEase(engine::Ease::OutBack);
}

}  // namespace

engine::Routine CompletionReplay::Play(std::function<void(const std::string& path)> onWritten) {
    finished = false;
    started = false;
    GameController* gc = GameController::instance;
    if (!gc || !gc->modelRoot) {
        engine::Log::Error("[CompletionReplay] No model to play");
        finished = true;
        co_return;
    }
    CompletionRecorder& rec = gc->recorder();
    // Taps off, the camera back to its framing.
    gc->enableTapping = false;
    if (!gc->IsARPreviewActive()) gc->ResetCamera(false);
    // A pause, then the recording starts and one physics step passes.
    co_await engine::WaitForSeconds(kBeforeRecording);
    started = rec.StartRecordVideo(std::move(onWritten));
    recordingStarted = engine::Time::time();
    co_await engine::WaitForFixedUpdate();
    // Every voxel hides (the ground plane stays) and the model starts to turn.
    engine::GameObject* root = gc->modelRoot.get();
    if (!root) {
        rec.StopRecordVideo();
        finished = true;
        co_return;
    }
    for (engine::Transform* child : root->transform().children())
        if (child->gameObject().name() != "Plane") child->gameObject().SetActive(false);
    if (!gc->IsARPreviewActive() && !gc->is2DMode) gc->camera().SetYawing(true, 60);
    // The painted voxels reappear in painting order over kRevealSeconds: k + 1 per physics
    // step, or one by one when there are fewer voxels than steps.
    const std::vector<MVVoxel> painted = gc->voxelDataModel->currentPaintedVoxelList;
    const int P = int(painted.size());
    const int F = int(std::floor(kRevealSeconds / engine::Time::fixedDeltaTime()));
    const int k = F > 0 ? P / F : P;
    if (k > 0) {
        for (int i = 0; i <= F; ++i) {
            for (int j = i * (k + 1); j <= i * (k + 1) + k && j < P; ++j)
                if (engine::GameObject* r = gc->modelRoot.get()) Reveal(*r, painted[size_t(j)]);
            co_await engine::WaitForFixedUpdate();
        }
    } else {
        for (const MVVoxel& v : painted) {
            engine::GameObject* r = gc->modelRoot.get();
            if (!r || !r->transform().FindChild(MVImporter::VoxelName(v.x, v.y, v.z))) continue;
            Reveal(*r, v);
            co_await engine::WaitForSeconds(kRevealSeconds / float(P));
        }
    }
    // The finished model a while longer, then the end card, then the recording stops.
    co_await engine::WaitForSeconds(kAfterReveal);
    rec.SetEndLogoState(true);
    co_await engine::WaitForSeconds(kEndCardSeconds);
    rec.SetEndLogoState(false);
    rec.StopRecordVideo();
    recordingStopped = engine::Time::time();
    finished = true;
}

}  // namespace kiln
