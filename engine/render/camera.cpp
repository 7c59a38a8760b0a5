/*
 * Converts points between world, viewport (0 to 1) and screen pixels, and builds the view and
 * projection matrices for a camera. Enabled cameras register with the Graphics system, whose list
 * main and allCameras read. The conversions pass through pixelRect and aspect, so they follow the
 * target texture or screen size of the moment. A point's z is its distance along the camera's
 * forward axis and survives each conversion.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"

namespace engine {

Camera* Camera::main() {
    Graphics* g = Runtime::Current().FindSystem<Graphics>();
    if (!g) return nullptr;
    for (Camera* c : g->cameras())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    // Without a tagged camera the first registered one serves, and null means there is none.
    return g->cameras().empty() ? nullptr : g->cameras().front();
}

const std::vector<Camera*>& Camera::allCameras() {
    // An empty list that outlives the call, so a reference can be returned when there is no
    // Graphics system.
    static const std::vector<Camera*> none;
    Graphics* g = Runtime::Current().FindSystem<Graphics>();
    return g ? g->cameras() : none;
}

void Camera::OnEnable() { Graphics::Get().AddCamera(this); }

void Camera::OnDisable() {
    if (Graphics* g = Runtime::Current().FindSystem<Graphics>()) g->RemoveCamera(this);
}

int Camera::targetWidth() const {
    if (targetTexture) return targetTexture->width();
    int w, h;
    Graphics::ScreenSize(w, h);
    return w;
}

int Camera::targetHeight() const {
    if (targetTexture) return targetTexture->height();
    int w, h;
    Graphics::ScreenSize(w, h);
    return h;
}

// Clamps the edges, not the size: x = -0.5 with width 1 runs from 0 to 0.5, which is 400 pixels of
// an 800-pixel target.
Rect Camera::pixelRect() const {
    const float tw = float(targetWidth()), th = float(targetHeight());
    float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f), y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * tw, y0 * th, std::max(0.0f, x1 - x0) * tw, std::max(0.0f, y1 - y0) * th};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    return r.height > 0 ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // The object's own scale is left out, so scaling a camera does not distort its view.
    Matrix4x4 inv = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
    // The camera looks along its local +z while GL's view space looks along -z, so z is flipped
    // last.
    return Matrix4x4::Scale({1, 1, -1}) * inv;
}

Matrix4x4 Camera::projectionMatrix() const {
    const float a = aspect();
    // orthographicSize is half the visible height: size 5 at aspect 1.6 shows 8 units to each side
    // and 5 up and down.
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                                nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::ViewportToCameraLocal(const Vector3& vp) const {
    const float a = aspect();
    const float nx = vp.x * 2.0f - 1.0f, ny = vp.y * 2.0f - 1.0f;
    if (orthographic) return {nx * orthographicSize * a, ny * orthographicSize, vp.z};
    // Half the view's height at distance 1. With a 90 degree field of view t is 1, so viewport (1,
    // 1) at depth 10 and aspect 2 gives (20, 10, 10).
    const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
    return {nx * t * a * vp.z, ny * t * vp.z, vp.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& vp) const {
    return transform().position() + transform().rotation() * ViewportToCameraLocal(vp);
}

// Undoes ViewportToWorldPoint. A point behind the camera comes back with a negative z, which
// callers need to check, because in perspective its x and y are mirrored.
Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 local = Quaternion::Inverse(transform().rotation()) * (world - transform().position());
    const float a = aspect();
    float nx, ny;
    if (orthographic) {
        nx = local.x / (orthographicSize * a);
        ny = local.y / orthographicSize;
    } else {
        const float t = std::tan(fieldOfView * Mathf::Deg2Rad * 0.5f);
        // Keeps a point in the camera's own plane from dividing by zero; the returned z is still
        // the real one.
        const float z = std::fabs(local.z) > 1e-12f ? local.z : 1e-12f;
        nx = local.x / (z * t * a);
        ny = local.y / (z * t);
    }
    return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& vp) const {
    Rect r = pixelRect();
    return {r.x + vp.x * r.width, r.y + vp.y * r.height, vp.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    Rect r = pixelRect();
    // An empty view rectangle gives 0 instead of a division by zero.
    return {r.width > 0 ? (s.x - r.x) / r.width : 0.0f, r.height > 0 ? (s.y - r.y) / r.height : 0.0f, s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }
Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

// Starts on the near plane, whatever z was passed in. Orthographic rays all run along forward,
// while perspective rays fan out from the camera's position, so the near distance must not be 0 or
// the direction would vanish.
Ray Camera::ViewportPointToRay(const Vector3& vp) const {
    Vector3 origin = ViewportToWorldPoint({vp.x, vp.y, nearClipPlane});
    if (orthographic) return Ray(origin, transform().forward());
    return Ray(origin, origin - transform().position());
}

Ray Camera::ScreenPointToRay(const Vector3& s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::Render() { Graphics::Get().RenderCamera(*this); }

}  // namespace engine
