#pragma once
// Draws the device camera's image behind everything the AR camera sees: a quad that fills
// the camera's view just inside its far plane, drawn first and without depth, textured with
// the AR engine's camera image of the latest frame (a dark grey until there is one).
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
class Material;
namespace ar {
class AREngine;
}
}  // namespace engine

namespace kiln {

class ARCameraBackground : public engine::Component {
public:
    static constexpr const char* kShaderName = "AR/CameraBackground";
    static constexpr int kBackgroundQueue = 1000;

    std::shared_ptr<engine::ar::AREngine> arEngine;
    engine::Ref<engine::Camera> arCamera;

    // Builds the quad under the camera's object; call once.
    static ARCameraBackground* Create(engine::Camera& camera, std::shared_ptr<engine::ar::AREngine> arEngine);

    void LateUpdate() override;

private:
    std::shared_ptr<engine::Material> material_;
};

}  // namespace kiln
