#pragma once
// A scene's switch for all of its gestures: while this component is disabled no recogniser
// sees touches (the camera rig switches it off while it re-frames the model). Destroying it
// switches gestures back on.
#include "engine/core/component.h"

namespace engine {

class GestureHub : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
