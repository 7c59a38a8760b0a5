/*
 * Turns drags on a bar into pan gestures for the finger controller, one handler per phase, all
 * through one sender that drops movement across the bar.
 */
#include "islands/island_rotate_panel.h"

#include "engine/input/gesture.h"
#include "islands/finger_gesture_controller.h"

namespace kiln {

FingerGestureController* IslandRotatePanel::Fingers() const { return fingers ? fingers : FingerGestureController::Instance; }

void IslandRotatePanel::Send(int phase, const engine::PointerEventData& e) {
    FingerGestureController* f = Fingers();
    if (!f) return;
    // A drag of (12, 5) becomes (12, 0) with type 0 and (0, 5) with any other type.
    const engine::Vector2 d = rotateType == 0 ? engine::Vector2{e.delta.x, 0} : engine::Vector2{0, e.delta.y};
    f->UIBarPanGestureCallback(engine::GesturePhase(phase), d.x, d.y);
}

void IslandRotatePanel::OnBeginDrag(engine::PointerEventData& e) { Send(int(engine::GesturePhase::Began), e); }
void IslandRotatePanel::OnDrag(engine::PointerEventData& e) { Send(int(engine::GesturePhase::Executing), e); }
void IslandRotatePanel::OnEndDrag(engine::PointerEventData& e) { Send(int(engine::GesturePhase::Ended), e); }

}  // namespace kiln
