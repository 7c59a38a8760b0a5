/*
 * Sends an icon along a one-point linear path tween whose start hook plays the animation and whose
 * complete hook reports the target type. The destination is read once, when Fly is called, so a
 * target that moves afterwards is not followed.
 */
#include "economy/fly_to_target_2d.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/animator.h"

namespace kiln {

// A type outside 0 to 2, or a target that is unset or gone, gives the world origin.
engine::Vector3 FlyToTarget2D::TargetPoint() const {
    if (flyTargetType >= 0 && flyTargetType < int(targets.size()))
        if (engine::GameObject* target = targets[size_t(flyTargetType)].get()) return target->transform().position();
    return {};
}

void FlyToTarget2D::Fly() {
    engine::Ref<FlyToTarget2D> self(this);
    engine::Tween::MovePath(transform(), {TargetPoint()}, flyTime, engine::PathType::Linear)
        .OnStart([self] {
            if (FlyToTarget2D* f = self.get()) f->StartFly();
        })
        .OnComplete([self] {
            if (FlyToTarget2D* f = self.get()) f->FlyComplete();
        });
}

void FlyToTarget2D::StartFly() {
    if (engine::Animator* a = _ani.get()) a->Play("FlyAnimation");
}

void FlyToTarget2D::FlyComplete() {
    if (isCallBack && onflyComplete) onflyComplete(flyTargetType);
}

}  // namespace kiln
