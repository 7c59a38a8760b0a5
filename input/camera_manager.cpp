/*
 * Switches a dedicated camera on and off and fits its view to the screen size read at the moment
 * of the call, so a later resize needs UIParticleCameraInit again.
 */
#include "input/camera_manager.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/singleton.h"
#include "engine/render/camera.h"

namespace kiln {

void CameraManager::UIParticleCameraInit() {
    engine::Camera* cam = uiParticleCamera.get();
    if (!cam) return;
    if (!cam->gameObject().activeSelf()) cam->gameObject().SetActive(true);
    const float w = float(engine::Screen::width());
    const float h = float(engine::Screen::height());
    cam->transform().SetPosition({w / 2, h / 2, -10});
    // The orthographic size is half the view's height: 540 for 1080 pixels.
    cam->orthographicSize = h / 2;
}

void CameraManager::UIParticleCameraClose() {
    if (engine::Camera* cam = uiParticleCamera.get()) cam->gameObject().SetActive(false);
}

void CameraManager::Awake() { engine::RegisterSingleton(this, Instance); }

}  // namespace kiln
