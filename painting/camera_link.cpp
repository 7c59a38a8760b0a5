#include "painting/camera_link.h"

#include <cmath>

#include "core/mv_vox_model.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/input/drag_recognizer.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "input/camera_manager.h"
#include "input/gesture_manager.h"
#include "input/zoom_rig.h"

namespace kiln {

namespace {
constexpr float kYaw = -35.0f;
constexpr float kPitch = 22.0f;
}  // namespace

// ---------------------------------------------------------------- the rig

void RigCameraLink::ResetCamera(engine::GameObject& root, bool is2D) {
    GestureManager* gm = GestureManager::Instance;
    if (!gm) return;
    if (!is2D)
        if (auto* model = root.GetComponent<MVVoxModel>(); model && model->vox) {
            gm->ResetCamera(&root, false, {model->vox->sizeX, model->vox->sizeY, model->vox->sizeZ});
            return;
        }
    gm->ResetCamera(&root, is2D);
}

void RigCameraLink::FramePicture(engine::GameObject& root, int width) {
    if (GestureManager* gm = GestureManager::Instance) gm->ResetMainCamera2D(&root, float(width), 0);
}

void RigCameraLink::SetFitZoom() {
    if (GestureManager* gm = GestureManager::Instance) gm->SetFitZoom();
}

void RigCameraLink::ZoomInToMax() {
    if (GestureManager* gm = GestureManager::Instance) gm->ZoomInToMax();
}

void RigCameraLink::FilpModel(bool) {
    if (GestureManager* gm = GestureManager::Instance) gm->FilpModel();
}

float RigCameraLink::GetZoomPercent() const {
    GestureManager* gm = GestureManager::Instance;
    return gm ? gm->GetZoomPercent() : 0.0f;
}

bool RigCameraLink::IsMinZoom() const {
    GestureManager* gm = GestureManager::Instance;
    return gm && gm->IsMinZoom();
}

void RigCameraLink::SetYawing(bool enabled, float speed) {
    if (GestureManager* gm = GestureManager::Instance) gm->SetYawing(enabled, speed);
}

bool RigCameraLink::IsTapBlocked() const { return ZoomRig::IsTapBlocked(); }

void RigCameraLink::EnableDragRecognizer(std::string_view recogName, bool enabled) {
    if (GestureManager* gm = GestureManager::Instance) gm->EnableDragRecognizer(recogName, enabled);
}

void RigCameraLink::UIParticleCameraClose() {
    if (CameraManager* cm = CameraManager::Instance) cm->UIParticleCameraClose();
}

// ---------------------------------------------------------------- the still camera

void StillCameraLink::ZoomLimits(int n, float& minZoom, float& maxZoom) {
    maxZoom = 60;
    if (n >= 100) minZoom = -10;
    else if (n >= 90) minZoom = -5;
    else if (n >= 80) minZoom = 0;
    else if (n >= 70) minZoom = 10;
    else if (n >= 60) minZoom = 25;
    else if (n >= 50) minZoom = 30;
    else if (n >= 40) minZoom = 35;
    else if (n >= 30) minZoom = 40;
    else if (n >= 20) minZoom = 45;
    else if (n >= 15) minZoom = 40;
    else {
        minZoom = 55;
        maxZoom = 65;
    }
}

void StillCameraLink::FramePicture(engine::GameObject& root, int) { ResetCamera(root, true); }

void StillCameraLink::ResetCamera(engine::GameObject& root, bool is2D) {
    if (!camera_) return;
    engine::Transform& cam = camera_->transform();
    camera_->orthographic = true;
    if (is2D) {
        // The picture's width fills the screen width at the far zoom.
        float width = 0;
        for (engine::Transform* child : root.transform().children())
            width = std::max(width, std::fabs(child->localPosition().x) * 2.0f + 1.0f);
        const float aspect = float(engine::Screen::height()) / float(std::max(1, engine::Screen::width()));
        defaultOrthoSize_ = 100;
        minZoom_ = 100 - 0.5f * width * aspect;
        maxZoom_ = 90;
        cam.SetRotation(engine::Quaternion::Euler(-20, 0, 0));
        cam.SetPosition(root.transform().position() - cam.forward() * 20.0f);
    } else {
        float d = 10;
        if (auto* model = root.GetComponent<MVVoxModel>(); model && model->vox)
            d = std::sqrt(float(model->vox->sizeX * model->vox->sizeX + model->vox->sizeY * model->vox->sizeY +
                                model->vox->sizeZ * model->vox->sizeZ));
        ZoomLimits(int(d), minZoom_, maxZoom_);
        defaultOrthoSize_ = 70;
        cam.SetRotation(engine::Quaternion::identity());
        root.transform().SetRotation(engine::Quaternion::AngleAxis(-kPitch, cam.right()) *
                                     engine::Quaternion::Euler(0, -kYaw, 0));
        cam.SetPosition(root.transform().position() - cam.forward() * (1.5f * d));
    }
    zoom_ = minZoom_;
    Apply();
}

void StillCameraLink::SetZoom(float zoom) {
    zoom_ = std::fmin(std::fmax(zoom, minZoom_), maxZoom_);
    Apply();
}

void StillCameraLink::SetFitZoom() { SetZoom(maxZoom_); }
void StillCameraLink::ZoomInToMax() { SetZoom(maxZoom_); }
void StillCameraLink::FilpModel(bool is2D) {
    if (is2D) SetZoom(maxZoom_);
}

float StillCameraLink::GetZoomPercent() const {
    return maxZoom_ == minZoom_ ? 0.0f : (zoom_ - minZoom_) / (maxZoom_ - minZoom_);
}

bool StillCameraLink::IsMinZoom() const { return std::fabs(zoom_ - minZoom_) < 1e-6f; }

void StillCameraLink::EnableDragRecognizer(std::string_view recogName, bool enabled) {
    if (auto* drag = engine::GestureRecognizer::Find<engine::DragRecognizer>(recogName)) drag->SetEnabled(enabled);
}

void StillCameraLink::Apply() {
    if (camera_) camera_->orthographicSize = std::fmax(defaultOrthoSize_ - zoom_, 0.1f);
    const float p = GetZoomPercent();
    engine::Shader::SetGlobalFloat("_TexValue", std::fmin(std::fmax(5.0f * p, 0.0f), 1.0f));
}

}  // namespace kiln
