/*
 * Turns a touch on a detected surface into the spot where the AR model stands, then keeps the
 * model there. LateUpdate works in two phases split by isModelPlaced: before placement it adds
 * plane visuals and hands a fresh touch to PlaceAt; afterwards it holds back painting taps and
 * moves the pivot with its anchor. PlaceAt ends the first phase by setting the flag, and
 * ResetState returns to it. A frame does nothing while the session is missing or not running.
 */
#include "ar/world_ar_controller.h"

#include "ar/ar_plane_visualizer.h"
#include "ar/ar_session.h"
#include "engine/ar/ar_engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "input/zoom_rig.h"

namespace kiln {

using engine::ar::HitResult;
using engine::ar::TrackableType;

void WorldARController::LateUpdate() {
    ARSession* s = session.get();
    if (!s || !s->running()) return;
    if (isModelPlaced) {
        HoldTapsWhilePlacingFingerIsDown();
        FollowAnchor();
        return;
    }
    // 1.
    AddPlaneVisuals();
    // 2.
    if (!s->IsTracking() || engine::Input::touchCount() == 0) return;
    const engine::Touch& touch = engine::Input::GetTouch(0);
    if (touch.phase != engine::TouchPhase::Began || engine::Input::IsTouchOwnedByUI(touch.fingerId)) return;
    if (PlaceAt(touch.position)) placingTouch_ = touch.serial;
}

void WorldARController::HoldTapsWhilePlacingFingerIsDown() {
    if (!placingTouch_) return;
    for (int i = 0; i < engine::Input::touchCount(); ++i) {
        const engine::Touch& t = engine::Input::GetTouch(i);
        if (t.serial != placingTouch_) continue;
        // Renewed on each frame the finger is still listed, so a lift seen at 5.0 s blocks taps
        // until 5.1 s. It comes before the phase check so that the lifting frame is covered too.
        ZoomRig::BlockTapsUntil(engine::Time::time() + kTapBlockAfterPlacement);
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) placingTouch_ = 0;
        return;
    }
    // The touch left the list without its end being seen here; forgetting it lets the last block
    // run out.
    placingTouch_ = 0;
}

void WorldARController::AddPlaneVisuals() {
    const engine::ar::Frame* f = session->frame();
    if (!f) return;
    newPlanes = f->addedPlanes;
    for (engine::ar::TrackableId id : newPlanes) {
        engine::GameObject* go = planeVisualizerTemplate.Instantiate(&transform());
        if (!go) continue;
        if (auto* v = go->GetComponent<ARPlaneVisualizer>()) {
            v->arEngine = session->arEngine;
            v->planeId = id;
            v->Refresh();
        }
        // Kept even when the object has no visualizer, so that DestroyPlaneVisuals removes it as
        // well.
        planeObjects.push_back(go);
    }
}

bool WorldARController::PlaceAt(engine::Vector2 screenPoint) {
    ARSession* s = session.get();
    if (!s || !s->running() || !s->IsTracking() || isModelPlaced) return false;
    engine::ar::AREngine& ar = *s->arEngine;
    // 3.
    const std::vector<HitResult> hits = ar.HitTest(screenPoint);
    const HitResult* chosen = nullptr;
    const HitResult* point = nullptr;
    for (const HitResult& hit : hits) {
        if (hit.type == TrackableType::Plane) {
            const engine::ar::Plane* plane = ar.GetPlane(hit.trackable);
            if (plane && plane->IsPoseInPolygon(hit.pose)) {
                chosen = &hit;
                break;
            }
        } else if (hit.type == TrackableType::FeaturePoint) {
            // No break here, because a plane further on still wins over any point. Point A, a
            // plane hit outside its polygon, then point B gives B.
            point = &hit;
        }
    }
    if (!chosen) chosen = point;
    if (!chosen) {
        engine::Log::Info("_DrawARLogo can't hit!");
        return false;
    }
    // 4.
    if (addedAnchors.size() > 1) {
        ar.DetachAnchor(addedAnchors.front());
        addedAnchors.pop_front();
    }
    const engine::ar::TrackableId anchor = ar.CreateAnchor(*chosen);
    if (!anchor) return false;
    // The anchor's own pose is preferred; the hit's pose stands in when the engine has none for it
    // yet.
    const engine::ar::Pose pose = ar.AnchorPose(anchor).value_or(chosen->pose);
    addedAnchors.push_back(anchor);
    if (engine::GameObject* pivot = ARPivot.get()) {
        pivot->transform().SetPositionAndRotation(pose.position, pose.rotation);
        pivot->SetActive(true);
    }
    ZoomRig::BlockTapsUntil(engine::Time::time() + kTapBlockAfterPlacement);
    // 5.
    DestroyPlaneVisuals();
    isModelPlaced = true;
    return true;
}

void WorldARController::FollowAnchor() {
    // The engine corrects an anchor as it learns the room better: the pivot stays on it.
    ARSession* s = session.get();
    engine::GameObject* pivot = ARPivot.get();
    if (!pivot || !s->IsTracking()) return;
    // Only the position follows the anchor, so the pivot's rotation is left alone after placement.
    if (auto pose = s->arEngine->AnchorPose(currentAnchor())) pivot->transform().SetPosition(pose->position);
}

void WorldARController::DestroyPlaneVisuals() {
    for (auto& ref : planeObjects)
        if (engine::GameObject* go = ref.get()) engine::Destroy(go);
    planeObjects.clear();
}

void WorldARController::ResetState() {
    isModelPlaced = false;
    placingTouch_ = 0;
    addedAnchors.clear();
    newPlanes.clear();
    DestroyPlaneVisuals();
}

}  // namespace kiln
