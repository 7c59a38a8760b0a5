/*
 * Frames a model by computing zoom limits from its size and the free screen area, then writing
 * targets into OrbitRig and ZoomRig. OrbitRig eases or jumps to its targets in LateUpdate,
 * depending on the smoothing flags set here. The zoom limits are shared state: the framing methods
 * set them, and the canned moves, the number fade and the capture view read them, so framing has
 * to come first. The moves share one frame-rate key, kCameraMove, which RestoreSmooth lowers; a
 * move that does not schedule RestoreSmooth leaves that to its caller.
 */
#include "input/gesture_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/input/gesture_hub.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"
#include "input/frame_rate_rule.h"
#include "input/model_framing.h"
#include "input/orbit_rig.h"
#include "input/painting_gesture_router.h"
#include "input/painting_gesture_target.h"
#include "input/zoom_rig.h"
#include "util/timer_schedule.h"

namespace kiln {

namespace Mathf = engine::Mathf;

// Rows are tested from the largest size down and the first match wins: n = 37 fails every test
// down to 40 and takes {40, 60, 20}. Sizes below 15 fall through to the last row.
GestureManager::ZoomLimits GestureManager::ZoomLimitsFor(int n) {
    if (n >= 100) return {-10, 60, -70};
    if (n >= 90) return {-5, 60, -50};
    if (n >= 80) return {0, 60, -45};
    if (n >= 70) return {10, 60, -40};
    if (n >= 60) return {25, 60, -10};
    if (n >= 50) return {30, 60, -10};
    if (n >= 40) return {35, 60, 10};
    if (n >= 30) return {40, 60, 20};
    if (n >= 20) return {45, 60, 30};
    if (n >= 15) return {40, 60, 40};
    return {55, 65, 45};
}

// A 20 x 30 x 10 model gives √1400 = 37.4, so 37. The sides become floats before they are
// multiplied, which keeps large sizes from overflowing an int. ResetMainCamera3D derives its n
// separately, so a change of formula has to be made in both places.
int GestureManager::FramingSize(engine::Vector3Int s) {
    const float d = std::sqrt(float(s.x) * float(s.x) + float(s.y) * float(s.y) + float(s.z) * float(s.z));
    return int(d);
}

float GestureManager::NumberFade(float zoomPercent) { return Mathf::Clamp(5.0f * zoomPercent, 0.0f, 1.0f); }

// ---- framing ----

void GestureManager::ResetCamera(engine::GameObject* go, bool is2D, engine::Vector3Int size) {
    modelSize = size;
    ResetCamera(go, is2D);
}

void GestureManager::ResetCamera(engine::GameObject* go, bool is2D) {
    // Without a main camera the previous reference is kept.
    if (engine::Camera* main = engine::Camera::main()) mainCamera = main;
    modelRoot = go;
    isTwoDMode = is2D;
    if (OrbitRig* orbit = cameraOrbit.get()) orbit->is2D = is2D;
    FrameRateRule::Raise(this, FrameRateRule::kCameraMove);
    if (is2D) {
        ResetMainCamera2D();
    } else {
        // The near zoom requested here is only interim: ResetMainCamera3D replaces it with the far
        // zoom once the new limits are known.
        SetFitZoom();
        ResetMainCamera3D();
    }
    ScheduleRestoreSmooth();
    if (engine::Camera* cam = mainCamera.get()) {
        defaultPos = cam->transform().position();
        defaultRotation = cam->transform().rotation();
    }
}

void GestureManager::ResetMainCamera3D() {
    const engine::Vector3 size(modelSize);
    const float d = size.magnitude();
    const int n = int(d);
    if (engine::Camera* cam = mainCamera.get()) {
        cam->orthographic = true;
        cam->fieldOfView = defaultFov;
    }
    // Gestures are cut before the rig is moved, so a drag begun on the old view cannot go on
    // changing the new one.
    SwitchGesturesOff();
    if (OrbitRig* orbit = cameraOrbit.get()) {
        orbit->target = modelRoot.get();
        // Target and initialDistance have to be set before Reset, which copies the distance and
        // places the camera around the target at once. A diagonal of 37.4 gives a distance of
        // about 56.
        orbit->initialDistance = 1.5f * d;
        orbit->Reset(yaw, pitch);
    }
    const ZoomLimits limits = ZoomLimitsFor(n);
    minZoomValue = limits.minZoomValue;
    maxZoomValue = limits.maxZoomValue;
    minCaptureZoomValue = limits.minCaptureZoomValue;
    // The table's far zoom stays wherever the whole model already fits the free area; a larger
    // or wider model is shown from further out.
    const engine::Vector2 screen{float(engine::Screen::width()), float(engine::Screen::height())};
    const float fit = ModelFraming::OrthoSizeToFit(ModelFraming::TurnedHalfExtents(size, pitch), freeArea, screen);
    // A zoom amount is the default size minus the orthographic half-height, so a smaller number
    // means further out. With a table value of 40, a fit of 45 gives 70 - 45 = 25 and the limit
    // drops to 25; a fit of 20 gives 50 and 40 stays. An empty free area yields fit 0, hence 70,
    // above every row of the table.
    minZoomValue = std::min(minZoomValue, kVoxelDefaultOrthoSize - fit);
    if (ZoomRig* zoom = cameraPinchZoom.get()) {
        zoom->SetZoomLimits(minZoomValue, maxZoomValue);
        zoom->SetIdealZoomAmount(minZoomValue);
        zoom->DefaultOrthoSize = kVoxelDefaultOrthoSize;
        zoom->SmoothSpeed = 5;
    }
    SwitchGesturesOn();
    ScheduleRestoreSmooth();
}

// The orbit is placed immediately, with smoothing off, so this overload neither raises the frame
// rate nor schedules RestoreSmooth.
void GestureManager::ResetMainCamera2D(engine::GameObject* go, float x, float y) {
    if (engine::Camera* main = engine::Camera::main()) mainCamera = main;
    if (engine::Camera* cam = mainCamera.get()) cam->orthographic = true;
    modelRoot = go;
    isTwoDMode = true;
    SwitchGesturesOff();
    if (OrbitRig* orbit = cameraOrbit.get()) {
        orbit->is2D = true;
        orbit->target = go;
        orbit->initialDistance = kPictureDistance;
        orbit->SetIdealDistance(kPictureDistance);
        orbit->SetIdealYaw(0);
        orbit->SetIdealPitch(kPicturePitch);
        orbit->smoothMotion = false;
        orbit->smoothPanning = false;
        // With both smoothing flags off, Apply copies the ideal values straight into the current
        // ones.
        orbit->Apply();
    }
    const float aspect = float(engine::Screen::height()) / float(engine::Screen::width());
    // Half-height at which x cells span the screen's width, turned into a zoom amount. For x = 50
    // on a 1080 x 1920 screen the aspect is 1.78, so the limit is 100 - 44.4 = 55.6.
    minZoomValue = 100.0f - 0.5f * x * aspect;
    maxZoomValue = kPictureMaxZoom;
    // Further out when the picture would run under the bars or the tool column.
    const engine::Vector2 screen{float(engine::Screen::width()), float(engine::Screen::height())};
    const float fit = ModelFraming::OrthoSizeToFit(ModelFraming::TiltedPictureHalfExtents(x, y > 0 ? y : x, kPicturePitch),
                                                   freeArea, screen);
    // Continuing that example with a square picture and the whole screen free, the margin raises
    // the needed half-height to 25 x 960 / 507.6 = 47.3, and the limit falls from 55.6 to 52.7.
    minZoomValue = std::min(minZoomValue, kPictureDefaultOrthoSize - fit);
    if (ZoomRig* zoom = cameraPinchZoom.get()) {
        zoom->DefaultOrthoSize = kPictureDefaultOrthoSize;
        zoom->SetZoomLimits(minZoomValue, maxZoomValue);
        zoom->SetIdealZoomAmount(minZoomValue);
    }
    SwitchGesturesOn();
}

// Raises the frame-rate key but does not schedule its release. ResetCamera schedules it
// afterwards, and FilpModel does so through SetFitZoom; a new caller has to do the same.
void GestureManager::ResetMainCamera2D() {
    FrameRateRule::Raise(this, FrameRateRule::kCameraMove);
    if (ZoomRig* zoom = cameraPinchZoom.get()) {
        zoom->smoothZooming = true;
        zoom->SmoothSpeed = 5;
    }
    if (OrbitRig* orbit = cameraOrbit.get()) {
        orbit->smoothMotion = true;
        orbit->smoothPanning = true;
        orbit->smoothPanningSpeed = 5;
        orbit->SetIdealPanOffset({});
    }
    if (ZoomRig* zoom = cameraPinchZoom.get()) zoom->SetIdealZoomAmount(minZoomValue);
}

// ---- canned moves ----

void GestureManager::SetFitZoom() {
    FrameRateRule::Raise(this, FrameRateRule::kCameraMove);
    if (ZoomRig* zoom = cameraPinchZoom.get()) {
        zoom->SetIdealZoomAmount(maxZoomValue);
        zoom->SmoothSpeed = 5;
    }
    ScheduleRestoreSmooth();
}

void GestureManager::ZoomInToMax() {
    FrameRateRule::Raise(this, FrameRateRule::kCameraMove);
    OrbitRig* orbit = cameraOrbit.get();
    // Only smoothMotion is switched on here: yaw and pitch ease, while the pan offset jumps to the
    // centre unless smoothPanning is already set.
    if (orbit) orbit->smoothMotion = true;
    if (ZoomRig* zoom = cameraPinchZoom.get()) zoom->SetIdealZoomAmount(maxZoomValue);
    if (orbit) {
        orbit->SetIdealYaw(0);
        orbit->SetIdealPitch(10);
        orbit->SetIdealPanOffset({});
    }
    ScheduleRestoreSmooth();
}

void GestureManager::FilpModel() {
    if (isTwoDMode) {
        ResetMainCamera2D();
        // Replaces the far zoom target just set with the near one and schedules RestoreSmooth, so
        // the picture ends up centred and close.
        SetFitZoom();
        return;
    }
    FrameRateRule::Raise(this, FrameRateRule::kCameraMove);
    if (OrbitRig* orbit = cameraOrbit.get()) {
        orbit->SetIdealPanOffset({});
        orbit->smoothMotion = true;
        orbit->smoothOrbitSpeed = 5;
        // The angle is absolute, not added to the current one: from -35 the model turns by 215
        // degrees, and a second call leaves it at 180.
        orbit->SetIdealYaw(180);
    }
    ScheduleRestoreSmooth();
}

// Runs at speed 10, twice that of FilpModel, and sets the pan smoothing too, so the view glides to
// the centre.
void GestureManager::FindVoxelResetCamera() {
    FrameRateRule::Raise(this, FrameRateRule::kCameraMove);
    if (OrbitRig* orbit = cameraOrbit.get()) {
        orbit->smoothMotion = true;
        orbit->smoothPanning = true;
        orbit->smoothPanningSpeed = 10;
        orbit->smoothOrbitSpeed = 10;
    }
    if (ZoomRig* zoom = cameraPinchZoom.get()) {
        zoom->SmoothSpeed = 10;
        zoom->SetIdealZoomAmount(maxZoomValue);
    }
    if (OrbitRig* orbit = cameraOrbit.get()) {
        orbit->SetIdealYaw(0);
        orbit->SetIdealPitch(0);
        orbit->SetIdealPanOffset({});
    }
}

// Assigns fixed values, so running it twice gives the same result. One Lower is enough after
// several moves because they all raise the same key.
void GestureManager::RestoreSmooth() {
    if (OrbitRig* orbit = cameraOrbit.get()) {
        orbit->smoothMotion = false;
        orbit->smoothPanning = false;
        orbit->smoothOrbitSpeed = 20;
        orbit->smoothPanningSpeed = 15;
    }
    if (ZoomRig* zoom = cameraPinchZoom.get()) zoom->SmoothSpeed = 15;
    FrameRateRule::Lower(this, FrameRateRule::kCameraMove);
}

// At speed 5 and 60 frames per second, one second leaves (1 - 5/60)^60, about 0.5 %, of a move:
// roughly 1.2 degrees of a 215 degree turn. OrbitRig covers that rest in one step once smoothing
// is off.
void GestureManager::ScheduleRestoreSmooth() {
    TimerSchedule::Schedule(this, kRestoreSmoothDelay, [this] { RestoreSmooth(); });
}

void GestureManager::SetYawing(bool enabled, float speed) {
    OrbitRig* orbit = cameraOrbit.get();
    if (!orbit) return;
    orbit->isAutoYawing = enabled;
    orbit->autoYawingSpeed = speed;
    orbit->yawTime = 0;
    // The key belongs to the rig, not to this manager, because the rig lowers it itself after a
    // full turn or when disabled; both sides have to name the same owner.
    if (enabled) FrameRateRule::Raise(orbit, FrameRateRule::kAutoSpin);
    else FrameRateRule::Lower(orbit, FrameRateRule::kAutoSpin);
}

float GestureManager::GetZoomPercent() const {
    const ZoomRig* zoom = cameraPinchZoom.get();
    const float range = maxZoomValue - minZoomValue;
    // Equal limits would divide by zero. With limits 40 and 60, a zoom of 42 gives 0.1, which
    // NumberFade turns into 0.5.
    if (!zoom || range == 0) return 0;
    return (zoom->ZoomAmount - minZoomValue) / range;
}

bool GestureManager::IsMinZoom() const {
    const ZoomRig* zoom = cameraPinchZoom.get();
    // Compares the ideal zoom, not ZoomAmount. Only exact equality passes, as no float lies
    // between 0 and denorm_min.
    return zoom && std::fabs(zoom->IdealZoomAmount() - minZoomValue) < std::numeric_limits<float>::denorm_min();
}

void GestureManager::ResetCaptureCamera() {
    engine::Camera* capture = captureCamera.get();
    if (!capture) return;
    capture->gameObject().SetActive(true);
    if (engine::Camera* main = mainCamera.get()) capture->orthographic = main->orthographic;
    const float w = float(engine::Screen::width());
    const float h = float(engine::Screen::height());
    // The height share w / h makes the viewport square: on 1080 x 1920 it is 0.5625 of 1920, or
    // 1080 pixels.
    capture->rect = engine::Rect(0, 0, 1, w / h);
    const ZoomRig* zoom = cameraPinchZoom.get();
    const float defaultOrtho = zoom ? zoom->DefaultOrthoSize : kVoxelDefaultOrthoSize;
    capture->orthographicSize = (defaultOrtho - minCaptureZoomValue) / 2.5f;
    if (!isTwoDMode) {
        // The capture's square view holds the whole model too.
        const engine::Vector2 half = ModelFraming::TurnedHalfExtents(engine::Vector3(modelSize), pitch);
        // The larger extent counts because the view is square. A 20 x 30 x 10 model has a capture
        // zoom of 20, so the line above gives (70 - 20) / 2.5 = 20; its half-height of 18.1 needs
        // 19.3 with the margin, so 20 stays.
        capture->orthographicSize = std::max(capture->orthographicSize, std::max(half.x, half.y) / (1.0f - ModelFraming::kMargin));
    }
    engine::Transform& t = capture->transform();
    if (isTwoDMode) {
        t.SetRotation(engine::Quaternion::identity());
        // Replaces the size computed above. The half-height of the square view becomes the main
        // view's half-width at far zoom, so both show the same width of the picture.
        capture->orthographicSize = (w / h) * (defaultOrtho - minZoomValue);
    } else {
        t.SetRotation(engine::Quaternion::Euler(pitch, yaw, 0));
    }
    const float initial = cameraOrbit ? cameraOrbit->initialDistance : 10.0f;
    // The rotation has to be set first, since forward() follows from it. The camera backs away
    // from the world origin, not from modelRoot.
    t.SetPosition(t.forward() * -initial);
}

void GestureManager::EnableDragRecognizer(std::string_view recogName, bool enabled) {
    if (OrbitRig* orbit = cameraOrbit.get()) orbit->EnableDragRecognizer(recogName, enabled);
}

// ---- gestures on and off ----

void GestureManager::SwitchGesturesOff() {
    engine::GestureHub* hub = fingerGesture.get();
    // When the hub is already off, the clean-up below is skipped too.
    if (!hub || !hub->enabled()) return;
    hub->SetEnabled(false);
    // The hub reset every recogniser without end events: let go of what they held.
    if (OrbitRig* orbit = cameraOrbit.get()) orbit->ForgetRunningGestures();
    if (ZoomRig* zoom = cameraPinchZoom.get()) zoom->ForgetRunningGestures();
    if (PaintingGestureRouter* router = PaintingGestureRouter::Instance) router->OnGesturesCut();
}

void GestureManager::SwitchGesturesOn() {
    // Enables the hub even if it was off before SwitchGesturesOff ran.
    if (engine::GestureHub* hub = fingerGesture.get()) hub->SetEnabled(true);
}

// ---- lifecycle ----

bool GestureManager::ModelLoaded() const {
    // A current PaintingGestureTarget decides alone; modelRoot counts only without one.
    if (const PaintingGestureTarget* game = PaintingGestureTarget::Current()) return game->IsModelLoaded();
    return bool(modelRoot);
}

void GestureManager::FixedUpdate() {
    if (enableZoomEffect && ModelLoaded()) engine::Shader::SetGlobalFloat("_TexValue", NumberFade(GetZoomPercent()));
}

void GestureManager::Awake() {
    engine::RegisterSingleton(this, Instance);
    // Applies a rate right away, before any key changes.
    FrameRateRule::Refresh();
}

// A dead owner's key would be pruned only at the next change; lowering it here updates the rate
// now.
void GestureManager::OnDestroy() { FrameRateRule::Lower(this, FrameRateRule::kCameraMove); }

}  // namespace kiln
