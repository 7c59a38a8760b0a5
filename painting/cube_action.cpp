/*
 * Launches a cube's move and scale tweens side by side, then discards the component that started
 * them.
 */
#include "painting/cube_action.h"

#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace kiln {

void CubeAction::Start() {
    engine::Transform& t = transform();
    engine::Tween::LocalMoveZ(t, kRestZ, kDropDuration).SetEase(engine::Ease::OutSine);
    if (tweenType == 0) {
        engine::Tween::PunchScale(t, {0.3f, 0.3f, 0.3f}, 0.4f, 1, 1.0f);
    } else {
        // The two steps run in turn, 0.2 + 0.2 = 0.4 s, so the squash ends together with the drop.
        engine::Tween::NewSequence()
            .Append(engine::Tween::Scale(t, engine::Vector3(0.7f, 0.5f, 0.7f), 0.2f).SetEase(engine::Ease::OutSine))
            .Append(engine::Tween::Scale(t, 1.0f, 0.2f).SetEase(engine::Ease::OutSine))
            .SetTarget(&gameObject());
    }
    engine::Destroy(this);
}

}  // namespace kiln
