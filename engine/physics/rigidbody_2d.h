#pragma once
// Marks the 2D colliders on its object and below as one moving body. No forces or velocities
// are simulated: bodies only decide which collider pairs report trigger contacts (see
// physics_2d.h). Move a body through its transform.
#include "engine/core/component.h"

namespace engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
public:
    RigidbodyType2D bodyType = RigidbodyType2D::Kinematic;
    // A body that is not simulated takes its colliders out of every contact.
    bool simulated = true;

    bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }
    void SetIsKinematic(bool k) { bodyType = k ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic; }
};

}  // namespace engine
