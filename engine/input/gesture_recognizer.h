#pragma once
// The base of every gesture recogniser. A recogniser is a component: the painting scene
// attaches them to its objects and addresses them by event message name, the island scene
// adds them in code. Each reports through `onGesture`.
//
// Fingers: a recogniser takes the fingers that are down and not owned by the interface, when
// their number lies in [MinFingers, MaxFingers]. More fingers than it allows are never taken
// (and the recogniser leaves them alone until they lift); a finger a recogniser has given up
// (failed, ended) is not taken again by it until it lifts.
//
// Competition: when a recogniser recognises (Started or Recognized), every other recogniser
// still deciding (Possible) over one of its fingers fails, unless the two may run at the same
// time (recognizeWithAll on either, or RecognizeSimultaneouslyWith). While it is active it
// holds its fingers: recognisers that may not run alongside it do not take them. Recognisers
// are evaluated in the order they woke, so within one frame the earlier one wins.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/input/gesture.h"
#include "engine/input/touch.h"

namespace engine {

class InputSystem;

// One frame as the recognisers see it.
struct GestureFrame {
    const std::vector<Touch>* touches = nullptr;  // every touch, including the interface's
    int frame = 0;
    float now = 0;                                // unscaled time
    InputSystem* system = nullptr;
    const Touch* Find(int fingerId) const;
};

class GestureRecognizer : public Component {
public:
    std::string eventMessageName;
    std::function<void(const Gesture&)> onGesture;
    // May run at the same time as any other recogniser.
    bool recognizeWithAll = false;
    // Finds the object under a screen point; the input system's lookup when empty.
    std::function<GameObject*(Vector2)> selectionRaycast;

    // Lets this and `other` run at the same time (both ways).
    void RecognizeSimultaneouslyWith(GestureRecognizer& other);
    bool CanRunWith(const GestureRecognizer& other) const;

    GestureState state() const { return state_; }
    // The latest record (of the running attempt, or of the last one).
    const Gesture& gesture() const { return g_; }
    // True for drags, pans and pinches (they report Started, Executing, Ended and Failed).
    virtual bool continuous() const = 0;
    virtual int MinFingers() const = 0;
    virtual int MaxFingers() const = 0;
    // Started / Executing, or a recognised discrete gesture whose finger is still down.
    bool active() const;
    bool Tracks(int fingerId) const;

    // Every recogniser of the current runtime that woke and is not destroyed, in wake order.
    static std::vector<GestureRecognizer*> All();
    // The first recogniser (enabled or not) with this event message name.
    static GestureRecognizer* Find(std::string_view messageName);
    // The first of type T with this event message name.
    template <typename T>
    static T* Find(std::string_view messageName);
    // The first recogniser of type T (with this event message name) among those on `owner` with this event message name.
    template <typename T>
    static T* FindOn(const GameObject& owner, std::string_view messageName);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Called each frame while tracking, after the fingers were gathered: `tracked` holds the
    // touch of every tracked finger (some may be in phase Ended), `joined` the fingers taken
    // this frame (their movement does not count yet).
    virtual void Track(GestureFrame& f, const std::vector<const Touch*>& tracked, const std::vector<int>& joined) = 0;
    virtual void OnBeginTracking(GestureFrame& f, const std::vector<const Touch*>& touches) {}
    // May fingers join a running attempt (up to MaxFingers)? Otherwise an extra finger ends it.
    virtual bool AcceptsJoiningFingers() const { return false; }
    // Does a failure of this recogniser get reported?
    virtual bool ReportsFailure() const { return continuous(); }

    // Transitions for the subclasses. Each returns false when the recogniser must stop
    // touching this attempt (a callback disabled or destroyed it, or restarted it).
    bool Win(GestureFrame& f);                     // claim the fingers, make competitors fail
    bool Emit(GestureState state, GestureFrame& f);
    void Fail(GestureFrame& f);                    // report (when continuous) and give the fingers up
    void End(GestureFrame& f);                     // report Ended and give the fingers up
    void Release(GestureFrame& f);                 // a held discrete gesture lets its finger go
    void DropFingers(const std::vector<int>& ids); // fingers that lifted while enough remain
    void SetFingersInRecord();

    std::vector<int> fingers_;
    bool holding_ = false;  // a recognised discrete gesture whose finger is still down
    Gesture g_;

private:
    friend class InputSystem;
    void Step(GestureFrame& f);
    void BeginTracking(GestureFrame& f, const std::vector<const Touch*>& touches);
    std::vector<const Touch*> Candidates(const GestureFrame& f) const;
    void Spend(int fingerId, const GestureFrame* f = nullptr);
    bool Spent(const Touch& t) const;
    void SpendAllPresent();
    void ResetSilently();
    bool Terminal() const;
    bool Current(uint64_t id, int attempt) const;

    InputSystem* system_ = nullptr;
    GestureState state_ = GestureState::Ready;
    int terminalFrame_ = -1;
    int attempt_ = 0;
    std::vector<uint64_t> spent_;  // serials of touches this recogniser gave up or must not take
    std::vector<Ref<GestureRecognizer>> simultaneous_;
};

template <typename T>
T* GestureRecognizer::Find(std::string_view messageName) {
    for (GestureRecognizer* r : All())
        if (r->eventMessageName == messageName)
            if (T* t = dynamic_cast<T*>(r)) return t;
    return nullptr;
}

template <typename T>
T* GestureRecognizer::FindOn(const GameObject& owner, std::string_view messageName) {
    for (T* r : owner.GetComponents<T>())
        if (r->eventMessageName == messageName) return r;
    return nullptr;
}

}  // namespace engine
