#pragma once
// The colour-switch bar: one toggle per colour of the switch palette (named by its index, its
// "Background" in that colour) in a horizontally scrolling row; turning one on raises
// OnColorSelected with the colour and its index, which the painting controller answers by
// showing the selected number in that colour. The bar shows and hides with its animator's
// "Show" and "Hide" states; after hiding, baseObject is deactivated.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/resources.h"
#include "engine/math/color.h"
#include "engine/ui/ui_event.h"

namespace engine {
class AnimationClip;
class Animator;
class GameObject;
class RectTransform;
class ToggleGroup;
}  // namespace engine

namespace kiln {

class GameController;

class SwitchColorBarController : public engine::Component {
public:
    static constexpr float kToggleWidth = 90.0f;
    static constexpr float kBarHeight = 172.0f;

    std::shared_ptr<engine::AnimationClip> _aniClip;  // the hide animation
    engine::Ref<engine::Animator> _ani;               // states "Show" and "Hide"
    engine::Ref<engine::GameObject> baseObject;       // deactivated after hiding
    engine::Template switchButtonToggle;              // one switch toggle
    engine::UiEvent<const engine::Color&, int> OnColorSelected;
    engine::Ref<GameController> gameController;
    // Where the toggles go (this object when unset) and their group.
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::ToggleGroup> toggleGroup;

    // Builds the 72 toggles and registers the painting controller's handler (when the bar
    // first wakes: at scene start, or when it is first shown if it starts hidden).
    void Awake() override;
    void OnDestroy() override;

    void Show();
    void Hide();

private:
    engine::UiEvent<const engine::Color&, int>::ListenerId handler_ = 0;
    bool built_ = false;
    int showGeneration_ = 0;
};

}  // namespace kiln
