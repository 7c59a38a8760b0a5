#pragma once
// An AR engine that looks at a generated room (SimulatedRoom) instead of a camera, for tests
// and for trying the AR preview on the desktop.
//
// The phone's pose is set from outside (SetDevicePose, LookFrom). While the session runs and
// tracks, planes are found over the frames as a device finds them: the table top first as a
// small patch that grows, then two floor patches, which later merge into one (the second one is
// swallowed by the first). The camera image is the room drawn from the phone's pose. Tracking
// can be lost and recovered on demand, the next start can be made to fail, and a running
// session can fail (the camera is taken away).
#include <map>
#include <memory>

#include "engine/ar/ar_engine.h"
#include "engine/ar/simulated_room.h"
#include "engine/io/image.h"

namespace engine {
class Texture2D;
}

namespace engine::ar {

class SimulatedAREngine : public AREngine {
public:
    struct Settings {
        // Tracked frames after a start until each step of the plane detection.
        int tableFoundFrame = 12;
        int tableGrowFrames = 10;     // the table patch grows twice, this many frames apart
        int floorFoundFrame = 30;
        int secondFloorFoundFrame = 45;
        int floorMergeFrame = 75;
        // The camera image's longer side in pixels (its shape follows the display).
        int imageLongSide = 384;
        float verticalFieldOfView = 60;
    };
    // Plane ids the room's planes get.
    static constexpr TrackableId kTablePlane = 1, kFloorPlane = 2, kSecondFloorPlane = 3;

    SimulatedAREngine() : SimulatedAREngine(Settings{}) {}
    explicit SimulatedAREngine(Settings settings);
    ~SimulatedAREngine() override;

    // ---- the simulated world ----
    // Standing 1.9 m before the table's middle, the phone 1.4 m high, looking down at the table.
    static Pose DefaultDevicePose();
    // A pose at `position` turned by yaw (degrees about up, positive to the right) and pitch
    // (degrees, positive looks down).
    static Pose LookingFrom(Vector3 position, float yawDegrees, float pitchDegrees);
    void SetDevicePose(const Pose& pose) { device_ = pose; }
    // The phone held where the default pose stands, turned towards a point of the display
    // (0..1 across and up, the middle is the default view): up to 15 degrees to either side and
    // 12 degrees up or down, so the room under the cursor moves less than the cursor. The
    // desktop's mouse aims it this way.
    void AimAt(Vector2 displayFraction);
    const Pose& devicePose() const { return device_; }
    const SimulatedRoom& room() const { return room_; }
    const Settings& settings() const { return settings_; }

    void SetAvailable(bool available) { available_ = available; }
    // The next Start answers this instead of starting.
    void FailNextStart(StartResult result) { failNextStart_ = result; }
    void LoseTracking(TrackingFailureReason reason = TrackingFailureReason::InsufficientFeatures);
    void RecoverTracking();
    // The running session fails (the camera went to another application).
    void FailSession();
    int startCount() const { return starts_; }
    int stopCount() const { return stops_; }
    // Where a world point shows on the display for the phone's current pose (pixels, origin
    // bottom-left); none behind the camera.
    std::optional<Vector2> WorldToScreen(const Vector3& world) const;

    // ---- AREngine ----
    std::string_view name() const override { return "simulated"; }
    Availability CheckAvailability() override { return available_ ? Availability::Supported : Availability::Unsupported; }
    StartResult Start(const SessionConfig& config) override;
    void Stop() override;
    void SetPaused(bool paused) override;
    SessionState state() const override { return state_; }
    void SetDisplayGeometry(int width, int height) override;
    const Frame& Update(float deltaSeconds) override;
    const Frame& frame() const override { return frame_; }
    const Plane* GetPlane(TrackableId id) const override;
    std::vector<const Plane*> Planes() const override;
    std::vector<HitResult> HitTest(Vector2 screenPoint) const override;
    TrackableId CreateAnchor(const HitResult& hit) override;
    std::optional<Pose> AnchorPose(TrackableId anchor) const override;
    TrackingState AnchorTrackingState(TrackableId anchor) const override;
    void DetachAnchor(TrackableId anchor) override;
    size_t anchorCount() const override { return anchors_.size(); }
    std::shared_ptr<Texture> CameraTexture() const override;

private:
    void DetectPlanes();
    void SetPlane(TrackableId id, Vector3 centre, float halfX, float halfZ, bool added);
    void DrawCameraImage();
    Ray ScreenRay(const Pose& camera, Vector2 screenPoint) const;

    Settings settings_;
    SimulatedRoom room_;
    Pose device_;
    bool available_ = true;
    StartResult failNextStart_ = StartResult::Started;
    SessionState state_ = SessionState::Stopped;
    bool trackingLost_ = false;
    TrackingFailureReason lostReason_ = TrackingFailureReason::None;
    int displayWidth_ = 1080, displayHeight_ = 1920;
    int trackedFrames_ = 0;
    int starts_ = 0, stops_ = 0;
    Frame frame_;
    std::map<TrackableId, Plane> planes_;
    struct Anchor {
        Pose pose;
        TrackableId trackable;
    };
    std::map<TrackableId, Anchor> anchors_;
    TrackableId nextAnchor_ = 5000;
    Image image_;
    std::shared_ptr<Texture2D> texture_;
    Pose drawnPose_;
    bool imageDirty_ = true;
};

}  // namespace engine::ar
