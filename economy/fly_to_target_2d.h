#pragma once
// An icon that flies in a straight line to a control of the painting screen (0 the hint
// button, 1 the bomb button, 2 the coin counter) on a path tween, playing its "FlyAnimation"
// state on the way, and reports the target type when it arrives.
#include <array>
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace kiln {

class FlyToTarget2D : public engine::Component {
public:
    std::function<void(int targetType)> onflyComplete;
    float flyTime = 1.2f;
    bool isCallBack = true;
    engine::Ref<engine::Animator> _ani;
    int flyTargetType = 0;  // 0 hint button, 1 bomb button, 2 coin counter
    // The objects of the three target types (set by the opener).
    std::array<engine::Ref<engine::GameObject>, 3> targets;

    // Where the icon flies: the target's world position, else the origin.
    engine::Vector3 TargetPoint() const;
    void Fly();
    void StartFly();
    void FlyComplete();
};

}  // namespace kiln
