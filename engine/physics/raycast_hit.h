#pragma once
// What a ray cast found.
#include "engine/math/math.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

struct RaycastHit {
    Vector3 point;         // world space
    Vector3 normal;        // world space, unit length, facing the ray
    float distance = 0;    // from the ray's origin to the point
    Collider* collider = nullptr;

    Transform* transform() const;
    GameObject* gameObject() const;
};

}  // namespace engine
