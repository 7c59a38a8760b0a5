/*
 * Creates the camera, gesture hub and manager objects in code and returns raw pointers to their
 * components. Order matters in two places: the camera's lens and position are set before the
 * ZoomRig is added, and the recognisers exist before the binding calls at the end look them up by
 * message name. The returned struct owns nothing, so its pointers are valid only as long as the
 * objects they point to.
 */
#include "input/painting_camera_rig.h"

#include "engine/core/game_object.h"
#include "engine/input/gestures.h"
#include "engine/render/camera.h"
#include "input/camera_manager.h"
#include "input/gesture_manager.h"
#include "input/orbit_rig.h"
#include "input/painting_gesture_router.h"
#include "input/zoom_rig.h"

namespace kiln {

PaintingCameraRig BuildPaintingCameraRig(const PaintingCameraRigSettings& settings) {
    PaintingCameraRig rig;

    engine::GameObject* camObject = engine::GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    rig.mainCamera = camObject->AddComponent<engine::Camera>();
    rig.mainCamera->orthographic = true;
    // ZoomRig's Awake takes this size, the field of view and the position as its defaults, and
    // lens zoom subtracts from them, so they must be set before the rig is added.
    rig.mainCamera->orthographicSize = GestureManager::kVoxelDefaultOrthoSize;
    rig.mainCamera->fieldOfView = GestureManager::defaultFov;
    rig.mainCamera->backgroundColor = settings.background;
    // The camera looks along +z, so from z = -10 the origin lies 10 units ahead, the same as
    // OrbitRig's default distance.
    camObject->transform().SetPosition({0, 0, -10});

    rig.zoom = camObject->AddComponent<ZoomRig>();
    rig.zoom->zoomMethod = ZoomRig::ChangeLens;
    rig.zoom->zoomSpeed = settings.zoomSpeed;
    rig.orbit = camObject->AddComponent<OrbitRig>();
    // The framing distance is 1.5 times the model's diagonal (up to about 665 for a 256³ grid).
    rig.orbit->maxDistance = settings.maxDistance;
    // Creates both orbit drags now instead of at scene start, so they are there for the binding
    // below.
    rig.orbit->InstallRecognizers();

    rig.tap = camObject->AddComponent<engine::TapRecognizer>();
    rig.tap->eventMessageName = PaintingGestureRouter::kTapMessage;
    rig.tap->maxDuration = settings.tapMaxDuration;
    rig.longPress = camObject->AddComponent<engine::LongPressRecognizer>();
    rig.longPress->eventMessageName = PaintingGestureRouter::kLongPressMessage;
    rig.longPress->duration = settings.longPressDuration;
    rig.longPress->movementTolerance = settings.longPressTolerance;
    rig.dragPaint = camObject->AddComponent<engine::DragRecognizer>(1, settings.dragPaintTolerance);
    // The orbit drags on this object are DragRecognizers too; lookups tell them apart by message
    // name, so the names must differ.
    rig.dragPaint->eventMessageName = PaintingGestureRouter::kDragPaintMessage;
    rig.pinch = camObject->AddComponent<engine::PinchRecognizer>();
    rig.pinch->eventMessageName = ZoomRig::kPinchMessage;
    rig.pinch->threshold = settings.pinchThreshold;

    engine::GameObject* hubObject = engine::GameObject::Create("FingerGestures");
    rig.hub = hubObject->AddComponent<engine::GestureHub>();

    engine::GameObject* captureObject = engine::GameObject::Create("Capture Camera");
    rig.captureCamera = captureObject->AddComponent<engine::Camera>();
    rig.captureCamera->orthographic = true;
    rig.captureCamera->backgroundColor = settings.background;
    captureObject->SetActive(false);

    engine::GameObject* particleObject = engine::GameObject::Create("UI Particle Camera");
    rig.uiParticleCamera = particleObject->AddComponent<engine::Camera>();
    rig.uiParticleCamera->orthographic = true;
    // Clearing depth alone keeps the colours already drawn, so the particles appear over the
    // picture instead of replacing it.
    rig.uiParticleCamera->clearFlags = engine::CameraClearFlags::Depth;
    rig.uiParticleCamera->depth = 10;
    particleObject->SetActive(false);

    engine::GameObject* managerObject = engine::GameObject::Create("GestureManager");
    rig.gestureManager = managerObject->AddComponent<GestureManager>();
    rig.gestureManager->fingerGesture = rig.hub;
    // BindRecognizers below reads cameraOrbit through the GestureManager, so these references are
    // filled in first.
    rig.gestureManager->cameraOrbit = rig.orbit;
    rig.gestureManager->cameraPinchZoom = rig.zoom;
    rig.gestureManager->mainCamera = rig.mainCamera;
    rig.gestureManager->captureCamera = rig.captureCamera;
    rig.router = managerObject->AddComponent<PaintingGestureRouter>();
    rig.cameraManager = managerObject->AddComponent<CameraManager>();
    rig.cameraManager->uiParticleCamera = rig.uiParticleCamera;
    // Both calls search for recognisers by message name and must follow their creation. The
    // components bind again in Start, which just sets the same handlers once more.
    rig.router->BindRecognizers();
    rig.zoom->BindRecognizer();
    return rig;
}

}  // namespace kiln
