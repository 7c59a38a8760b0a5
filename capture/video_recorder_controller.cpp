/*
 * Builds and controls the end card that is laid over the recorded picture: a plain panel and a
 * logo seen by their own orthographic camera. Build creates the hierarchy with the camera, panel
 * and logo all switched off, then adds the controller, whose Awake finds those children by name.
 * From then on the card is shown or hidden by switching the panel and logo together, while whoever
 * records switches the camera's object.
 */
#include "capture/video_recorder_controller.h"

#include <memory>

#include "capture/capture_art.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/singleton.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace kiln {

namespace {

// The card spans the assistant camera's view height of 2 units; the panel is large enough for
// any screen shape, the logo fits the width of a portrait phone screen.
constexpr float kOrthoSize = 1.0f;
constexpr float kPanelSize = 16.0f;
// At a view height of 2 units, a 480 x 1040 video is 2 * 480 / 1040, about 0.92 units wide, so a
// logo of 0.9 just fits.
constexpr float kLogoSize = 0.9f;

// Makes one square piece of the card on the end card layer, which the assistant camera's mask must
// include for it to be drawn. The object is returned so that Build can switch it off at once.
engine::GameObject* Quad(const std::string& name, engine::Transform* parent, float size, float z,
                         std::shared_ptr<engine::Material> material) {
    engine::GameObject* go = engine::GameObject::Create(name, parent);
    go->SetLayer(VideoRecorderController::kEndCardLayer);
    go->transform().SetLocalPosition({0, 0, z});
    go->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::CreateQuad(size, size);
    go->AddComponent<engine::MeshRenderer>()->SetMaterial(std::move(material));
    return go;
}

}  // namespace

VideoRecorderController* VideoRecorderController::Build(engine::Transform* parent) {
    engine::GameObject* root = engine::GameObject::Create("VideoRecorder", parent);
    root->SetLayer(kEndCardLayer);
    // This sets the world position, so the card's distance from the scene does not depend on where
    // the parent stands.
    root->transform().SetPosition({0, -kCardDistance, 0});

    engine::GameObject* camObject = engine::GameObject::Create("AssistantCamera", &root->transform());
    camObject->SetLayer(kEndCardLayer);
    // With the logo at z 0 and the panel at z 1, they lie 5 and 6 units from the camera, inside
    // its 0.1 to 20 clip range and with the logo in front.
    camObject->transform().SetLocalPosition({0, 0, -5});
    auto* camera = camObject->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = kOrthoSize;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 20.0f;
    // Clearing depth alone keeps the colours already drawn by the main camera, so the scene stays
    // visible in the video while the card is hidden.
    camera->clearFlags = engine::CameraClearFlags::Depth;
    camera->cullingMask = kEndCardLayerMask;
    camera->depth = 50;
    // It stays off until VideoCaptureManager starts a recording and activates it.
    camObject->SetActive(false);

    engine::GameObject* canvas = engine::GameObject::Create("Canvas", &root->transform());
    canvas->SetLayer(kEndCardLayer);
    auto panelMat = std::make_shared<engine::Material>("Unlit/Color");
    panelMat->SetColor(CaptureArt::kEndCardBackground);
    Quad("BackgroundPanel", &canvas->transform(), kPanelSize, 1.0f, panelMat)->SetActive(false);
    auto logoMat = std::make_shared<engine::Material>("Unlit/Transparent");
    logoMat->SetMainTexture(engine::Texture2D::FromImage(CaptureArt::EndCardLogo()));
    Quad("EndImage", &canvas->transform(), kLogoSize, 0.0f, logoMat)->SetActive(false);

    // The controller is added last because Awake looks the children up and needs them in place.
    return root->AddComponent<VideoRecorderController>();
}

void VideoRecorderController::Awake() {
    engine::RegisterSingleton(this, Instance);
    engine::Transform& t = transform();
    // These paths must match the names given in Build. A missing panel or image is passed over
    // quietly and later calls skip it; only a missing camera is logged.
    if (engine::Transform* cam = t.Find("AssistantCamera")) assistantCamera = cam->gameObject().GetComponent<engine::Camera>();
    if (engine::Transform* panel = t.Find("Canvas/BackgroundPanel")) backgroundPanel = &panel->gameObject();
    if (engine::Transform* image = t.Find("Canvas/EndImage")) endImage = &image->gameObject();
    if (!assistantCamera) engine::Log::Error("[VideoRecorderController] No assistant camera under " + std::string(gameObject().name()));
}

engine::Camera* VideoRecorderController::GetAssistantCamera() const { return assistantCamera.get(); }

void VideoRecorderController::SetEndLogoState(bool state) {
    if (engine::GameObject* panel = backgroundPanel.get()) panel->SetActive(state);
    if (engine::GameObject* image = endImage.get()) image->SetActive(state);
}

// True only when both pieces exist and both are switched on, so a half-built card counts as not
// shown. It reads each object's own flag, not whether its parents are active.
bool VideoRecorderController::endLogoShown() const {
    const engine::GameObject* panel = backgroundPanel.get();
    const engine::GameObject* image = endImage.get();
    return panel && image && panel->activeSelf() && image->activeSelf();
}

}  // namespace kiln
