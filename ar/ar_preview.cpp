/*
 * Assembles the AR preview's objects for the painting scene and connects them; the behaviour
 * itself lives in the components it adds. BuildARPreview creates the controller, the pivot and the
 * session object, then the AR camera below that object, and last the widgets. The AR engine passed
 * in is shared by the controller, the session and the camera background. Afterwards the painting
 * controller reaches the preview through HWARPreviewService, and the button reaches it through
 * SwitchARMode.
 */
#include "ar/ar_preview.h"

#include "ar/ar_art.h"
#include "ar/ar_camera_background.h"
#include "ar/ar_plane_visualizer.h"
#include "ar/ar_session.h"
#include "ar/hw_ar_controller.h"
#include "ar/world_ar_controller.h"
#include "engine/ar/ar_engine.h"
#include "engine/core/game_object.h"
#include "engine/input/drag_recognizer.h"
#include "engine/input/long_press_recognizer.h"
#include "engine/input/pinch_recognizer.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "input/orbit_rig.h"
#include "input/zoom_rig.h"
#include "painting/game_controller.h"
#include "painting/main_scene.h"
#include "shell/ui_kit.h"
#include "shell/res_mgr.h"
#include "shell/ui_controller.h"

namespace kiln {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

constexpr float kButtonSize = 124;

// The AR camera: posed by the engine, its own orbit (the placed model turns about the vertical
// only) and zoom (the pivot scales), the camera image behind everything.
engine::Camera* BuildARCamera(GameObject* device, MainSceneObjects& scene, HWARController& ar,
                              const std::shared_ptr<engine::ar::AREngine>& arEngine) {
    GameObject* camObject = GameObject::Create("AR Camera", &device->transform());
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->orthographic = false;
    // Starting lens values. ARSession replaces the field of view and both clip planes with the
    // engine's own as frames arrive.
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 30;
    cam->backgroundColor = engine::Color::black();
    auto* zoom = camObject->AddComponent<ZoomRig>();
    zoom->zoomMethod = ZoomRig::ChangeLens;
    // Takes over the main camera's zoom speed where that rig exists, so a pinch feels alike in
    // both views.
    zoom->zoomSpeed = scene.rig.zoom ? scene.rig.zoom->zoomSpeed : 10;
    zoom->smoothZooming = false;
    auto* orbit = camObject->AddComponent<OrbitRig>();
    orbit->smoothMotion = false;
    orbit->smoothPanning = false;
    orbit->allowPanning = false;
    orbit->clampPitchAngle = false;
    // Has to come before the drag recognizers are asked for below, since the links to the painting
    // gestures are made on them.
    orbit->InstallRecognizers();
    auto* pinch = camObject->AddComponent<engine::PinchRecognizer>();
    // The message name matters beyond delivery: HWARController::UseRig finds the main camera's
    // pinch recognizer by this same name.
    pinch->eventMessageName = ZoomRig::kPinchMessage;
    if (scene.rig.pinch) pinch->threshold = scene.rig.pinch->threshold;
    zoom->BindRecognizer();
    // The same company of gestures as the normal camera's: painting drags and long presses
    // follow the orbit drag's finger, the pinch runs with the two-finger drag.
    if (engine::DragRecognizer* drag = orbit->dragRecognizer()) {
        if (scene.rig.dragPaint) scene.rig.dragPaint->RecognizeSimultaneouslyWith(*drag);
        if (scene.rig.longPress) scene.rig.longPress->RecognizeSimultaneouslyWith(*drag);
    }
    if (engine::DragRecognizer* two = orbit->twoFingerDragRecognizer()) pinch->RecognizeSimultaneouslyWith(*two);
    // Parented to the camera, so the background follows the phone's pose without code of its own.
    ARCameraBackground::Create(*cam, arEngine);
    ar.arCamera = cam;
    ar.arOrbit = orbit;
    ar.arZoom = zoom;
    return cam;
}

void BuildWidgets(MainSceneObjects& scene, HWARController& ar) {
    // Without the in-game group there are no widgets, and the controller's references to them stay
    // null, which its SetShown accepts.
    if (!scene.inGameGroup) return;
    engine::Transform* inGame = &scene.inGameGroup->transform();
    engine::Transform* column = inGame->Find("CameraButtons");
    // Sits in the camera button column when the scene has one, else directly in the in-game group
    // with the same offset.
    engine::Button* button = ui_kit::IconButton("AR", column ? column : inGame, {0, 1}, {kButtonSize * 0.5f, -kButtonSize * 0.5f - 304},
                                                kButtonSize, ARArt::ARIcon(), "");
    if (engine::Transform* icon = button->transform().Find("Icon")) ar.arButtonIcon = icon->gameObject().GetComponent<engine::UiImage>();
    // The handler holds a Ref and checks it on each click, so a button that outlives the
    // controller does nothing instead of calling a destroyed object.
    engine::Ref<HWARController> ref(&ar);
    button->onClick.AddListener([ref] {
        if (HWARController* c = ref.get()) c->SwitchARMode();
    });
    ar.arButton = &button->gameObject();
    // Starts hidden; HWARController::SetARBtnStatus shows it once a voxel model is loaded and the
    // device supports AR.
    button->gameObject().SetActive(false);

    RectTransform* panel = ui_kit::Place(ui_kit::Ui("ARMessage", inGame), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -250}, {940, 120});
    ui_kit::Shadow(&panel->transform(), {940, 120}, 60, UiStyle::kShadow);
    ui_kit::Picture(ui_kit::Centre(ui_kit::Ui("Background", &panel->transform()), {0, 0}, {940, 120}),
                    engine::UiSprites::RoundedRect(60), SceneColors::kPanel, true)
        ->raycastTarget = false;
    // Stretched over the panel with its anchors; the negative size leaves 30 units free at the
    // left and right and 10 above and below.
    engine::Text* text = ui_kit::Label(ui_kit::Place(ui_kit::Ui("Text", &panel->transform()), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -20}),
                                       "", UiStyle::kCaptionSize, SceneColors::kInk, engine::TextAnchor::MiddleCenter);
    text->raycastTarget = false;
    ar.messagePanel = &panel->gameObject();
    ar.messageText = text;
    // ShowPrompt turns the panel on and off together with its text.
    panel->gameObject().SetActive(false);
}

}  // namespace

// What the painting scene asks of the preview.
class HWARPreviewService : public ARPreview {
public:
    // Goes through the static instance on each call, so the service may outlive the controller and
    // then answers false.
    bool IsARMode() const override { return HWARController::instance && HWARController::instance->isARMode; }
    void RefreshARButton() override {
        if (HWARController::instance) HWARController::instance->SetARBtnStatus();
    }
};

void BuildARPreview(MainSceneObjects& scene, std::shared_ptr<engine::ar::AREngine> arEngine) {
    // The visualizer template must exist before the world controller can make objects from it.
    ARPlaneVisualizer::RegisterTemplate();
    if (ResMgr* res = ResMgr::Get()) {
        res->ar_icon = ARArt::ARIcon();
        res->ar_back_icon = ARArt::BackIcon();
    }

    auto* ar = GameObject::Create("HWARController")->AddComponent<HWARController>();
    ar->arEngine = arEngine;
    ar->mainCamera = scene.rig.mainCamera;
    ar->mainOrbit = scene.rig.orbit;
    ar->mainZoom = scene.rig.zoom;

    GameObject* pivot = GameObject::Create("ARPivot");
    // Hidden from the start, so a model attached to the pivot stays out of sight until it is
    // placed.
    pivot->SetActive(false);

    GameObject* device = GameObject::Create("AR Session");
    auto* session = device->AddComponent<ARSession>();
    session->arEngine = arEngine;
    auto* world = device->AddComponent<WorldARController>();
    world->ARPivot = pivot;
    world->session = session;
    world->planeVisualizerTemplate = engine::Template(ARPlaneVisualizer::kTemplate);
    // The controller is passed along as well, because BuildARCamera also fills in its camera,
    // orbit and zoom references.
    session->arCamera = BuildARCamera(device, scene, *ar, arEngine);
    engine::Ref<HWARController> ref(ar);
    // A session can fail during a frame, with no user action to end the preview. This route leads
    // to the controller, which restores the normal view and tells the player.
    session->onSessionFailed = [ref] {
        if (HWARController* c = ref.get()) c->SessionFailed();
    };
    // Switched off after everything is attached. HWARController::StartARMode turns it on, and from
    // then on the session and the AR camera run with the game's frames.
    device->SetActive(false);
    ar->ARDevice = device;
    ar->session = session;
    ar->worldController = world;

    BuildWidgets(scene, *ar);
    // Follows BuildWidgets, which is what sets arButton; without an in-game group the reference
    // stays null.
    if (scene.ui) scene.ui->arBtn = ar->arButton;
    if (GameController* gc = scene.gameController) gc->services.ar = std::make_unique<HWARPreviewService>();
}

}  // namespace kiln
