/*
 * Implements the AR interface with constant answers, so code written against AREngine can run
 * unchanged where there is no AR. No call changes any state, which means calls may come in any
 * order and as often as wanted.
 */
#pragma once
// The AR engine of a device that has none (the desktop default): CheckAvailability answers
// Unsupported, Start refuses, and every other call finds nothing.
#include "engine/ar/ar_engine.h"

namespace engine::ar {

// Start never opens a session, so state stays Stopped and Stop and SetPaused have nothing to do.
class UnsupportedAREngine : public AREngine {
public:
    std::string_view name() const override { return "unsupported"; }
    Availability CheckAvailability() override { return Availability::Unsupported; }
    StartResult Start(const SessionConfig&) override { return StartResult::Unsupported; }
    void Stop() override {}
    void SetPaused(bool) override {}
    SessionState state() const override { return SessionState::Stopped; }
    void SetDisplayGeometry(int, int) override {}
    const Frame& Update(float) override { return frame_; }
    const Frame& frame() const override { return frame_; }
    const Plane* GetPlane(TrackableId) const override { return nullptr; }
    std::vector<const Plane*> Planes() const override { return {}; }
    std::vector<HitResult> HitTest(Vector2) const override { return {}; }
    TrackableId CreateAnchor(const HitResult&) override { return 0; }
    std::optional<Pose> AnchorPose(TrackableId) const override { return std::nullopt; }
    TrackingState AnchorTrackingState(TrackableId) const override { return TrackingState::Stopped; }
    void DetachAnchor(TrackableId) override {}
    size_t anchorCount() const override { return 0; }
    std::shared_ptr<Texture> CameraTexture() const override { return nullptr; }

private:
    // Stays as default-constructed. Update and frame both return a reference to it, valid as long
    // as the engine lives.
    Frame frame_;
};

}  // namespace engine::ar
