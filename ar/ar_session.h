#pragma once
// The AR session component on the AR session object: starts and stops the device AR engine's
// session, advances it one frame per game frame, and keeps the AR camera where the engine says
// the phone is (pose and lens). A session that fails while it runs is reported through
// onSessionFailed; one that is destroyed is stopped.
#include <functional>
#include <memory>

#include "engine/ar/ar_engine.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}

namespace kiln {

class ARSession : public engine::Component {
public:
    std::shared_ptr<engine::ar::AREngine> arEngine;
    engine::Ref<engine::Camera> arCamera;
    std::function<void()> onSessionFailed;

    engine::ar::StartResult StartSession();
    void StopSession();
    bool running() const { return running_; }
    // The latest frame, or null outside a session.
    const engine::ar::Frame* frame() const;
    bool IsTracking() const;

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void FollowCamera(const engine::ar::Frame& f);
    bool running_ = false;
};

}  // namespace kiln
