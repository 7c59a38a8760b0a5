/*
 * Gives the painting controller its camera in two ways. RigCameraLink passes calls on to the input
 * singletons and falls back to doing nothing, zero or false when the one it needs is absent.
 * StillCameraLink works out its own zoom limits when it frames a model; later zoom changes are
 * clamped to these limits in SetZoom and reach the camera and a global shader value through Apply.
 * Both measure the interface bars at the moment of framing, so the interface has to be laid out by
 * then.
 */
#include "painting/camera_link.h"

#include <algorithm>
#include <cmath>

#include "core/mv_vox_model.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/input/drag_recognizer.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "engine/ui/rect_transform.h"
#include "input/camera_manager.h"
#include "input/gesture_manager.h"
#include "input/model_framing.h"
#include "input/zoom_rig.h"

namespace kiln {

namespace {
constexpr float kYaw = -35.0f;
constexpr float kPitch = 22.0f;

// Cells a picture spans, from its cells' places about the root.
float PictureExtent(const engine::GameObject& root, int axis) {
    float extent = 0;
    for (engine::Transform* child : root.transform().children()) {
        const engine::Vector3 p = child->localPosition();
        // Cells are one unit wide and placed about the root, so the farthest centre c gives 2c +
        // 1. Five cells have centres -2 to 2 and give 5; four have centres up to 1.5 and give 4. A
        // root without children gives 0.
        extent = std::max(extent, std::fabs(axis == 0 ? p.x : p.y) * 2.0f + 1.0f);
    }
    return extent;
}
float PictureHeight(const engine::GameObject& root) { return PictureExtent(root, 1); }

engine::Vector2 ScreenSize() { return {float(engine::Screen::width()), float(engine::Screen::height())}; }

// The screen area the painting interface leaves for the model: below the top bar, above the
// palette bar and left of the tool column (screen pixels, origin bottom-left).
engine::Rect PaintingFreeArea() {
    const float w = float(engine::Screen::width()), h = float(engine::Screen::height());
    float left = 0, right = w, bottom = 0, top = h;
    auto rectOf = [](const char* path) -> const engine::RectTransform* {
        engine::GameObject* go = engine::GameObject::Find(path);
        // A bar that is absent or hidden takes no space: its edge of the area stays at the
        // screen's edge.
        if (!go || !go->activeInHierarchy()) return nullptr;
        return go->GetComponent<engine::RectTransform>();
    };
    if (const auto* bar = rectOf("Canvas/InGame/TopBar")) top = std::min(top, bar->screenRect().yMin());
    if (const auto* bar = rectOf("Canvas/InGame/PaletteBar")) bottom = std::max(bottom, bar->screenRect().yMax());
    if (const auto* tools = rectOf("Canvas/InGame/ToolPanel")) right = std::min(right, tools->screenRect().xMin());
    // If the bars leave no room, a default rectangle is returned instead of one with a negative
    // size.
    if (right <= left || top <= bottom) return {};
    return {left, bottom, right - left, top - bottom};
}
}  // namespace

// ---------------------------------------------------------------- the rig

void RigCameraLink::ResetCamera(engine::GameObject& root, bool is2D) {
    GestureManager* gm = GestureManager::Instance;
    if (!gm) return;
    // Refreshed before each framing call, so the rig holds the present layout when it frames.
    gm->freeArea = PaintingFreeArea();
    if (!is2D)
        if (auto* model = root.GetComponent<MVVoxModel>(); model && model->vox) {
            gm->ResetCamera(&root, false, {model->vox->sizeX, model->vox->sizeY, model->vox->sizeZ});
            return;
        }
    // Pictures come here, and so does a model whose voxel data is not set, as there are no sizes
    // to pass.
    gm->ResetCamera(&root, is2D);
}

void RigCameraLink::FramePicture(engine::GameObject& root, int width) {
    GestureManager* gm = GestureManager::Instance;
    if (!gm) return;
    gm->freeArea = PaintingFreeArea();
    // The width comes from the caller but the height is measured from the children, so the
    // picture's cells must already be under the root.
    gm->ResetMainCamera2D(&root, float(width), PictureHeight(root));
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
    const GestureManager::ZoomLimits limits = GestureManager::ZoomLimitsFor(n);
    minZoom = limits.minZoomValue;
    maxZoom = limits.maxZoomValue;
}

// The given width is not used; ResetCamera measures the cells itself.
void StillCameraLink::FramePicture(engine::GameObject& root, int) { ResetCamera(root, true); }

void StillCameraLink::ResetCamera(engine::GameObject& root, bool is2D) {
    if (!camera_) return;
    engine::Transform& cam = camera_->transform();
    camera_->orthographic = true;
    if (is2D) {
        // The picture's width fills the screen width at the far zoom.
        const float width = PictureExtent(root, 0);
        const float aspect = float(engine::Screen::height()) / float(std::max(1, engine::Screen::width()));
        defaultOrthoSize_ = 100;
        // The view's half height is 100 minus the zoom. On a 1000 x 2000 screen the aspect is 2,
        // so a picture 40 wide gets a far zoom of 60: half height 40, half width 20.
        minZoom_ = 100 - 0.5f * width * aspect;
        maxZoom_ = 90;
        const engine::Vector2 half = ModelFraming::TiltedPictureHalfExtents(width, PictureHeight(root), 20.0f);
        // Taking the smaller zoom can only move the far end further out, so that the tilted
        // picture also fits the free area. The 20 degrees match the camera's tilt set below.
        minZoom_ = std::min(minZoom_, defaultOrthoSize_ - ModelFraming::OrthoSizeToFit(half, PaintingFreeArea(), ScreenSize()));
        cam.SetRotation(engine::Quaternion::Euler(-20, 0, 0));
        // forward() is read after the rotation is set; in the other order the camera would back
        // off along its old direction.
        cam.SetPosition(root.transform().position() - cam.forward() * 20.0f);
    } else {
        float d = 10;
        if (auto* model = root.GetComponent<MVVoxModel>(); model && model->vox)
            d = std::sqrt(float(model->vox->sizeX * model->vox->sizeX + model->vox->sizeY * model->vox->sizeY +
                                model->vox->sizeZ * model->vox->sizeZ));
        // The table is looked up by the whole part of the diagonal: a 10 x 10 x 10 model has 17.32
        // and uses 17. Without voxel data the 10 above stands in.
        ZoomLimits(int(d), minZoom_, maxZoom_);
        defaultOrthoSize_ = 70;
        if (auto* model = root.GetComponent<MVVoxModel>(); model && model->vox) {
            const engine::Vector3 size(float(model->vox->sizeX), float(model->vox->sizeY), float(model->vox->sizeZ));
            const engine::Vector2 half = ModelFraming::TurnedHalfExtents(size, kPitch);
            minZoom_ = std::min(minZoom_, defaultOrthoSize_ - ModelFraming::OrthoSizeToFit(half, PaintingFreeArea(), ScreenSize()));
        }
        // The camera is straightened first because cam.right() is the axis the model is pitched
        // about in the next step.
        cam.SetRotation(engine::Quaternion::identity());
        root.transform().SetRotation(engine::Quaternion::AngleAxis(-kPitch, cam.right()) *
                                     engine::Quaternion::Euler(0, -kYaw, 0));
        cam.SetPosition(root.transform().position() - cam.forward() * (1.5f * d));
    }
    zoom_ = minZoom_;
    Apply();
}

void StillCameraLink::SetZoom(float zoom) {
    // The upper limit is applied last and wins if the limits ever cross. A NaN zoom becomes
    // minZoom_, since fmax returns its other operand.
    zoom_ = std::fmin(std::fmax(zoom, minZoom_), maxZoom_);
    Apply();
}

void StillCameraLink::SetFitZoom() { SetZoom(maxZoom_); }
void StillCameraLink::ZoomInToMax() { SetZoom(maxZoom_); }
void StillCameraLink::FilpModel(bool is2D) {
    // A voxel model is left as it is; a picture goes to the closest zoom.
    if (is2D) SetZoom(maxZoom_);
}

float StillCameraLink::GetZoomPercent() const {
    // Equal limits would divide by zero, so they count as fully zoomed out.
    return maxZoom_ == minZoom_ ? 0.0f : (zoom_ - minZoom_) / (maxZoom_ - minZoom_);
}

bool StillCameraLink::IsMinZoom() const { return std::fabs(zoom_ - minZoom_) < 1e-6f; }

void StillCameraLink::EnableDragRecognizer(std::string_view recogName, bool enabled) {
    if (auto* drag = engine::GestureRecognizer::Find<engine::DragRecognizer>(recogName)) drag->SetEnabled(enabled);
}

void StillCameraLink::Apply() {
    // A larger zoom means a smaller view: zoom 10 with a default of 70 gives size 60. The floor of
    // 0.1 keeps the size positive.
    if (camera_) camera_->orthographicSize = std::fmax(defaultOrthoSize_ - zoom_, 0.1f);
    const float p = GetZoomPercent();
    // The value rises over the first fifth of the zoom range and then stays at 1: 10 percent gives
    // 0.5, 20 percent gives 1. It is set even without a camera.
    engine::Shader::SetGlobalFloat("_TexValue", std::fmin(std::fmax(5.0f * p, 0.0f), 1.0f));
}

}  // namespace kiln
