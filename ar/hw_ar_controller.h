#pragma once
// The painting scene's switch between the normal view and the AR preview (one per scene,
// HWARController::instance).
//
// The AR button shows when the host reports the channel that offers the preview and the
// device's AR engine can run (and the open model is a voxel model). Pressing it starts the AR
// session: the camera image of the room becomes the background, the model is put on the AR
// pivot at a table-top size (0.3 units tall) and stays hidden until a tap on a found surface
// places it (WorldARController); orbit and pinch then turn and scale it and taps still paint.
// Pressing it again stops the session and puts the model back exactly as it was.
//
// Faults: a session that does not start changes nothing (a toast says so); a session that
// fails while it runs ends the preview the same way the button does; lost tracking keeps the
// model where it stands and shows a message until tracking is back; leaving the scene stops
// the session.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {
class Camera;
class GameObject;
class Text;
class UiImage;
namespace ar {
class AREngine;
}
}  // namespace engine

namespace kiln {

class ARSession;
class OrbitRig;
class WorldARController;
class ZoomRig;

class HWARController : public engine::Component {
public:
    static inline HWARController* instance = nullptr;

    // The model's height in the preview (units are metres in the AR engine's world).
    static constexpr float kTableTopHeight = 0.3f;
    // The AR camera's zoom range: the pivot's scale runs from 1 to 1 + 0.05 x this.
    static constexpr float kMaxARZoom = 40;

    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::Camera> arCamera;
    engine::Ref<OrbitRig> mainOrbit, arOrbit;
    engine::Ref<ZoomRig> mainZoom, arZoom;
    engine::Ref<engine::GameObject> ARDevice;
    engine::Ref<ARSession> session;
    engine::Ref<WorldARController> worldController;
    std::shared_ptr<engine::ar::AREngine> arEngine;

    // The AR button, its icon, and the message line shown while the preview waits.
    engine::Ref<engine::GameObject> arButton;
    engine::Ref<engine::UiImage> arButtonIcon;
    engine::Ref<engine::GameObject> messagePanel;
    engine::Ref<engine::Text> messageText;

    bool isARMode = false;
    engine::Vector3 lastScale{1, 1, 1};
    engine::Vector3 lastPosition;
    engine::Quaternion lastRotation;

    // What the message line says.
    enum class Prompt { None, FindSurface, TapSurface, TrackingLost };
    Prompt prompt() const { return prompt_; }

    void SetARBtnStatus();
    void SwitchARMode();
    // The running session failed (the camera was taken away): the preview ends.
    void SessionFailed();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool StartARMode();
    void StopARMode();
    void UseRig(bool ar);
    void SetWidgetsForAR(bool ar);
    void ShowPrompt(Prompt p);

    Prompt prompt_ = Prompt::None;
    // Which of the hidden buttons were showing when the preview started.
    bool resetShown_ = true, hintShown_ = true, shareHomeShown_ = true;
};

}  // namespace kiln
