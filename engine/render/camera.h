#pragma once
// A camera component: looks along its transform's forward (+z) with its up (+y).
//
// Screen points are pixels of the camera's target (the screen, or its targetTexture) with the
// origin at the bottom-left and y up; z is the distance in world units in front of the camera
// along its forward axis. Viewport points are the same in 0..1 of the camera's rect.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class RenderTexture;

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };  // Skybox clears to the background colour

class Camera : public Component {
public:
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    float fieldOfView = 60.0f;      // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0, 0, 1, 1};          // normalised viewport on the target
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    int cullingMask = -1;           // layers drawn: bit n = layer n
    float depth = 0.0f;             // cameras draw in ascending depth
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

    // First enabled camera tagged "MainCamera", else the first enabled camera; null when none.
    static Camera* main();
    // Every enabled camera, in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    // Size of the target (the screen or targetTexture) and of the viewport in pixels.
    int targetWidth() const;
    int targetHeight() const;
    Rect pixelRect() const;
    int pixelWidth() const { return int(pixelRect().width); }
    int pixelHeight() const { return int(pixelRect().height); }
    float aspect() const;

    Matrix4x4 worldToCameraMatrix() const;  // view space looks down -z (GL convention)
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // A ray from the near plane through the point (z of the point is ignored).
    Ray ScreenPointToRay(const Vector3& screen) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;

    // Draws this camera now into its targetTexture (or the screen frame).
    void Render();

    void OnEnable() override;
    void OnDisable() override;

private:
    // View-space offset (camera axes, +z forward) of a viewport point at distance z.
    Vector3 ViewportToCameraLocal(const Vector3& viewport) const;
};

}  // namespace engine
