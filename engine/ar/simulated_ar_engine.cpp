/*
 * Plays an AR session in a generated room, with no camera. Start resets the session, and each
 * Update then copies the device pose into the frame, reveals planes by a fixed timetable, gathers
 * the visible feature points and redraws the camera image when needed. HitTest, CreateAnchor and
 * the plane queries answer from the state that Update left behind. The timetable runs on a count
 * of tracked frames, not on seconds, so the same settings and calls give the same planes. Lost
 * tracking, failed starts and failed sessions can be switched on from outside.
 */
#include "engine/ar/simulated_ar_engine.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"

namespace engine::ar {

namespace {

// A rectangle with bevelled corners (a convex octagon), counter-clockwise seen from above.
std::vector<Vector2> Octagon(float hx, float hz) {
    // The bevel is 30% of the shorter half side: half sizes 1 and 0.5 give corners cut by 0.15.
    const float b = std::min(hx, hz) * 0.3f;
    return {{hx - b, -hz}, {hx, -hz + b}, {hx, hz - b}, {hx - b, hz}, {-hx + b, hz}, {-hx, hz - b}, {-hx, -hz + b}, {-hx + b, -hz}};
}

}  // namespace

SimulatedAREngine::SimulatedAREngine(Settings settings) : settings_(settings), device_(DefaultDevicePose()) {
    frame_.verticalFieldOfView = settings_.verticalFieldOfView;
}

SimulatedAREngine::~SimulatedAREngine() = default;

Pose SimulatedAREngine::LookingFrom(Vector3 position, float yawDegrees, float pitchDegrees) {
    return {position, Quaternion::Euler(pitchDegrees, yawDegrees, 0)};
}

Pose SimulatedAREngine::DefaultDevicePose() {
    const Vector3 table = SimulatedRoom::TableCenter();
    const Vector3 eye{table.x, 1.4f, table.z - 1.9f};
    // The angle from the eye down to the table centre, 1.9 m ahead; a positive pitch looks down.
    const float pitch = std::atan2(eye.y - table.y, table.z - eye.z) * 180.0f / 3.14159265f;
    return LookingFrom(eye, 0, pitch);
}

void SimulatedAREngine::AimAt(Vector2 f) {
    const Pose home = DefaultDevicePose();
    // The middle (0.5, 0.5) is the default view. The right edge turns the camera 15 degrees and
    // the top edge raises it by 12.
    const float x = std::clamp(f.x, 0.0f, 1.0f) - 0.5f, y = std::clamp(f.y, 0.0f, 1.0f) - 0.5f;
    // The default pitch is read back from the forward vector, whose y is minus the sine of the
    // pitch. The clamp keeps rounding errors out of asin's forbidden range.
    const float pitch = std::asin(std::clamp((home.rotation * Vector3{0, 0, 1}).y * -1.0f, -1.0f, 1.0f)) * 180.0f / 3.14159265f;
    device_ = LookingFrom(home.position, x * 30.0f, pitch - y * 24.0f);
}

StartResult SimulatedAREngine::Start(const SessionConfig&) {
    // Only a running session is kept; a paused or failed one is started afresh below.
    if (state_ == SessionState::Running) return StartResult::Started;
    if (!available_) return StartResult::Unsupported;
    if (failNextStart_ != StartResult::Started) {
        const StartResult r = failNextStart_;
        // The arranged failure is used up by one refusal, so the next Start can succeed.
        failNextStart_ = StartResult::Started;
        return r;
    }
    ++starts_;
    state_ = SessionState::Running;
    trackingLost_ = false;
    trackedFrames_ = 0;
    planes_.clear();
    anchors_.clear();
    // The frame number returns to 0, but nextAnchor_ runs on, so an anchor id kept from an earlier
    // session does not match a new anchor.
    frame_ = Frame{};
    frame_.verticalFieldOfView = settings_.verticalFieldOfView;
    frame_.cameraPose = device_;
    // Forces a drawing at the first Update even if the device has not moved.
    imageDirty_ = true;
    return StartResult::Started;
}

void SimulatedAREngine::Stop() {
    if (state_ == SessionState::Stopped) return;
    ++stops_;
    // Paused and failed sessions end here too, and the last camera pose stays in the frame.
    state_ = SessionState::Stopped;
    planes_.clear();
    anchors_.clear();
    frame_.trackingState = TrackingState::Stopped;
    frame_.addedPlanes.clear();
    frame_.updatedPlanes.clear();
    frame_.removedPlanes.clear();
    frame_.points.clear();
}

void SimulatedAREngine::SetPaused(bool paused) {
    // Only running and paused change places; a stopped or failed session is not revived by coming
    // back to the foreground.
    if (paused && state_ == SessionState::Running) state_ = SessionState::Paused;
    else if (!paused && state_ == SessionState::Paused) state_ = SessionState::Running;
}

void SimulatedAREngine::LoseTracking(TrackingFailureReason reason) {
    trackingLost_ = true;
    lostReason_ = reason;
}

void SimulatedAREngine::RecoverTracking() {
    trackingLost_ = false;
    lostReason_ = TrackingFailureReason::None;
}

void SimulatedAREngine::FailSession() {
    if (state_ == SessionState::Running || state_ == SessionState::Paused) state_ = SessionState::Failed;
}

void SimulatedAREngine::SetDisplayGeometry(int width, int height) {
    // Zero sizes are refused because the screen conversions divide by them, and an unchanged size
    // must not cause a redraw.
    if (width <= 0 || height <= 0 || (width == displayWidth_ && height == displayHeight_)) return;
    displayWidth_ = width;
    displayHeight_ = height;
    imageDirty_ = true;
}

const Frame& SimulatedAREngine::Update(float) {
    // Cleared before the state is looked at, so a plane change is reported in one frame only, even
    // if the session then pauses.
    frame_.addedPlanes.clear();
    frame_.updatedPlanes.clear();
    frame_.removedPlanes.clear();
    if (state_ != SessionState::Running) {
        // A paused session keeps its last tracking state in the frame; HitTest and CreateAnchor
        // still refuse, as they also check the session state.
        if (state_ != SessionState::Paused) frame_.trackingState = TrackingState::Stopped;
        return frame_;
    }
    ++frame_.number;
    if (trackingLost_) {
        // The pose stays where it was last known; nothing new is found.
        frame_.trackingState = TrackingState::Paused;
        frame_.failureReason = lostReason_;
        frame_.points.clear();
        for (auto& [id, p] : planes_) p.trackingState = TrackingState::Paused;
    } else {
        frame_.trackingState = TrackingState::Tracking;
        frame_.failureReason = TrackingFailureReason::None;
        frame_.cameraPose = device_;
        for (auto& [id, p] : planes_) p.trackingState = TrackingState::Tracking;
        // Frames without tracking are not counted, so a loss delays the plane timetable instead of
        // skipping stages.
        ++trackedFrames_;
        DetectPlanes();
        // The point cloud: the room's points in front of the camera once it has texture to go by.
        frame_.points.clear();
        // Points appear at half the table's frame number, rounded down: 31 gives 15.
        if (trackedFrames_ >= settings_.tableFoundFrame / 2)
            for (const FeaturePoint& p : room_.featurePoints())
                if (auto s = WorldToScreen(p.position);
                    s && s->x >= 0 && s->y >= 0 && s->x <= float(displayWidth_) && s->y <= float(displayHeight_))
                    frame_.points.push_back(p);
    }
    DrawCameraImage();
    return frame_;
}

void SimulatedAREngine::SetPlane(TrackableId id, Vector3 centre, float halfX, float halfZ, bool added) {
    // Creates the plane on first use and otherwise changes it in place under the same id.
    Plane& p = planes_[id];
    p.id = id;
    p.centerPose = {centre, Quaternion::identity()};
    p.extents = {halfX * 2, halfZ * 2};
    p.polygon = Octagon(halfX, halfZ);
    p.trackingState = TrackingState::Tracking;
    (added ? frame_.addedPlanes : frame_.updatedPlanes).push_back(id);
}

void SimulatedAREngine::DetectPlanes() {
    const Settings& s = settings_;
    const int f = trackedFrames_;
    const Vector3 table = SimulatedRoom::TableCenter();
    const float hx = SimulatedRoom::kTableHalfX, hz = SimulatedRoom::kTableHalfZ;
    // The counter rises by one per tracked frame, so equality fires each stage once. With
    // tableFoundFrame 10 and tableGrowFrames 5, the table is found at 10 and grows at 15 and 20.
    if (f == s.tableFoundFrame) SetPlane(kTablePlane, table, hx * 0.45f, hz * 0.45f, true);
    if (f == s.tableFoundFrame + s.tableGrowFrames) SetPlane(kTablePlane, table, hx * 0.75f, hz * 0.75f, false);
    if (f == s.tableFoundFrame + 2 * s.tableGrowFrames) SetPlane(kTablePlane, table, hx * 0.97f, hz * 0.97f, false);
    // The floor to the left and to the right of the table, then the two as one.
    if (f == s.floorFoundFrame) SetPlane(kFloorPlane, {-1.3f, 0, 1.4f}, 0.6f, 0.7f, true);
    if (f == s.secondFloorFoundFrame) SetPlane(kSecondFloorPlane, {1.3f, 0, 1.5f}, 0.6f, 0.7f, true);
    // Without the second floor there is nothing to merge, and the lookup below would create an
    // empty plane.
    if (f == s.floorMergeFrame && planes_.count(kSecondFloorPlane)) {
        // The swallowed plane stays in the map: GetPlane still finds it, while Planes and HitTest
        // pass over it.
        planes_[kSecondFloorPlane].subsumedBy = kFloorPlane;
        frame_.removedPlanes.push_back(kSecondFloorPlane);
        // The merged floor spans x from -1.9 to 1.9 and z from 0.7 to 2.2, which just covers both
        // patches.
        SetPlane(kFloorPlane, {0, 0, 1.45f}, 1.9f, 0.75f, false);
    }
}

const Plane* SimulatedAREngine::GetPlane(TrackableId id) const {
    auto it = planes_.find(id);
    return it == planes_.end() ? nullptr : &it->second;
}

std::vector<const Plane*> SimulatedAREngine::Planes() const {
    std::vector<const Plane*> out;
    // While tracking is lost Update marks the planes as paused, so this list is then empty.
    for (const auto& [id, p] : planes_)
        if (!p.subsumedBy && p.trackingState == TrackingState::Tracking) out.push_back(&p);
    return out;
}

Ray SimulatedAREngine::ScreenRay(const Pose& camera, Vector2 screenPoint) const {
    const float tanHalf = std::tan(frame_.verticalFieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float aspect = float(displayWidth_) / float(displayHeight_);
    // Pixels become -1 to 1 across the screen: x = 750 on a width of 1000 gives 0.5. The field of
    // view is vertical, so only x is scaled by the aspect.
    const float nx = 2.0f * screenPoint.x / float(displayWidth_) - 1.0f;
    const float ny = 2.0f * screenPoint.y / float(displayHeight_) - 1.0f;
    return Ray(camera.position, camera.rotation * Vector3{nx * tanHalf * aspect, ny * tanHalf, 1.0f});
}

std::optional<Vector2> SimulatedAREngine::WorldToScreen(const Vector3& world) const {
    const Vector3 local = Quaternion::Inverse(device_.rotation) * (world - device_.position);
    // A point behind the camera or within 1 cm of its plane has no usable screen position, and the
    // division by depth below needs it above zero.
    if (local.z <= 0.01f) return std::nullopt;
    const float tanHalf = std::tan(frame_.verticalFieldOfView * 0.5f * 3.14159265f / 180.0f);
    const float aspect = float(displayWidth_) / float(displayHeight_);
    const float nx = local.x / (local.z * tanHalf * aspect), ny = local.y / (local.z * tanHalf);
    return Vector2{(nx + 1) * 0.5f * float(displayWidth_), (ny + 1) * 0.5f * float(displayHeight_)};
}

std::vector<HitResult> SimulatedAREngine::HitTest(Vector2 screenPoint) const {
    std::vector<HitResult> hits;
    if (state_ != SessionState::Running || frame_.trackingState != TrackingState::Tracking) return hits;
    // Uses the pose of the reported frame, not device_, so hits agree with that frame even if the
    // device has been moved since.
    const Ray ray = ScreenRay(frame_.cameraPose, screenPoint);
    for (const auto& [id, p] : planes_) {
        // A ray almost level with the ground would divide by nearly zero.
        if (p.subsumedBy || std::fabs(ray.direction.y) < 1e-5f) continue;
        // The planes are horizontal, so heights are enough: from 1.4 m up with direction.y = -0.5,
        // the floor is reached at t = 2.8.
        const float t = (p.centerPose.position.y - ray.origin.y) / ray.direction.y;
        if (t <= frame_.nearClip) continue;
        const Pose pose{ray.GetPoint(t), p.centerPose.rotation};
        if (p.IsPoseInExtents(pose)) hits.push_back({TrackableType::Plane, id, pose, t});
    }
    for (const FeaturePoint& fp : frame_.points) {
        const Vector3 to = fp.position - ray.origin;
        const float t = Vector3::Dot(to, ray.direction);
        if (t <= frame_.nearClip) continue;
        const float off = (to - ray.direction * t).magnitude();
        // The tolerance is 1 cm close up and grows with distance, to 2.4 cm at 2 m. The hit
        // carries the point's own position, not the nearest one on the ray.
        if (off <= std::max(0.01f, 0.012f * t)) hits.push_back({TrackableType::FeaturePoint, fp.id, {fp.position, Quaternion::identity()}, t});
    }
    // Stable sorting keeps planes ahead of feature points at equal distance, as they were added
    // first.
    std::stable_sort(hits.begin(), hits.end(), [](const HitResult& a, const HitResult& b) { return a.distance < b.distance; });
    return hits;
}

TrackableId SimulatedAREngine::CreateAnchor(const HitResult& hit) {
    if (state_ != SessionState::Running || frame_.trackingState != TrackingState::Tracking) return 0;
    const TrackableId id = nextAnchor_++;
    // The pose is stored as it was at the hit; later growth or merging of the plane does not move
    // the anchor.
    anchors_[id] = {hit.pose, hit.trackable};
    return id;
}

std::optional<Pose> SimulatedAREngine::AnchorPose(TrackableId anchor) const {
    auto it = anchors_.find(anchor);
    if (it == anchors_.end()) return std::nullopt;
    return it->second.pose;
}

TrackingState SimulatedAREngine::AnchorTrackingState(TrackableId anchor) const {
    // Existing anchors share the frame's tracking state; an unknown id or a stopped session
    // answers Stopped.
    if (!anchors_.count(anchor) || state_ == SessionState::Stopped) return TrackingState::Stopped;
    return frame_.trackingState;
}

void SimulatedAREngine::DetachAnchor(TrackableId anchor) { anchors_.erase(anchor); }

void SimulatedAREngine::DrawCameraImage() {
    // The camera keeps filming while tracking is lost: the image follows the phone.
    if (!imageDirty_ && device_ == drawnPose_) return;
    const float longSide = float(std::max(16, settings_.imageLongSide));
    // The image keeps the display's proportions: 1080 x 1920 with a long side of 640 is drawn at
    // 360 x 640.
    const float scale = longSide / float(std::max(displayWidth_, displayHeight_));
    const int w = std::max(1, int(std::lround(float(displayWidth_) * scale)));
    const int h = std::max(1, int(std::lround(float(displayHeight_) * scale)));
    room_.Draw(device_, frame_.verticalFieldOfView, w, h, image_);
    // The texture object is reused, so a caller holding it from CameraTexture sees later images
    // too.
    if (!texture_) texture_ = std::make_shared<Texture2D>(image_);
    else texture_->SetImage(image_);
    drawnPose_ = device_;
    imageDirty_ = false;
}

std::shared_ptr<Texture> SimulatedAREngine::CameraTexture() const {
    // A paused session still returns its last image; before the first drawing the result is null.
    if (state_ == SessionState::Stopped || state_ == SessionState::Failed) return nullptr;
    return texture_;
}

}  // namespace engine::ar
