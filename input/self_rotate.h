#pragma once
// Turns its object every frame by rotateSpeed × frame time (degrees per second on each axis),
// in its own space or in world space.
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"

namespace kiln {

class SelfRotate : public engine::Component {
public:
    engine::Vector3 rotateSpeed;
    engine::Transform::Space space = engine::Transform::Space::Self;

    void Update() override;
};

}  // namespace kiln
