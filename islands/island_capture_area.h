#pragma once
// The capture area of the island's capture panel: a press shorter than kLongPressSeconds takes
// a screenshot when the finger lifts; holding it longer records a video until the finger lifts.
#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"

namespace kiln {

class IslandUIController;

class IslandCaptureArea : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    static constexpr float kLongPressSeconds = 0.4f;
    IslandUIController* ui = nullptr;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void Update() override;
    void OnDisable() override;

private:
    bool pressed_ = false;
    bool recording_ = false;
    float pressTime_ = 0;
};

}  // namespace kiln
