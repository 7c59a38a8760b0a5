#pragma once
// The painting scene's shared pictures, set by the scene: the OK button's two looks, the
// colour-switch button's two looks, the reset-camera button's two zoom looks, the AR button's
// two looks, the watermark and the logo of the end card. Found on first use (the first
// ResMgr to wake, else the scene's object named "ResMgr") and then cached.
#include <memory>

#include "engine/core/component.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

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
    std::shared_ptr<engine::Sprite> ar_icon;
    std::shared_ptr<engine::Sprite> ar_back_icon;
    std::shared_ptr<engine::Texture2D> waterMarkTexture;
    std::shared_ptr<engine::Sprite> androidLogoSprite;

    // The scene's resource manager, or null.
    static ResMgr* Get();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace kiln
