#pragma once
// The painting controller's one door to the painting camera rig: framing a freshly loaded
// model, the canned zoom and flip moves, the zoom percent, the automatic spin, the tap-block
// time of the pinch, the orbit drag recogniser and the interface particle camera.
//
// GameController calls only this interface. RigCameraLink forwards to the scene's camera rig
// (GestureManager, ZoomRig, CameraManager of input/). StillCameraLink is what a scene without
// the rig gets (tools that render one frame, tests of the controller alone): it frames the
// model once with the rig's framing numbers and applies zoom changes at once.
#include <memory>
#include <string_view>

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace kiln {

class CameraLink {
public:
    virtual ~CameraLink() = default;

    // Frames the model after loading, after completion and on the reset button.
    virtual void ResetCamera(engine::GameObject& modelRoot, bool is2D) = 0;
    // The first framing of a picture `width` cells wide.
    virtual void FramePicture(engine::GameObject& root, int width) = 0;
    // Zooms to the closest zoom (the fit zoom).
    virtual void SetFitZoom() = 0;
    // The zoom-in button: closest zoom, model turned to face the player.
    virtual void ZoomInToMax() = 0;
    // The flip button: the model turned half round (a picture: reset and fit).
    virtual void FilpModel(bool is2D) = 0;
    // 0 fully zoomed out .. 1 fully zoomed in.
    virtual float GetZoomPercent() const = 0;
    // The ideal zoom sits at the far end.
    virtual bool IsMinZoom() const = 0;
    // Starts or stops the automatic spin of the model.
    virtual void SetYawing(bool enabled, float speed) = 0;
    // A pinch was updated less than 0.25 s ago: taps are ignored.
    virtual bool IsTapBlocked() const = 0;
    // Enables or disables the first drag recogniser of the orbit rig with this message name.
    virtual void EnableDragRecognizer(std::string_view recogName, bool enabled) = 0;
    // Closes the camera that renders particles over the interface.
    virtual void UIParticleCameraClose() = 0;
};

// Forwards to GestureManager::Instance (and ZoomRig, CameraManager); a missing piece is skipped.
class RigCameraLink : public CameraLink {
public:
    void ResetCamera(engine::GameObject& modelRoot, bool is2D) override;
    void FramePicture(engine::GameObject& root, int width) override;
    void SetFitZoom() override;
    void ZoomInToMax() override;
    void FilpModel(bool is2D) override;
    float GetZoomPercent() const override;
    bool IsMinZoom() const override;
    void SetYawing(bool enabled, float speed) override;
    bool IsTapBlocked() const override;
    void EnableDragRecognizer(std::string_view recogName, bool enabled) override;
    void UIParticleCameraClose() override;
};

// Frames a voxel model as the rig does when it resets (orthographic camera looking along +z,
// the model turned to yaw -35 and pitch 22, the zoom limits of the rig's size table, zoomed
// fully out) and a picture (width filling the screen), sets the number fade from the zoom,
// and applies zoom changes at once. It does not spin the model and blocks no taps.
class StillCameraLink : public CameraLink {
public:
    explicit StillCameraLink(engine::Camera* camera) : camera_(camera) {}

    void ResetCamera(engine::GameObject& modelRoot, bool is2D) override;
    void FramePicture(engine::GameObject& root, int width) override;
    void SetFitZoom() override;
    void ZoomInToMax() override;
    void FilpModel(bool is2D) override;
    float GetZoomPercent() const override;
    bool IsMinZoom() const override;
    void SetYawing(bool enabled, float speed) override {}
    bool IsTapBlocked() const override { return false; }
    void EnableDragRecognizer(std::string_view recogName, bool enabled) override;
    void UIParticleCameraClose() override {}

    // Zoom limits of a voxel model whose diagonal truncates to n (the rig's table).
    static void ZoomLimits(int n, float& minZoom, float& maxZoom);
    void SetZoom(float zoom);
    float zoom() const { return zoom_; }

private:
    void Apply();
    engine::Camera* camera_;
    float minZoom_ = 0, maxZoom_ = 60, zoom_ = 0, defaultOrthoSize_ = 70;
};

}  // namespace kiln
