#pragma once
// Hides its object lifeTime seconds after each activation.
#include "engine/core/component.h"

namespace kiln {

class AutoDeactive : public engine::Component {
public:
    float lifeTime = 1.0f;
    float timer = 0.0f;
    bool timerEnable = false;

    void OnEnable() override;
    void Update() override;
};

}  // namespace kiln
