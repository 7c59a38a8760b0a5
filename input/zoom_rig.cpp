/*
 * Turns pinches and wheel steps into an ideal zoom amount, which Step follows each update and
 * ApplyZoom shows as lens size, camera position or, in AR mode, model scale. Input changes just
 * the ideal, so smoothing and limits are handled in one place. Zooming also pushes forward a
 * tap-block time shared by all rigs, which the tap handler checks.
 */
#include "input/zoom_rig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/pinch_recognizer.h"
#include "engine/render/camera.h"
#include "input/frame_rate_rule.h"
#include "input/painting_gesture_target.h"

namespace kiln {

using engine::GestureState;
namespace Mathf = engine::Mathf;

namespace {
float tapBlockTime = 0;
}  // namespace

float ZoomRig::TapBlockTime() { return tapBlockTime; }
void ZoomRig::BlockTapsUntil(float time) { tapBlockTime = std::max(tapBlockTime, time); }
bool ZoomRig::IsTapBlocked() { return engine::Time::time() < tapBlockTime; }

void ZoomRig::SetIdealZoomAmount(float zoom) { idealZoomAmount_ = Mathf::Clamp(zoom, minZoomAmount, maxZoomAmount); }

// Neither amount is clamped here. Step brings ZoomAmount inside the new limits on its next run,
// while the ideal keeps its value until it is next set.
void ZoomRig::SetZoomLimits(float min, float max) {
    minZoomAmount = min;
    maxZoomAmount = max;
}

float ZoomRig::ZoomPercent() const {
    const float range = maxZoomAmount - minZoomAmount;
    // Equal limits would divide by zero, so they give 0. With limits 10 and 50, an amount of 20
    // gives 0.25.
    return range != 0 ? (ZoomAmount - minZoomAmount) / range : 0.0f;
}

engine::Camera* ZoomRig::camera() const { return GetComponent<engine::Camera>(); }

void ZoomRig::Step(float dt) {
    ZoomAmount = smoothZooming ? Mathf::Lerp(ZoomAmount, idealZoomAmount_, dt * SmoothSpeed) : idealZoomAmount_;
    // Needed even though the ideal was clamped when set, because the limits may have changed
    // since.
    ZoomAmount = Mathf::Clamp(ZoomAmount, minZoomAmount, maxZoomAmount);
    ApplyZoom();
}

void ZoomRig::ApplyZoom() {
    if (ARMode) {
        if (engine::GameObject* model = target.get())
            model->transform().SetLocalScale(targetOriginScale * ((ZoomAmount - minZoomAmount) * 0.05f + 1.0f));
        return;
    }
    engine::Camera* cam = camera();
    if (!cam) return;
    if (zoomMethod == MoveCamera) {
        transform().SetPosition(DefaultPos + transform().forward() * ZoomAmount);
    } else if (cam->orthographic) {
        // A larger zoom means a smaller view. The floors here and below keep the size and angle
        // positive when the zoom passes the default: 60 - 70 would give -10, so 0.1 is used.
        cam->orthographicSize = std::max(DefaultOrthoSize - ZoomAmount, 0.1f);
    } else {
        cam->fieldOfView = std::max(DefaultFov - ZoomAmount, 5.0f);
    }
}

void ZoomRig::OnPinch(const engine::Gesture& g) {
    GestureTutorial* tutorial = GestureTutorial::Current();
    if (tutorial && !tutorial->EnableZoom()) return;
    if (g.state == GestureState::Started) FrameRateRule::Raise(this, FrameRateRule::kPinch);
    if (g.state == GestureState::Started || g.state == GestureState::Executing) {
        SetIdealZoomAmount(idealZoomAmount_ + zoomSpeed * g.GapDeltaCm());
        // Renewed on every pinch update, so a finger lifting just after the pinch does not count
        // as a tap.
        BlockTapsUntil(engine::Time::time() + kTapBlockSeconds);
    } else if (g.began && (g.state == GestureState::Ended || g.state == GestureState::Failed)) {
        FrameRateRule::Lower(this, FrameRateRule::kPinch);
        PaintingGestureTarget* game = PaintingGestureTarget::Current();
        if (tutorial && game && game->IsModelLoaded() && game->IsInTutorial() &&
            idealZoomAmount_ > kTutorialZoomThreshold)
            tutorial->FinishZoomTutotial();
    }
}

void ZoomRig::ZoomBySteps(float steps) {
    GestureTutorial* tutorial = GestureTutorial::Current();
    if ((tutorial && !tutorial->EnableZoom()) || steps == 0) return;
    const float factor = std::pow(kWheelStepFactor, steps);
    const engine::Camera* cam = camera();
    if (zoomMethod == ChangeLens && cam && !ARMode) {
        // the size (or angle) shown is base - zoom: scale it
        const float base = cam->orthographic ? DefaultOrthoSize : DefaultFov;
        // Scaling the visible size makes steps feel even at any zoom: with base 60, ideal 20 and a
        // factor of 0.9, the size goes from 40 to 36 and the ideal becomes 24.
        SetIdealZoomAmount(base - (base - idealZoomAmount_) * factor);
    } else {
        // no size to scale: a share of the zoom range per step
        SetIdealZoomAmount(idealZoomAmount_ + (maxZoomAmount - minZoomAmount) * (1.0f - factor) * (steps > 0 ? 1.0f : -1.0f));
    }
    BlockTapsUntil(engine::Time::time() + kTapBlockSeconds);
}

void ZoomRig::BindRecognizer() {
    // A recogniser on the rig's own object takes precedence over one elsewhere in the scene.
    auto* pinch = engine::GestureRecognizer::FindOn<engine::PinchRecognizer>(gameObject(), kPinchMessage);
    if (!pinch) pinch = engine::GestureRecognizer::Find<engine::PinchRecognizer>(kPinchMessage);
    if (!pinch) return;
    pinch->onGesture = [this](const engine::Gesture& g) { OnPinch(g); };
    pinch_ = pinch;
}

void ZoomRig::ForgetRunningGestures() { FrameRateRule::Lower(this, FrameRateRule::kPinch); }

void ZoomRig::Awake() {
    // The block time is static and outlives the rig, so it is reset for the new one.
    tapBlockTime = 0;
    DefaultPos = transform().position();
    if (engine::Camera* cam = camera()) {
        DefaultFov = cam->fieldOfView;
        DefaultOrthoSize = cam->orthographicSize;
    }
}

void ZoomRig::Start() { BindRecognizer(); }

// ARMode picks either this or FixedUpdate, so the zoom is not stepped by both.
void ZoomRig::LateUpdate() {
    if (!ARMode) Step(engine::Time::deltaTime());
}

void ZoomRig::FixedUpdate() {
    if (ARMode) Step(engine::Time::deltaTime());
}

void ZoomRig::OnDestroy() {
    // The handler captures this and must not outlive the rig.
    if (auto* p = pinch_.get()) p->onGesture = nullptr;
    ForgetRunningGestures();
}

}  // namespace kiln
