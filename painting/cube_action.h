#pragma once
// The drop of a freshly painted picture cell: when it starts, the cube moves from where it was
// placed to local z -0.5 over 0.4 s (ease out sine) and pops: tweenType 0 (a tap) punches the
// scale by 0.3 over 0.4 s with one swing, any other type (tools) squashes the scale to
// (0.7, 0.5, 0.7) over 0.2 s and back to 1 over 0.2 s (ease out sine). Then the component
// removes itself; the tweens run on the cube's transform.
#include "engine/core/component.h"

namespace kiln {

class CubeAction : public engine::Component {
public:
    static constexpr float kRestZ = -0.5f;
    static constexpr float kDropDuration = 0.4f;

    int tweenType = 0;

    void Start() override;
};

}  // namespace kiln
