/*
 * Runs a small state machine over animation clips: the controller holds plain data that can be
 * shared, while each animator keeps its own parameter values, state name and time. Tick is the
 * main path: it makes sure a known state is entered, tries transitions, advances the time by the
 * state's speed, samples the clip, fires the events passed over and tries transitions again.
 * Setters merely store values for the next Tick to test, whereas Play enters a state at once.
 * State changes go through Enter, which keeps name, time and pose together.
 */
#include "engine/ui/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui_system.h"

namespace engine {

// ---- controller ----

AnimatorTransition& AnimatorTransition::When(std::string parameter) {
    conditions.push_back({AnimatorConditionMode::If, std::move(parameter), 0});
    return *this;
}
AnimatorTransition& AnimatorTransition::When(std::string parameter, AnimatorConditionMode mode, float threshold) {
    conditions.push_back({mode, std::move(parameter), threshold});
    return *this;
}
AnimatorTransition& AnimatorTransition::AfterExitTime(float t) {
    hasExitTime = true;
    exitTime = t;
    return *this;
}

AnimatorStateInfo& AnimatorController::AddState(std::string name, std::shared_ptr<AnimationClip> clip, float speed) {
    states_.push_back({std::move(name), std::move(clip), speed, {}});
    return states_.back();
}

AnimatorParameter& AnimatorController::AddParameter(std::string name, AnimatorParameterType type) {
    parameters_.push_back({std::move(name), type});
    return parameters_.back();
}

AnimatorTransition& AnimatorController::AddTransition(std::string from, std::string to) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    transitions_.push_back(std::move(t));
    return transitions_.back();
}

// The empty source name is what marks a transition as leaving any state.
AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string to) { return AddTransition("", std::move(to)); }

const AnimatorStateInfo* AnimatorController::FindState(const std::string& name) const {
    for (const auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

AnimatorStateInfo* AnimatorController::FindState(const std::string& name) {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& name) const {
    for (const auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

std::string AnimatorController::entryState() const {
    // A default that names no existing state falls back to the first one added; with no states the
    // result is empty, which callers take as nothing to enter.
    if (!defaultState.empty() && FindState(defaultState)) return defaultState;
    return states_.empty() ? std::string() : states_.front().name;
}

// ---- animator ----

void Animator::EnsureParameters() {
    // Defaults are copied once per controller, so repeated calls cost one pointer comparison and
    // do not reset values changed since.
    if (paramsFor_ == controller.get()) return;
    paramsFor_ = controller.get();
    if (!controller) return;
    for (const auto& p : controller->parameters()) {
        auto it = params_.find(p.name);
        // A value set before the controller was assigned survives if its type matches:
        // SetInteger("StarNum", 3) still reads 3 when the controller declares an Int. With another
        // type the declared default replaces it.
        if (it != params_.end() && it->second.type == p.type) continue;  // keep values set before
        Value v;
        v.type = p.type;
        v.f = p.defaultFloat;
        v.i = p.defaultInt;
        v.b = p.defaultBool;
        params_[p.name] = v;
    }
}

Animator::Value* Animator::Param(const std::string& name, AnimatorParameterType type) {
    EnsureParameters();
    auto it = params_.find(name);
    if (it == params_.end()) {
        // The entry is created just below, so an unknown name is reported the first time and found
        // quietly afterwards. Without a controller there is nothing to check against, and the
        // value is simply kept.
        if (controller && !controller->FindParameter(name))
            Log::Warning(Format("Animator on {0}: parameter '{1}' does not exist.", gameObject().name(), name));
        Value v;
        v.type = type;
        it = params_.emplace(name, v).first;
    }
    return &it->second;
}

// Reading neither creates an entry nor copies defaults; the getters turn null into false or 0.
const Animator::Value* Animator::Param(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}

void Animator::SetTrigger(const std::string& name) { Param(name, AnimatorParameterType::Trigger)->b = true; }
void Animator::ResetTrigger(const std::string& name) { Param(name, AnimatorParameterType::Trigger)->b = false; }
void Animator::SetBool(const std::string& name, bool value) { Param(name, AnimatorParameterType::Bool)->b = value; }
void Animator::SetInteger(const std::string& name, int value) { Param(name, AnimatorParameterType::Int)->i = value; }
void Animator::SetFloat(const std::string& name, float value) { Param(name, AnimatorParameterType::Float)->f = value; }

bool Animator::GetBool(const std::string& name) const {
    const Value* v = Param(name);
    return v && v->b;
}
int Animator::GetInteger(const std::string& name) const {
    const Value* v = Param(name);
    return v ? v->i : 0;
}
float Animator::GetFloat(const std::string& name) const {
    const Value* v = Param(name);
    return v ? v->f : 0.0f;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    const Value* v = Param(name);
    return v && v->type == AnimatorParameterType::Trigger && v->b;
}

const AnimatorStateInfo* Animator::current() const { return controller ? controller->FindState(state_) : nullptr; }

float Animator::normalizedTime() const {
    const AnimatorStateInfo* s = current();
    float len = s && s->clip ? s->clip->length() : 0.0f;
    // A state without a clip, or with one of zero length, counts as fully played, so an exit time
    // of 1 is met at once.
    return len > 0 ? time_ / len : 1.0f;
}

bool Animator::isFinished() const {
    const AnimatorStateInfo* s = current();
    if (!s || !s->clip) return true;
    if (s->clip->loop) return false;
    float sp = stateSpeed();
    // Played backwards, a clip ends at its start.
    return sp >= 0 ? time_ >= s->clip->length() : time_ <= 0;
}

float Animator::stateSpeed() const {
    const AnimatorStateInfo* s = current();
    if (!s) return 0;
    float sp = speed * s->speed;
    // The factors multiply: animator speed 2, state speed 1.5 and parameter 0.5 give 1.5. A
    // parameter that has no value reads as 0 and holds the state still.
    if (!s->speedParameter.empty()) sp *= GetFloat(s->speedParameter);
    return sp;
}

void Animator::Enter(const std::string& state, float time) {
    state_ = state;
    time_ = time;
    // The pose is written before listeners run, so they see the objects as the new state shows
    // them.
    Apply();
    onStateEntered.Invoke(state_);
}

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (!controller || !controller->FindState(state)) {
        Log::Warning(Format("Animator on {0}: state '{1}' could not be found.", gameObject().name(), state));
        return;
    }
    EnsureParameters();
    // Recorded ahead of the early return below, so that playing the current state also stops
    // OnEnable from going back to the entry state.
    if (!isActiveAndEnabled()) playedWhileInactive_ = true;
    const AnimatorStateInfo* s = controller->FindState(state);
    float len = s->clip ? s->clip->length() : 0.0f;
    // NaN stands for "no time given" and equals nothing, itself included, hence isnan rather than
    // a comparison with kKeepTime.
    if (std::isnan(normalizedTime)) {
        if (state == state_) return;  // already playing
        normalizedTime = 0;
    }
    // Converts to seconds: 0.5 in a 2 second clip enters at 1 second.
    Enter(state, normalizedTime * len);
}

// Takes at most one transition per call and tells whether it did.
bool Animator::TryTransitions() {
    if (!controller) return false;
    auto holds = [&](const AnimatorTransition& t) {
        // A transition with neither conditions nor an exit time is never taken; otherwise it would
        // fire on the first test.
        if (t.conditions.empty() && !t.hasExitTime) return false;
        // Exit times count while the state plays forwards.
        if (t.hasExitTime && (stateSpeed() < 0 || normalizedTime() < t.exitTime)) return false;
        for (const auto& c : t.conditions) {
            const Value* v = Param(c.parameter);
            // A parameter without a value fails every mode, IfNot included.
            if (!v) return false;
            float x = v->type == AnimatorParameterType::Int ? float(v->i) : v->f;
            switch (c.mode) {
                case AnimatorConditionMode::If: if (!v->b) return false; break;
                case AnimatorConditionMode::IfNot: if (v->b) return false; break;
                case AnimatorConditionMode::Greater: if (!(x > c.threshold)) return false; break;
                case AnimatorConditionMode::Less: if (!(x < c.threshold)) return false; break;
                case AnimatorConditionMode::Equals: if (!(x == c.threshold)) return false; break;
                case AnimatorConditionMode::NotEqual: if (!(x != c.threshold)) return false; break;
            }
        }
        return true;
    };
    // Transitions from any state first, then those of the current state, in the order added.
    for (int pass = 0; pass < 2; ++pass)
        for (const AnimatorTransition& t : controller->transitions()) {
            bool any = t.from.empty();
            if (pass == 0 ? !any : (any || t.from != state_)) continue;
            // Without this check, an any-state transition whose condition stays true would restart
            // its own target at each test.
            if (any && t.to == state_ && !t.canTransitionToSelf) continue;
            if (!controller->FindState(t.to) || !holds(t)) continue;
            // Clears the triggers before Enter, so that listeners and the second pass in Tick do
            // not find them still set. Those of transitions not taken stay set.
            for (const auto& c : t.conditions)
                if (auto it = params_.find(c.parameter); it != params_.end() && it->second.type == AnimatorParameterType::Trigger)
                    it->second.b = false;  // a trigger is used up
            Enter(t.to, 0);
            return true;
        }
    return false;
}

void Animator::Apply() {
    const AnimatorStateInfo* s = current();
    if (!s || !s->clip) return;
    float len = s->clip->length();
    float t = time_;
    // The second fmod brings negative times from backward play into range: with length 1, -0.25
    // becomes 0.75. A time of exactly len wraps to 0.
    if (s->clip->loop && len > 0) t = std::fmod(std::fmod(t, len) + len, len);
    else t = std::clamp(t, 0.0f, len);
    s->clip->SampleAnimation(gameObject(), t);
}

void Animator::Tick(float seconds) {
    if (!controller) return;
    EnsureParameters();
    // Also covers a controller swapped for one that lacks the current state.
    if (state_.empty() || !controller->FindState(state_)) {
        std::string entry = controller->entryState();
        if (entry.empty()) return;
        Enter(entry, 0);
    }
    // Runs before time advances, so a trigger set since the last step takes effect now and the new
    // state receives this step's time.
    TryTransitions();
    const AnimatorStateInfo* s = current();
    if (!s) return;
    float before = time_;
    time_ += seconds * stateSpeed();
    Apply();
    if (s->clip && !s->clip->events().empty()) {
        float len = s->clip->length();
        // Events fire in the half-open range (lo, hi], so one lying on the boundary between two
        // forward steps fires once.
        float lo = std::min(before, time_), hi = std::max(before, time_);
        if (before == 0 && time_ > 0) lo = -1e-6f;  // events at the start fire on the first step
        std::string entered = state_;
        auto clip = s->clip;  // events may change the state
        for (const auto& e : clip->events()) {
            // For a looping clip, every pass over the event's time counts.
            float first = e.time;
            // Starts at the last repeat at or before lo. With length 1, an event at 0.25 and a
            // step from 0.9 to 1.3, first is 0.25, which is too early, and the next repeat at 1.25
            // fires.
            if (clip->loop && len > 0) first = e.time + std::floor((lo - e.time) / len) * len;
            for (float at = first; at <= hi; at += (clip->loop && len > 0 ? len : 1e30f)) {
                if (at > lo && at <= hi && e.fn) e.fn();
                if (!(clip->loop && len > 0)) break;
            }
            // The remaining events belong to the state just left.
            if (state_ != entered) break;
        }
    }
    // Lets an exit time reached in this step, or a trigger set by an event, act now instead of one
    // step later.
    TryTransitions();
}

void Animator::OnEnable() {
    UiSystem::Get().Register(this);
    EnsureParameters();
    // An empty state_ means nothing was ever entered, so the entry state is needed whatever the
    // flag says.
    if (controller && (!playedWhileInactive_ || state_.empty())) {
        std::string entry = controller->entryState();
        if (!entry.empty()) Enter(entry, 0);
    }
    playedWhileInactive_ = false;
}

void Animator::OnDisable() {
    if (auto* ui = Runtime::Current().FindSystem<UiSystem>()) ui->Unregister(this);
}

}  // namespace engine
