#pragma once
// Keeps at most one of its toggles on. Without allowSwitchOff the one that is on stays on until
// another is turned on; SetAllTogglesOff turns every toggle off regardless.
//
// Membership is by assignment (Toggle::SetGroup), whatever the toggles' activity, so the rule
// holds for inactive toggles too. Toggles are kept in the order they joined.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
public:
    ~ToggleGroup() override;

    bool allowSwitchOff = false;

    // Turns every other toggle of the group off (notifying their listeners when asked).
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void SetAllTogglesOff(bool sendCallback = true);
    bool AnyTogglesOn() const;
    bool AnyOtherOn(const Toggle* toggle) const;
    std::vector<Toggle*> ActiveToggles() const;  // the toggles that are on
    Toggle* GetFirstActiveToggle() const;
    const std::vector<Toggle*> toggles() const;

    // Without allowSwitchOff and with toggles but none on: turns the first on. With several on,
    // keeps only the first. Runs when the group starts.
    void EnsureValidState();
    void Start() override;
    void OnDestroy() override;

private:
    friend class Toggle;
    void RegisterToggle(Toggle* t);
    void UnregisterToggle(Toggle* t);
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
