/*
 * Runs the AR engine's session in step with the game's frames and copies the tracked phone pose
 * and lens to the AR camera. StartSession and StopSession bracket a session, and running_ records
 * whether one is active; frame(), Update and the pause handler all depend on it.
 */
#include "ar/ar_session.h"

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"

namespace kiln {

using engine::ar::SessionState;
using engine::ar::StartResult;

engine::ar::StartResult ARSession::StartSession() {
    if (!arEngine) return StartResult::Unsupported;
    if (running_) return StartResult::Started;
    // The engine gets the screen size before it starts and again on each update, so a resized or
    // rotated screen is picked up.
    arEngine->SetDisplayGeometry(engine::Screen::width(), engine::Screen::height());
    const StartResult r = arEngine->Start({});
    running_ = r == StartResult::Started;
    if (!running_) engine::Log::Warning("AR session did not start: " + engine::ar::ToString(r));
    return r;
}

void ARSession::StopSession() {
    if (!running_) return;
    // Cleared before the engine stops, so a repeated call returns early.
    running_ = false;
    if (arEngine) arEngine->Stop();
}

const engine::ar::Frame* ARSession::frame() const { return running_ && arEngine ? &arEngine->frame() : nullptr; }

bool ARSession::IsTracking() const {
    const engine::ar::Frame* f = frame();
    return f && f->trackingState == engine::ar::TrackingState::Tracking;
}

void ARSession::Update() {
    if (!running_ || !arEngine) return;
    if (arEngine->state() == SessionState::Failed) {
        engine::Log::Warning("AR session failed");
        // Stopped before the callback runs, so the listener finds the session already ended and
        // may call StopSession again without effect.
        StopSession();
        if (onSessionFailed) onSessionFailed();
        return;
    }
    arEngine->SetDisplayGeometry(engine::Screen::width(), engine::Screen::height());
    FollowCamera(arEngine->Update(engine::Time::deltaTime()));
}

void ARSession::FollowCamera(const engine::ar::Frame& f) {
    engine::Camera* cam = arCamera.get();
    // A stopped frame leaves the camera at its last pose and lens.
    if (!cam || f.trackingState == engine::ar::TrackingState::Stopped) return;
    cam->transform().SetPositionAndRotation(f.cameraPose.position, f.cameraPose.rotation);
    cam->fieldOfView = f.verticalFieldOfView;
    cam->nearClipPlane = f.nearClip;
    cam->farClipPlane = f.farClip;
}

void ARSession::OnApplicationPause(bool paused) {
    if (running_ && arEngine) arEngine->SetPaused(paused);
}

void ARSession::OnDestroy() { StopSession(); }

}  // namespace kiln
