/*
 * Enforces the one-on rule over a list of weakly assumed members in joining order. Toggles
 * register themselves and report when they turn on; the group answers by calling Set on the
 * others, which in turn consults AnyOtherOn and allowSwitchOff. Group and toggle refer to each
 * other, so both sides clear their link on teardown.
 */
#include "engine/ui/toggle_group.h"

#include <algorithm>

#include "engine/ui/toggle.h"

namespace engine {

ToggleGroup::~ToggleGroup() {
    for (auto& t : toggles_)
        if (Toggle* x = t.get(); x && x->group_.get() == this) x->group_.reset();
}

void ToggleGroup::OnDestroy() {
    for (auto& t : toggles_)
        if (Toggle* x = t.get(); x && x->group_.get() == this) x->group_.reset();
    toggles_.clear();
}

void ToggleGroup::RegisterToggle(Toggle* t) {
    for (auto& r : toggles_)
        if (r.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::UnregisterToggle(Toggle* t) {
    // Also sweeps out references whose toggle no longer exists.
    toggles_.erase(std::remove_if(toggles_.begin(), toggles_.end(),
                                  [&](const Ref<Toggle>& r) { return !r || r.get() == t; }),
                   toggles_.end());
}

// Returns a fresh list, so listeners that make toggles join or leave do not alter the list a
// caller is looping over.
const std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& r : toggles_)
        if (Toggle* t = r.get()) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    for (Toggle* t : toggles())
        if (t != toggle && t->isOn()) t->Set(false, sendCallback);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return true;
    return false;
}

bool ToggleGroup::AnyOtherOn(const Toggle* toggle) const {
    for (Toggle* t : toggles())
        if (t != toggle && t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    for (Toggle* t : toggles())
        if (t->isOn()) return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool keep = allowSwitchOff;
    // Lifted for the loop, because Set would otherwise refuse to turn off the last toggle that is
    // on.
    allowSwitchOff = true;
    for (Toggle* t : toggles()) t->Set(false, sendCallback);
    allowSwitchOff = keep;
}

void ToggleGroup::EnsureValidState() {
    auto all = toggles();
    if (!allowSwitchOff && !all.empty() && !AnyTogglesOn()) {
        all.front()->SetIsOn(true);
        return;
    }
    auto on = ActiveToggles();
    // Starts at 1 to spare the earliest joined: with the first, third and fourth on, the third and
    // fourth go off.
    for (size_t i = 1; i < on.size(); ++i) {
        bool keep = allowSwitchOff;
        allowSwitchOff = true;
        on[i]->SetIsOn(false);
        allowSwitchOff = keep;
    }
}

void ToggleGroup::Start() { EnsureValidState(); }

}  // namespace engine
