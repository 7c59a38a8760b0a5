/*
 * Keeps a textured quad in front of the AR camera so that the device's camera image fills the view
 * behind the scene. Create builds the quad as a child of the camera, and LateUpdate then refits it
 * to the lens and fetches the engine's current image each frame. The shader and the placeholder
 * texture are built once and shared.
 */
#include "ar/ar_camera_background.h"

#include <cmath>

#include "engine/ar/ar_engine.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace kiln {

namespace {

engine::Shader* BackgroundShader() {
    static engine::Shader* shader = nullptr;
    if (shader) return shader;
    engine::ShaderDesc d;
    d.name = ARCameraBackground::kShaderName;
    d.fragmentSource = R"(
uniform sampler2D _MainTex;
void main() { fragColor = vec4(texture(_MainTex, v_uv).rgb, 1.0); }
)";
    d.blend = engine::BlendMode::Opaque;
    d.cull = engine::CullMode::Off;
    // Without depth writes the quad cannot hide anything drawn after it, which is why its queue
    // has to come before the scene's.
    d.zWrite = false;
    d.zTest = false;
    d.renderQueue = ARCameraBackground::kBackgroundQueue;
    shader = engine::Shader::Register(std::move(d));
    return shader;
}

std::shared_ptr<engine::Texture2D> NoImageTexture() {
    static std::shared_ptr<engine::Texture2D> t = [] {
        auto tex = std::make_shared<engine::Texture2D>(4, 4);
        tex->Fill({40, 40, 44, 255});
        return tex;
    }();
    return t;
}

}  // namespace

ARCameraBackground* ARCameraBackground::Create(engine::Camera& camera, std::shared_ptr<engine::ar::AREngine> arEngine) {
    engine::GameObject* go = engine::GameObject::Create("CameraBackground", &camera.transform());
    go->AddComponent<engine::MeshFilter>()->mesh = engine::Mesh::CreateQuad(1, 1);
    auto* background = go->AddComponent<ARCameraBackground>();
    background->material_ = std::make_shared<engine::Material>(BackgroundShader());
    background->material_->SetMainTexture(NoImageTexture());
    go->AddComponent<engine::MeshRenderer>()->SetMaterial(background->material_);
    background->arEngine = std::move(arEngine);
    background->arCamera = &camera;
    // Run once by hand so that the quad has its size and texture before the first regular update.
    // The material and the camera must be set by now, because LateUpdate uses both.
    background->LateUpdate();
    return background;
}

void ARCameraBackground::LateUpdate() {
    engine::Camera* cam = arCamera.get();
    if (!cam) return;
    // Just inside the far plane, as large as the view there.
    const float d = cam->farClipPlane * 0.9f;
    // The view's height at distance d is 2 d tan(fov / 2). For a 60 degree lens and a far plane of
    // 30, d is 27 and h about 31.2; the width follows from the aspect.
    const float h = 2.0f * d * std::tan(cam->fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
    transform().SetLocalPositionAndRotation({0, 0, d}, engine::Quaternion::identity());
    transform().SetLocalScale({h * cam->aspect(), h, 1});
    std::shared_ptr<engine::Texture> image = arEngine ? arEngine->CameraTexture() : nullptr;
    material_->SetMainTexture(image ? image : NoImageTexture());
}

}  // namespace kiln
