#pragma once
// The camera that renders particles over the interface (one per scene,
// CameraManager::Instance): UIParticleCameraInit opens it at the screen's centre, an
// orthographic view one screen pixel per world unit; UIParticleCameraClose closes it.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}

namespace kiln {

class CameraManager : public engine::Component {
public:
    static inline CameraManager* Instance = nullptr;

    engine::Ref<engine::Camera> uiParticleCamera;

    // Activates the camera (if it is not active), puts it at (width / 2, height / 2, -10) and
    // sets its orthographic size to height / 2.
    void UIParticleCameraInit();
    void UIParticleCameraClose();

    void Awake() override;
};

}  // namespace kiln
