#pragma once
// Destroys its object durationTime seconds after it starts.
#include "engine/core/component.h"

namespace kiln {

class AutoDestroy : public engine::Component {
public:
    float durationTime = 3.0f;

    void Start() override;
};

}  // namespace kiln
