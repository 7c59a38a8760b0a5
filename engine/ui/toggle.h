#pragma once
// An on/off widget. A click flips it (while interactable); code sets it with SetIsOn. Every
// change of the value runs onValueChanged with the new value, listeners in the order they were
// added; SetIsOnWithoutNotify changes it silently. `graphic` (a checkmark) is shown while on.
//
// In a ToggleGroup at most one toggle is on: turning one on turns the others off first (their
// listeners run before this one's). Without allowSwitchOff the toggle that is on cannot be
// turned off by itself, by click or by code; the value stays and no listener runs.
#include "engine/core/object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    ~Toggle() override;

    UiEvent<bool> onValueChanged;
    Ref<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const { return group_.get(); }
    // Joins (or with null leaves) a group. Joining while on turns the group's other toggles off.
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& e) override;
    void Start() override;
    void OnDestroy() override;

    // The checkmark follows the value (done on every change).
    void PlayEffect();

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

}  // namespace engine
