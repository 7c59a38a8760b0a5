#pragma once
// Named animation states and the rules that move between them, in the shape the game's
// widgets use: a toggle plays "NumberSelectedState", a dialog fires the trigger "Close", a
// star panel reads the integer "StarNum".
//
// An AnimatorController (shared by every animator made from the same template) holds the
// states (a clip each, a speed, optionally a float parameter multiplying the speed), the
// parameters (float, int, bool, trigger) and the transitions: from a state or from any state,
// taken when all their conditions hold and, with an exit time, once the state has played that
// far (normalised time; a state playing backwards never reaches its exit time). A trigger stays set until a transition uses it or ResetTrigger clears
// it. Switching is immediate (no blending).
//
//   auto ctl = std::make_shared<AnimatorController>();
//   ctl->AddState("Idle", idleClip);
//   ctl->AddState("Close", closeClip);
//   ctl->AddParameter("Close", AnimatorParameterType::Trigger);
//   ctl->AddTransition("Idle", "Close").When("Close");
//   animator->controller = ctl;
//   animator->SetTrigger("Close");   // the next animator step enters "Close"
//
// The animator steps after Update every frame (game time, or unscaled time). Play(name) enters
// a state at once (from its start when it is another state; pass a normalised time to restart
// or to start elsewhere). When the object is activated again the animator returns to the
// default state, unless Play was called while it was inactive.
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/animation_clip.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0;
};

struct AnimatorStateInfo {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // may be empty: a state that animates nothing
    float speed = 1.0f;
    std::string speedParameter;           // a float parameter multiplying the speed
};

struct AnimatorTransition {
    std::string from;  // empty: any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    bool canTransitionToSelf = false;  // any-state transitions only

    // A trigger or a true bool.
    AnimatorTransition& When(std::string parameter);
    AnimatorTransition& When(std::string parameter, AnimatorConditionMode mode, float threshold = 0);
    AnimatorTransition& AfterExitTime(float normalizedTime = 1.0f);
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

class AnimatorController {
public:
    AnimatorStateInfo& AddState(std::string name, std::shared_ptr<AnimationClip> clip = nullptr, float speed = 1.0f);
    AnimatorParameter& AddParameter(std::string name, AnimatorParameterType type);
    AnimatorTransition& AddTransition(std::string from, std::string to);
    AnimatorTransition& AddAnyStateTransition(std::string to);

    // The state entered first; the first state added unless set.
    std::string defaultState;

    // References returned by the Add calls are valid until the next Add; look states up later.
    const AnimatorStateInfo* FindState(const std::string& name) const;
    AnimatorStateInfo* FindState(const std::string& name);
    const AnimatorParameter* FindParameter(const std::string& name) const;
    const std::vector<AnimatorStateInfo>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    std::string entryState() const;

private:
    std::vector<AnimatorStateInfo> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<AnimatorParameter> parameters_;
};

class Animator : public Component {
public:
    enum class UpdateMode { Normal, UnscaledTime };

    std::shared_ptr<AnimatorController> controller;
    float speed = 1.0f;
    UpdateMode updateMode = UpdateMode::Normal;
    // Runs with the state's name whenever a state is entered.
    UiEvent<const std::string&> onStateEntered;

    static constexpr float kKeepTime = std::numeric_limits<float>::quiet_NaN();
    // Enters `state` now. A missing state is logged and ignored.
    void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
    // Like Play (the engine does not blend).
    void CrossFade(const std::string& state, float duration) { Play(state); }

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    void SetBool(const std::string& name, bool value);
    void SetInteger(const std::string& name, int value);
    void SetFloat(const std::string& name, float value);
    bool GetBool(const std::string& name) const;
    int GetInteger(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    bool IsTriggerSet(const std::string& name) const;

    const std::string& currentStateName() const { return state_; }
    bool IsInState(const std::string& name) const { return state_ == name; }
    // Time in the state over the clip's length (keeps growing past 1 for a clip that does not loop).
    float normalizedTime() const;
    float stateTime() const { return time_; }
    // The current clip has played to its end (never for a looping clip).
    bool isFinished() const;

    // One step of `seconds`: transitions, time, the clip onto the objects.
    void Tick(float seconds);
    // Samples the current state at its current time now (after Play, for instance).
    void Apply();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Value {
        AnimatorParameterType type = AnimatorParameterType::Float;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    Value* Param(const std::string& name, AnimatorParameterType type);
    const Value* Param(const std::string& name) const;
    void EnsureParameters();
    bool TryTransitions();
    void Enter(const std::string& state, float time);
    const AnimatorStateInfo* current() const;
    float stateSpeed() const;

    std::unordered_map<std::string, Value> params_;
    const AnimatorController* paramsFor_ = nullptr;
    std::string state_;
    float time_ = 0;
    bool playedWhileInactive_ = false;
};

}  // namespace engine
