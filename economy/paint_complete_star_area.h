#pragma once
// The three stars of the first-completion dialog (children 0, 1 and 2 of its object).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace kiln {

class PaintCompleteStarArea : public engine::Component {
public:
    engine::Ref<engine::GameObject> firstStar;
    engine::Ref<engine::GameObject> secondStar;
    engine::Ref<engine::GameObject> thirdStar;

    void Awake() override;
    // Shows the first n stars and hides the others (the game passes 3: all three).
    void SetStarNum(int n);
};

}  // namespace kiln
