// Long press and drag painting: a long press that paints its voxel switches the scene into drag
// painting, in which every voxel of the selected colour the finger passes over is painted, one
// new voxel a frame, until the finger lifts.
#include <algorithm>
#include <cmath>

#include "core/mv_vox_model.h"
#include "core/voxel_grid.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "input/frame_rate_rule.h"
#include "input/painting_gesture_router.h"
#include "painting/camera_link.h"
#include "painting/game_controller.h"
#include "shell/tutorial_manager.h"

namespace kiln {

namespace {
// The shortest drag ray; a small model is always within it.
constexpr float kMinDragRayLength = 200.0f;
constexpr const char* kOrbitDragMessage = "OnDrag";

// Long enough to pass through the whole model from the ray's origin: the distance to the
// model's centre plus the radius of its bounds (the camera frames a model 1.5 diagonals away,
// so a fixed length misses every model above about 80 voxels across).
float DragRayLength(const GameController& gc, const engine::Ray& ray) {
    engine::GameObject* root = gc.modelRoot.get();
    const VoxelGrid* grid = gc.voxelDataModel ? gc.voxelDataModel->voxels.get() : nullptr;
    if (!root || !grid) return kMinDragRayLength;
    const engine::Vector3 scale = root->transform().lossyScale();
    const float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    const float radius = 0.5f * engine::Vector3(float(grid->sizeX()), float(grid->sizeY()), float(grid->sizeZ())).magnitude() * s;
    const float toCentre = (root->transform().position() - ray.origin).magnitude();
    // One voxel more for cells placed off the grid's centre (a picture's odd sides).
    return std::max(kMinDragRayLength, toCentre + radius + 2.0f * s);
}
}  // namespace

void GameController::OnLongPressVoxel(const engine::RaycastHit& hit) {
    const engine::Vector3 point = hit.point;
    PaintCube(hit, [this, point] {
        // The long-press action: the finger now paints instead of turning the model.
        lastPaintedTime = engine::Time::time();
        tools().RecordLastPaintingTime();
        StopPool(kHintPool);
        movePoints.clear();
        if (PaintingGestureRouter* router = PaintingGestureRouter::Instance) {
            router->StartDragPainting();
        } else {
            EnableDragRecognizer(kOrbitDragMessage, false);
            FrameRateRule::Raise(this, FrameRateRule::kDragPainting);
        }
        isDragPainting = true;
        StartCoroutine(ContinuousPaintRoutine());
        PlayPoolParticle(kLongPressPool, point);
        VibrateDevice();
    });
}

void GameController::OnDragPaintPoint(engine::Vector2 screenPosition) {
    if (isDragPainting) movePoints.push_back(screenPosition);
}

void GameController::OnDragPaintEnded() {
    if (!PaintingGestureRouter::Instance) {
        EnableDragRecognizer(kOrbitDragMessage, true);
        FrameRateRule::Lower(this, FrameRateRule::kDragPainting);
    }
    isDragPainting = false;
    lastPaintedTime = engine::Time::time();
    tools().RecordLastPaintingTime();
    // The engine has no garbage collector to ask: memory is released as objects go.
}

void GameController::EnableDragRecognizer(const std::string& recogName, bool enabled) {
    camera().EnableDragRecognizer(recogName, enabled);
}

engine::Routine GameController::ContinuousPaintRoutine() {
    while (isDragPainting) {
        if (!movePoints.empty()) {
            engine::Camera* cam = mainCamera.get();
            while (!movePoints.empty()) {
                const engine::Vector2 p = movePoints.front();
                movePoints.pop_front();
                if (!cam) break;
                const engine::Ray ray = cam->ScreenPointToRay({p.x, p.y, 0});
                if (!engine::Physics::Raycast(ray, raycastHit, DragRayLength(*this, ray), modelLayerMask)) break;
                engine::GameObject* go = raycastHit.gameObject();
                // The voxel under a resting finger is passed over; the next point is taken at once.
                if (go && go->name() == lastraycastHitName) continue;
                lastraycastHitName = go ? go->name().str() : std::string();
                const engine::Vector3 point = raycastHit.point;
                PaintCube(raycastHit, [this, point] { PlayPoolParticle(kDragPool, point); });
                break;
            }
        } else if (!IsTutorialComplete()) {
            if (TutorialManager* t = TutorialManager::instace) t->CheckIfSweepFinished();
        }
        co_await engine::NextFrame();
    }
    if (!IsTutorialComplete())
        if (TutorialManager* t = TutorialManager::instace) t->CheckIfSweepFinished();
}

}  // namespace kiln
