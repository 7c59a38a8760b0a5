#pragma once
// The OK button's shake: while playing, the button swings briefly every `interval` seconds to
// draw the eye; paused, it rests.
#include "engine/core/component.h"
#include "engine/tween/tween.h"

namespace kiln {

class ButtonShaker : public engine::Component {
public:
    float interval = 1.6f;
    float angle = 12.0f;      // degrees of the swing
    float duration = 0.5f;

    bool isPaused() const { return paused_; }
    void Pause();
    void Resume();

    void Update() override;
    void OnDisable() override;

private:
    bool paused_ = true;
    float timer_ = 0;
    engine::Tween swing_;
};

}  // namespace kiln
