#pragma once
// The base of widgets the player presses (buttons, toggles): the interactable flag, the pressed
// state, and the colour tint of the target graphic for each state.
//
// A selectable is interactable when its own flag is set and every enabled canvas group above it
// allows interaction (up to one that ignores its parents). Tints switch at once (no fade); the
// target graphic defaults to the graphic on the widget's own object.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class Graphic;
class RectTransform;

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic the tint applies to (a widget's background); none: no tint.
    Ref<Graphic> targetGraphic;

    RectTransform* rectTransform() const;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // The own flag and the canvas groups above.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_ && pointerInside_; }
    State currentState() const;

    // Applies the tint of the current state to the target graphic (the interface system does it
    // every frame; widgets do it at once when their state changes).
    void RefreshVisual();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool pointerInside_ = false;
};

}  // namespace engine
