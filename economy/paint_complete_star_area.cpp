/*
 * Switches three star objects on or off by index. Awake fills the slots left unassigned from the
 * children of the same index, so it has to run before SetStarNum.
 */
#include "economy/paint_complete_star_area.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace kiln {

void PaintCompleteStarArea::Awake() {
    engine::Transform& t = transform();
    engine::Ref<engine::GameObject>* slots[3] = {&firstStar, &secondStar, &thirdStar};
    for (int i = 0; i < 3; ++i)
        if (!*slots[i] && t.childCount() > i) *slots[i] = &t.GetChild(i)->gameObject();
}

// With n = 2 stars 0 and 1 show and star 2 hides; 0 or less hides all three.
void PaintCompleteStarArea::SetStarNum(int n) {
    engine::GameObject* stars[3] = {firstStar.get(), secondStar.get(), thirdStar.get()};
    for (int i = 0; i < 3; ++i)
        if (stars[i]) stars[i]->SetActive(i < n);
}

}  // namespace kiln
