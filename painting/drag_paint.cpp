// Long press and drag painting: a long press that paints its voxel switches the scene into drag
// painting, in which every voxel of the selected colour the finger passes over is painted, one
// new voxel a frame, until the finger lifts.
#include "core/mv_vox_model.h"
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
constexpr float kDragRayLength = 200.0f;
constexpr const char* kOrbitDragMessage = "OnDrag";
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
                if (!engine::Physics::Raycast(ray, raycastHit, kDragRayLength, modelLayerMask)) break;
                engine::GameObject* go = raycastHit.gameObject();
                // The voxel under a resting finger is passed over; the next point is taken at once.
                if (go && go->name() == lastraycastHitName) continue;
                lastraycastHitName = go ? go->name() : std::string();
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
