// The hint: the first unpainted voxel of the selected colour, the camera flight that shows it
// (a voxel model) or the pan to it (a picture), and the direct paint of a voxel no view reaches.
#include <limits>

#include "core/mv_vox_model.h"
#include "core/voxel_data_model.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "input/gesture_manager.h"
#include "input/orbit_rig.h"
#include "painting/game_controller.h"
#include "painting/paint_effects.h"
#include "painting/voxel_materials.h"
#include "tools/hint_marker_ring.h"
#include "tools/tool_controller.h"

namespace kiln {

namespace {

constexpr const char* kPlaneName = "Plane";

// The view search order: yaw 0, 15, ..., 360 (outer), pitch 80, 65, ..., -70 (inner).
constexpr int kYawStep = 15;
constexpr int kPitchFirst = 80;
constexpr int kPitchLast = -70;
constexpr int kPitchStep = -15;

// The pooled hint marker, with the ring that shows the marked voxel on any colour.
engine::GameObject* HintMarker(GameController& gc) {
    ParticlePooler* pool = gc.poolers[GameController::kHintPool].get();
    engine::GameObject* marker = pool ? pool->GetPooledObject() : nullptr;
    if (marker && !marker->GetComponent<HintMarkerRing>()) marker->AddComponent<HintMarkerRing>();
    return marker;
}

}  // namespace

void ToolController::FindUnPaintVoxel(bool animate) {
    GameController* gc = gameController.get();
    if (!gc || findingVoxel_) return;
    engine::GameObject* root = gc->modelRoot.get();
    const int colour = gc->currentColorIndex;
    if (!root || colour < 0) return;
    // 1. The first unpainted voxel of the selected colour among the model root's children.
    engine::GameObject* target = nullptr;
    for (engine::Transform* child : root->transform().children()) {
        engine::GameObject& go = child->gameObject();
        if (go.name() == kPlaneName) continue;
        const auto* voxel = go.GetComponent<MVVoxModelVoxel>();
        if (voxel && int(voxel->voxel.colorIndex) == colour && !gc->voxelDataModel->IsVoxelPainted(voxel->voxel)) {
            target = &go;
            break;
        }
    }
    if (!target) return;
    if (gc->is2DMode) PanPictureTo(*target);
    else StartCoroutine(FindVoxelRoutine(engine::Ref<engine::GameObject>(target)));
}

bool ToolController::FindVisibleView(engine::GameObject& voxel, float& yaw, float& pitch, engine::Vector3& hitPoint) const {
    const auto* target = voxel.GetComponent<MVVoxModelVoxel>();
    if (!target) return false;
    const GestureManager* gm = GestureManager::Instance;
    const OrbitRig* orbit = gm ? gm->cameraOrbit.get() : nullptr;
    const float r = orbit ? orbit->distance : 10.0f;
    const engine::Vector3 position = voxel.transform().position();
    // The directions are the model's own: a view (yaw, pitch) turns the model by the inverse of
    // Euler(pitch, yaw, 0) in front of the camera, whatever its turn is now.
    const engine::Transform* parent = voxel.transform().parent();
    const engine::Quaternion model = parent ? parent->rotation() : engine::Quaternion::identity();
    for (int y = 0; y <= 360; y += kYawStep)
        for (int p = kPitchFirst; p >= kPitchLast; p += kPitchStep) {
            // The angles as the rig will take them (its clamps applied).
            float ey = float(y), ep = float(p);
            if (orbit && orbit->clampYawAngle) ey = OrbitRig::ClampAngle(ey, orbit->minYaw, orbit->maxYaw);
            if (orbit && orbit->clampPitchAngle) ep = OrbitRig::ClampAngle(ep, orbit->minPitch, orbit->maxPitch);
            const engine::Vector3 direction = model * (engine::Quaternion::Euler(ep, ey, 0) * engine::Vector3::forward());
            const engine::Vector3 probe = position - direction * r;
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(probe, direction, hit, engine::Physics::Infinity, GameController::modelLayerMask))
                continue;
            const engine::GameObject* first = hit.gameObject();
            const auto* seen = first ? first->GetComponent<MVVoxModelVoxel>() : nullptr;
            if (!seen || seen->voxel.x != target->voxel.x || seen->voxel.y != target->voxel.y ||
                seen->voxel.z != target->voxel.z)
                continue;
            yaw = ey;
            pitch = ep;
            hitPoint = hit.point;
            return true;
        }
    return false;
}

engine::Routine ToolController::FindVoxelRoutine(engine::Ref<engine::GameObject> voxelRef) {
    GestureManager* gm = GestureManager::Instance;
    if (!gm) co_return;
    findingVoxel_ = true;
    // The camera goes back to its framing first.
    gm->FindVoxelResetCamera();
    co_await engine::WaitForSeconds(kHintResetWait);
    GameController* gc = gameController.get();
    engine::GameObject* voxel = voxelRef.get();
    OrbitRig* orbit = gm->cameraOrbit.get();
    if (!gc || !voxel || !orbit) {
        gm->RestoreSmooth();
        findingVoxel_ = false;
        co_return;
    }
    // A view from which the voxel is the first thing a ray meets (none: it is painted at once);
    // the camera turns there and the hint marker shows on the voxel.
    float yaw = 0, pitch = 0;
    engine::Vector3 hitPoint;
    if (!FindVisibleView(*voxel, yaw, pitch, hitPoint)) {
        PaintHiddenVoxel(*voxel);
        gm->RestoreSmooth();
        findingVoxel_ = false;
        co_return;
    }
    orbit->smoothMotion = true;
    orbit->SetIdealYaw(yaw);
    orbit->SetIdealPitch(pitch);
    gc->PlayParticle(hitPoint, HintMarker(*gc), true, true, &voxel->transform());
    co_await engine::WaitForSeconds(kHintTurnWait);
    // Centre the voxel: the pan moves the camera by the voxel's offset from the middle of the
    // view.
    voxel = voxelRef.get();
    if (engine::Camera* cam = gc->mainCamera.get(); cam && voxel) {
        engine::Vector3 offset = voxel->transform().position() - cam->ViewportToWorldPoint({0.5f, 0.5f, 0});
        offset.z = 0;
        orbit->SetIdealPanOffset(orbit->panOffset + offset);
    }
    co_await engine::WaitForSeconds(kHintPanWait);
    // The camera's smoothing comes back; the flight is over.
    gm->RestoreSmooth();
    findingVoxel_ = false;
}

void ToolController::PaintHiddenVoxel(engine::GameObject& voxel) {
    GameController* gc = gameController.get();
    const auto* record = voxel.GetComponent<MVVoxModelVoxel>();
    if (!gc || !record || gc->voxelDataModel->IsVoxelPainted(record->voxel)) return;
    const MVVoxel v = record->voxel;
    VoxelLook::SetMaterial(voxel, gc->correctMat);
    gc->voxelDataModel->AddVoxel(v);
    gc->progress.CaptureFirstValidPaintOperation();
    if (gc->voxelDataModel->IsColorFinished(v.colorIndex)) {
        gc->SetColorToggleOK(v.colorIndex, true);
        gc->StartCoroutine(gc->SelectNextColorRoutine(true));
    }
    gc->StopPool(GameController::kHintPool);
    gc->SetOKBtnStatus(true);
    gc->RefreshRestLableText();
    gc->UpdateCompleteStateForCurrentToggle();
}

void ToolController::PanPictureTo(engine::GameObject& cell) {
    GameController* gc = gameController.get();
    GestureManager* gm = GestureManager::Instance;
    OrbitRig* orbit = gm ? gm->cameraOrbit.get() : nullptr;
    if (!gc || !orbit) return;
    const engine::Transform* parent = cell.transform().parent();
    const engine::Vector3 origin = parent ? parent->position() : engine::Vector3{};
    const engine::Vector3 p = cell.transform().position() - origin;
    orbit->SetIdealPanOffset({p.x, p.y - kPictureHintYOffset, kPictureHintZ});
    gm->SetFitZoom();
    gc->PlayParticle(cell.transform().position(), HintMarker(*gc), true, true, &cell.transform());
}

}  // namespace kiln
