/*
 * Holds an on/off value and keeps its group and its checkmark in step with it. Clicks and code
 * both end in Set, which asks the group for permission, stores the value, lets the group switch
 * others off, then updates the graphic and runs listeners.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"
#include "engine/ui/toggle_group.h"

namespace engine {

Toggle::~Toggle() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->UnregisterToggle(this);
    group_.reset();
}

void Toggle::Start() { PlayEffect(); }

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_.get() == group) return;
    if (ToggleGroup* old = group_.get()) old->UnregisterToggle(this);
    group_ = group;
    if (group) {
        // Registration comes first, so AnyOtherOn can see this toggle when the others are told to
        // switch off.
        group->RegisterToggle(this);
        if (isOn_) group->NotifyToggleOn(this);
    }
}

void Toggle::Set(bool value, bool notify) {
    if (isOn_ == value) return;
    ToggleGroup* g = group_.get();
    if (!value && g && !g->allowSwitchOff && !g->AnyOtherOn(this)) return;  // the group keeps one on
    // Stored before the group is notified; otherwise the previous toggle would find no other one
    // on and refuse to switch off.
    isOn_ = value;
    if (value && g) g->NotifyToggleOn(this, notify);
    PlayEffect();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::PlayEffect() {
    if (Graphic* g = graphic.get()) g->SetTintAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

}  // namespace engine
