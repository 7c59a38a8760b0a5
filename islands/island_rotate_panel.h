#pragma once
// An on-screen rotate bar of the island scene: a drag along a horizontal bar turns the island,
// along a vertical one tilts the camera, one axis at a time, through the gesture controller.
#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"

namespace kiln {

class FingerGestureController;

class IslandRotatePanel : public engine::Component,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
public:
    int rotateType = 0;  // 0 horizontal: turns the island; otherwise vertical: tilts the camera
    FingerGestureController* fingers = nullptr;

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

private:
    FingerGestureController* Fingers() const;
    void Send(int phase, const engine::PointerEventData& e);
};

}  // namespace kiln
