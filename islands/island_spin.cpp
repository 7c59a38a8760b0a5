/*
 * Turns an island about its own vertical axis, for one lap or until stopped. The start and stop
 * methods only set speeds and flags, and Update does the turning frame by frame; with both flags
 * set, the two turns add up. The way back to no rotation is a tween instead, and it leaves those
 * flags as they are.
 */
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/tween/tween.h"
#include "islands/island.h"
#include "islands/island_camera_rig.h"

namespace kiln {

void Island::Update() {
    const float dt = engine::Time::deltaTime();
    if (rotateState) {
        const float step = rotateSpeed * dt;
        transform().Rotate(engine::Vector3::up(), step, engine::Transform::Space::Self);
        // Counted without its sign so that a negative speed also ends its lap: at -90 degrees a
        // second the counter reaches 360 after four seconds.
        angleCounter += std::fabs(step);
        if (angleCounter >= 360) {
            rotateState = false;
            angleCounter = 0;
        }
    }
    if (rotateEndlessState)
        transform().Rotate(engine::Vector3::up(), rotateEndlessSpeed * dt, engine::Transform::Space::Self);
}

void Island::RotateOneLap(float speed) {
    angleCounter = 0;
    rotateSpeed = speed;
    rotateState = true;
}

void Island::RotateEndlessStart(float speed) {
    rotateEndlessSpeed = speed;
    rotateEndlessState = true;
}

void Island::RotateEndlessStop() { rotateEndlessState = false; }

bool Island::CheckRotateState() const {
    return std::fabs(RealtimeRotate::SignedAngle(transform().localEulerAngles().y)) > 0.1f;
}

void Island::SelfRotateToIdentity(float duration) {
    if (auto* turntable = GetComponent<RealtimeRotate>()) {
        turntable->angularVelocity = {};
        turntable->angularChangeVelocity = {};
    }
    engine::Tween::LocalRotateQuaternion(transform(), engine::Quaternion::identity(), duration)
        .SetEase(engine::Ease::OutSine)
        .SetTarget(this);
}

}  // namespace kiln
