#pragma once
// The painting scene's shared pictures, set by the scene: the OK button's two looks, the
// colour-switch button's two looks and the reset-camera button's two zoom looks. Found
// through its static Instance (the first one to wake).
#include <memory>

#include "engine/core/component.h"

namespace engine {
class Sprite;
}

namespace kiln {

class ResMgr : public engine::Component {
public:
    static inline ResMgr* Instance = nullptr;

    std::shared_ptr<engine::Sprite> paintedSprite;             // OK button while painting
    std::shared_ptr<engine::Sprite> allPaintSprite;            // OK button once every colour is done
    std::shared_ptr<engine::Sprite> switchColorActiveSprite;   // switch bar open
    std::shared_ptr<engine::Sprite> switchColorUnactiveSprite; // switch bar closed
    std::shared_ptr<engine::Sprite> zoomInSprite;
    std::shared_ptr<engine::Sprite> zoomOutSprite;

    void Awake() override;
};

}  // namespace kiln
