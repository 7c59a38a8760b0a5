/*
 * Multiplies by frame time: 90 degrees per second over 0.1 s turns 9.
 */
#include "input/self_rotate.h"

#include "engine/core/time.h"

namespace kiln {

void SelfRotate::Update() { transform().Rotate(rotateSpeed * engine::Time::deltaTime(), space); }

}  // namespace kiln
