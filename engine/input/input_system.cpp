/*
 * Turns queued touch events into one consistent list of touches per frame and drives the gesture
 * recognisers over it. Events from the platform, tests and the mouse mapper share one queue, which
 * is drained at frame begin; whatever would give a finger a second step stays queued for the next
 * frame. Recognisers then read the finished list in the order they registered. They also settle
 * here which of them may hold a finger, through ClaimedAgainst and FailCompetitors.
 */
#include "engine/input/input_system.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/gesture_recognizer.h"

namespace engine {

// The mapper's sink captures `this`, so the system has to stay at one address for as long as the
// mapper lives.
InputSystem::InputSystem()
    : mouse_(std::make_unique<MouseTouchMapper>([this](const TouchEvent& e) { Inject(e); })) {}

InputSystem::~InputSystem() = default;

// The order matters: the mapper queues its pinch events first so that this frame's update can take
// them, and the recognisers run last so that they see finished touches.
void InputSystem::OnFrameBegin() {
    mouse_->OnFrame();
    UpdateTouches();
    RunRecognizers();
}

const Touch* InputSystem::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// Replays the queue over the current touches to find which fingers will be down once it is
// drained, and where. A finger at (10,10) with a queued move to (20,20) gets its Canceled at
// (20,20); one with a queued Ended gets none. The cancels go to the back of the queue, so they
// take effect at a later frame begin, after the events ahead of them.
void InputSystem::CancelAll() {
    // Fingers still waiting in the queue are down as far as the platform knows: cancel those too.
    std::vector<std::pair<int, Vector2>> down;
    for (const Touch& t : touches_)
        if (!t.ended()) down.emplace_back(t.fingerId, t.position);
    for (const TouchEvent& e : queue_) {
        auto it = std::find_if(down.begin(), down.end(), [&](const auto& d) { return d.first == e.fingerId; });
        bool lifts = e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled;
        if (e.phase == TouchPhase::Began && it == down.end()) down.emplace_back(e.fingerId, e.position);
        else if (lifts && it != down.end()) down.erase(it);
        else if (it != down.end()) it->second = e.position;
    }
    for (const auto& [id, pos] : down) {
        TouchEvent e;
        e.fingerId = id;
        e.phase = TouchPhase::Canceled;
        e.position = pos;
        queue_.push_back(e);
    }
}

void InputSystem::UpdateTouches() {
    // Lifted touches stayed in the list for one full frame so that everyone could see the lift;
    // they go now.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [](const Touch& t) { return t.ended(); }), touches_.end());
    // From here on, a phase other than Stationary means that the finger has already changed in
    // this frame.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    const float now = Time::unscaledTime();
    std::deque<TouchEvent> later;
    std::vector<int> waiting;  // fingers that took their step this frame; their events wait
    auto wait = [&](const TouchEvent& e) {
        later.push_back(e);
        if (std::find(waiting.begin(), waiting.end(), e.fingerId) == waiting.end()) waiting.push_back(e.fingerId);
    };
    for (const TouchEvent& e : queue_) {
        // Once one event of a finger waits, its later ones must wait too, or a move could overtake
        // the lift or Began before it.
        if (std::find(waiting.begin(), waiting.end(), e.fingerId) != waiting.end()) {
            later.push_back(e);
            continue;
        }
        Touch* t = nullptr;
        for (Touch& x : touches_)
            if (x.fingerId == e.fingerId) t = &x;
        switch (e.phase) {
            case TouchPhase::Began: {
                // The new Began waits until the old touch has been shown as Canceled and erased.
                // If the old finger already moved this frame, its cancel comes one frame later,
                // and the Began one after that.
                if (t) {
                    // The id went down again without lifting: the old finger is lost.
                    if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Canceled;
                    wait(e);
                    break;
                }
                Touch n;
                n.fingerId = e.fingerId;
                n.serial = nextSerial_++;
                n.position = n.startPosition = e.position;
                n.phase = TouchPhase::Began;
                n.type = e.type;
                n.startTime = now;
                if (pointerFilter_) n.ownedByUI = pointerFilter_(e.hasFilterPoint ? e.filterPoint : e.position);
                touches_.push_back(n);
                // Holds back the rest of this finger's events, so the Began phase lasts a whole
                // frame.
                waiting.push_back(e.fingerId);
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (!t) break;  // a move of a finger that is not down (a finger that went down
                                // this frame is already waiting)
                if (e.position != t->position) {
                    // Deltas add up over merged moves: from x = 0 to 5 and then 12 gives 5 + 7 =
                    // 12.
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                    t->phase = TouchPhase::Moved;
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (!t) break;
                if (t->phase != TouchPhase::Stationary) {  // went down or moved this frame
                    wait(e);
                    break;
                }
                // Plain assignment is enough, as a finger that is still Stationary has no delta
                // yet.
                t->deltaPosition = e.position - t->position;
                t->position = e.position;
                t->phase = e.phase;
                // A Began that reuses this id waits until the lifted touch has been erased.
                waiting.push_back(e.fingerId);
                break;
        }
    }
    queue_ = std::move(later);
}

void InputSystem::RunRecognizers() {
    if (!gesturesEnabled_ || recognizers_.empty()) return;
    GestureFrame f;
    f.touches = &touches_;
    f.frame = Time::frameCount();
    f.now = Time::unscaledTime();
    f.system = this;
    auto snapshot = recognizers_;  // callbacks may add or remove recognisers
    for (auto& ref : snapshot) {
        GestureRecognizer* r = ref.get();
        // Checked right before each step, because a callback of an earlier recogniser may have
        // destroyed or disabled this one.
        if (!r || r->destroyRequested() || !r->isActiveAndEnabled()) continue;
        r->Step(f);
        if (!gesturesEnabled_) break;  // a callback switched gestures off
    }
}

// Setting the current value again does nothing, so a repeated enable does not spend the fingers
// that are down. Disabled recognisers are told as well, unlike in RunRecognizers.
void InputSystem::SetGesturesEnabled(bool enabled) {
    if (enabled == gesturesEnabled_) return;
    gesturesEnabled_ = enabled;
    auto snapshot = recognizers_;
    for (auto& ref : snapshot) {
        GestureRecognizer* r = ref.get();
        if (!r) continue;
        if (enabled) r->SpendAllPresent();
        else r->ResetSilently();
    }
}

std::vector<GestureRecognizer*> InputSystem::recognizers() const {
    std::vector<GestureRecognizer*> out;
    for (const auto& ref : recognizers_)
        if (GestureRecognizer* r = ref.get(); r && !r->destroyRequested()) out.push_back(r);
    return out;
}

GestureRecognizer* InputSystem::FindRecognizer(std::string_view messageName) const {
    // With duplicate names, the one registered first wins.
    for (GestureRecognizer* r : recognizers())
        if (r->eventMessageName == messageName) return r;
    return nullptr;
}

// Registering twice keeps the first position, and that position decides the order of steps.
void InputSystem::Register(GestureRecognizer* r) {
    for (const auto& ref : recognizers_)
        if (ref.get() == r) return;
    recognizers_.emplace_back(r);
}

void InputSystem::Unregister(GestureRecognizer* r) {
    // Also sweeps out references that have become empty.
    recognizers_.erase(std::remove_if(recognizers_.begin(), recognizers_.end(),
                                      [r](const Ref<GestureRecognizer>& ref) { return !ref || ref.get() == r; }),
                       recognizers_.end());
}

// The asker's own CanRunWith decides here, while FailCompetitors goes by the winner's.
bool InputSystem::ClaimedAgainst(const GestureRecognizer& asker, int fingerId) const {
    for (const auto& ref : recognizers_) {
        const GestureRecognizer* o = ref.get();
        if (!o || o == &asker || !o->isActiveAndEnabled()) continue;
        if (o->active() && o->Tracks(fingerId) && !asker.CanRunWith(*o)) return true;
    }
    return false;
}

// Only recognisers in state Possible are failed; gestures past that state carry on. The
// shared-finger test reads `winner.fingers_`, so the winner must still hold its fingers when this
// is called.
void InputSystem::FailCompetitors(GestureRecognizer& winner, GestureFrame& frame) {
    auto snapshot = recognizers_;
    for (auto& ref : snapshot) {
        GestureRecognizer* o = ref.get();
        if (!o || o == &winner || !o->isActiveAndEnabled() || o->state() != GestureState::Possible) continue;
        if (winner.CanRunWith(*o)) continue;
        bool shares = false;
        for (int id : winner.fingers_) shares = shares || o->Tracks(id);
        if (shares) o->Fail(frame);
    }
}

}  // namespace engine
