/*
 * Turns pointer events and the interactable flag into a visual state and tints the target graphic
 * to match. The handlers only set the pressed and inside flags and then call RefreshVisual, which
 * works out the state afresh through currentState. No state is stored, so a change in a canvas
 * group above shows at the next refresh.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

RectTransform* Selectable::rectTransform() const { return RectTransform::Of(gameObject()); }

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    UiSystem::Get().Register(this);
    RefreshVisual();
}

void Selectable::OnDisable() {
    // Both flags are cleared so that a widget disabled in mid-press does not come back pressed or
    // highlighted.
    pressed_ = false;
    pointerInside_ = false;
    if (auto* ui = Runtime::Current().FindSystem<UiSystem>()) ui->Unregister(this);
    RefreshVisual();
}

void Selectable::SetInteractable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    // Drops a held press, so enabling again under the pointer gives Highlighted, not Pressed.
    if (!value) pressed_ = false;
    RefreshVisual();
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::EffectAt(gameObject()).interactable; }

Selectable::State Selectable::currentState() const {
    if (!IsInteractable()) return State::Disabled;
    // A press dragged off the widget shows Normal, and shows Pressed again if the pointer returns
    // before release.
    if (pressed_ && pointerInside_) return State::Pressed;
    if (pointerInside_) return State::Highlighted;
    return State::Normal;
}

void Selectable::RefreshVisual() {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    Color c = colors.normalColor;
    switch (currentState()) {
        case State::Normal: c = colors.normalColor; break;
        case State::Highlighted: c = colors.highlightedColor; break;
        case State::Pressed: c = colors.pressedColor; break;
        case State::Disabled: c = colors.disabledColor; break;
    }
    c = c * colors.colorMultiplier;
    // Keep any fade a toggle applies to its own checkmark: the tint owns the whole colour only
    // on the target graphic.
    g->SetTintColor(c);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    pressed_ = true;
    // Pressed needs both flags, so a press shows even when no enter event came first.
    pointerInside_ = true;
    RefreshVisual();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    pressed_ = false;
    RefreshVisual();
}

void Selectable::OnPointerEnter(PointerEventData& e) {
    pointerInside_ = true;
    RefreshVisual();
}

void Selectable::OnPointerExit(PointerEventData& e) {
    pointerInside_ = false;
    RefreshVisual();
}

}  // namespace engine
