#pragma once
// The look of one tool button (bomb, bucket, hint): its background, icon, count badge, price
// and empty-stock tag. Selected, the background is full size in the selected colour and the
// icon a little larger; not interactable, every graphic is greyed.
//
// The count badge, price and empty-stock tag are kept for the button's shape: the tools are
// unlimited and the scene keeps those parts hidden.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

namespace engine {
class Graphic;
class Text;
class UiImage;
}  // namespace engine

namespace kiln {

class PropButton : public engine::Component {
public:
    static constexpr engine::Color kSelectedBGColor{0.3372549f, 0.972549f, 0.98039216f, 1};
    static constexpr engine::Color kInteractableColor{1, 1, 1, 1};
    static constexpr engine::Color kNonInteractableColor{0.627451f, 0.627451f, 0.627451f, 1};
    static constexpr float kUnselectedBGScale = 0.9f;
    static constexpr float kUnselectedIconScale = 1.0f;

    engine::Ref<engine::UiImage> buttonBG;
    engine::Ref<engine::UiImage> propIcon;
    engine::Ref<engine::UiImage> propNumBG;
    engine::Ref<engine::Text> propNumText;
    engine::Ref<engine::UiImage> costBG;
    engine::Ref<engine::UiImage> costSmallCoinLogo;
    engine::Ref<engine::UiImage> zeroInventoryTag;

    float buttonBGSelectedScale = 1.0f;
    float propIconSelectedScale = 1.1f;

    void SetPropSelectedState(bool state);
    void SetPropInteractableState(bool state);

    bool selected() const { return selected_; }
    bool interactable() const { return interactable_; }

private:
    bool selected_ = false;
    bool interactable_ = true;
};

}  // namespace kiln
