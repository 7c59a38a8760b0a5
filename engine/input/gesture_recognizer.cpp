/*
 * Runs the attempts of one recogniser frame by frame. Step drops stale spent touches, leaves a
 * finished state, gathers free fingers through Candidates, handles lost and extra ones and then
 * hands over to the subclass's Track, which moves the state on through Win, Emit, Fail, End and
 * Release. Two things tie the steps together: spent_ keeps given-up touches from being taken
 * again, and attempt_ lets code after a callback notice that the attempt it worked on is over.
 */
#include "engine/input/gesture_recognizer.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"

namespace engine {

namespace {
bool Contains(const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); }
}  // namespace

const char* ToString(GestureState state) {
    switch (state) {
        case GestureState::Ready: return "Ready";
        case GestureState::Possible: return "Possible";
        case GestureState::Started: return "Started";
        case GestureState::Executing: return "Executing";
        case GestureState::Recognized: return "Recognized";
        case GestureState::Ended: return "Ended";
        case GestureState::Failed: return "Failed";
    }
    return "?";
}

GesturePhase Gesture::phase() const {
    switch (state) {
        case GestureState::Started: return GesturePhase::Began;
        case GestureState::Executing: return GesturePhase::Executing;
        case GestureState::Recognized:
        case GestureState::Ended: return GesturePhase::Ended;
        case GestureState::Failed: return began ? GesturePhase::Ended : GesturePhase::None;
        default: return GesturePhase::None;
    }
}

Vector2 Gesture::DeltaCm() const { return PixelsToCm(delta); }
Vector2 Gesture::TotalMoveCm() const { return PixelsToCm(totalMove); }
float Gesture::GapCm() const { return PixelsToCm(gap); }
float Gesture::GapDeltaCm() const { return PixelsToCm(gapDelta); }

const Touch* GestureFrame::Find(int fingerId) const {
    for (const Touch& t : *touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

// ---- registration and enabling ----

void GestureRecognizer::Awake() {
    system_ = &Runtime::Current().GetSystem<InputSystem>();
    system_->Register(this);
}

void GestureRecognizer::OnEnable() {
    if (!system_) return;
    // Fingers already down belong to whatever was going on before: start with fresh ones only.
    SpendAllPresent();
}

void GestureRecognizer::OnDisable() { ResetSilently(); }

void GestureRecognizer::OnDestroy() {
    ResetSilently();
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

std::vector<GestureRecognizer*> GestureRecognizer::All() {
    auto* s = Runtime::Current().FindSystem<InputSystem>();
    return s ? s->recognizers() : std::vector<GestureRecognizer*>{};
}

GestureRecognizer* GestureRecognizer::Find(std::string_view messageName) {
    auto* s = Runtime::Current().FindSystem<InputSystem>();
    return s ? s->FindRecognizer(messageName) : nullptr;
}

void GestureRecognizer::RecognizeSimultaneouslyWith(GestureRecognizer& other) {
    if (&other == this) return;
    if (!CanRunWith(other)) simultaneous_.emplace_back(&other);
    if (!other.CanRunWith(*this)) other.simultaneous_.emplace_back(this);
}

bool GestureRecognizer::CanRunWith(const GestureRecognizer& other) const {
    if (recognizeWithAll || other.recognizeWithAll) return true;
    // Both lists are searched, so a link stored on one side is enough for both.
    for (const auto& r : simultaneous_)
        if (r.get() == &other) return true;
    for (const auto& r : other.simultaneous_)
        if (r.get() == this) return true;
    return false;
}

bool GestureRecognizer::active() const {
    return state_ == GestureState::Started || state_ == GestureState::Executing ||
           (state_ == GestureState::Recognized && holding_);
}

bool GestureRecognizer::Tracks(int fingerId) const { return Contains(fingers_, fingerId); }

bool GestureRecognizer::Terminal() const {
    return state_ == GestureState::Ended || state_ == GestureState::Failed ||
           (state_ == GestureState::Recognized && !holding_);
}

// Stores the touch's serial rather than its finger id, and at most once. A touch that can't be
// found is skipped.
void GestureRecognizer::Spend(int fingerId, const GestureFrame* f) {
    const Touch* t = f ? f->Find(fingerId) : (system_ ? system_->FindTouch(fingerId) : nullptr);
    if (t && std::find(spent_.begin(), spent_.end(), t->serial) == spent_.end()) spent_.push_back(t->serial);
}

bool GestureRecognizer::Spent(const Touch& t) const {
    return std::find(spent_.begin(), spent_.end(), t.serial) != spent_.end();
}

void GestureRecognizer::SpendAllPresent() {
    if (!system_) return;
    for (const Touch& t : system_->touches())
        if (!Spent(t)) spent_.push_back(t.serial);
}

void GestureRecognizer::ResetSilently() {
    fingers_.clear();
    holding_ = false;
    state_ = GestureState::Ready;
    // Makes a Current check still waiting behind a callback fail, so its caller stops working on
    // the attempt that was reset.
    ++attempt_;
}

// True while the same attempt goes on and the recogniser may still see touches. The attempt number
// catches a reset followed by a new start, which the state alone would not show.
bool GestureRecognizer::Current(uint64_t id, int attempt) const {
    return Object::IsAlive(id) && attempt_ == attempt && !destroyRequested() && isActiveAndEnabled() &&
           (!system_ || system_->gesturesEnabled());
}

// ---- the frame ----

std::vector<const Touch*> GestureRecognizer::Candidates(const GestureFrame& f) const {
    std::vector<const Touch*> out;
    for (const Touch& t : *f.touches) {
        if (t.ownedByUI || t.ended() || Spent(t) || Contains(fingers_, t.fingerId)) continue;
        // Fingers held by an active recogniser that may not run with this one are passed over, not
        // spent, so they can be taken in a later frame once the claim is gone.
        if (f.system && f.system->ClaimedAgainst(*this, t.fingerId)) continue;
        out.push_back(&t);
    }
    return out;
}

void GestureRecognizer::Step(GestureFrame& f) {
    spent_.erase(std::remove_if(spent_.begin(), spent_.end(),
                                [&](uint64_t serial) {
                                    return std::none_of(f.touches->begin(), f.touches->end(),
                                                        [&](const Touch& t) { return t.serial == serial; });
                                }),
                 spent_.end());
    if (Terminal()) {
        // Without this, a recogniser beaten earlier in the frame could begin a new attempt in the
        // same frame. One frame later it goes back to Ready and may take fingers at once.
        if (terminalFrame_ == f.frame) return;  // finished this frame (a competitor won)
        fingers_.clear();
        state_ = GestureState::Ready;
    }
    std::vector<int> joined;
    if (state_ == GestureState::Ready) {
        auto c = Candidates(f);
        if (c.empty()) return;
        if (int(c.size()) > MaxFingers()) {
            for (const Touch* t : c) Spend(t->fingerId, &f);
            return;
        }
        // Too few fingers are left unspent and the state stays Ready: with a minimum of 2, a first
        // finger waits here until a second comes down.
        if (int(c.size()) < MinFingers()) return;
        BeginTracking(f, c);
        // Starting fingers count as joined, so their movement in this frame is left out.
        for (const Touch* t : c) joined.push_back(t->fingerId);
    }

    std::vector<const Touch*> tracked;
    bool lost = false;
    for (int id : fingers_) {
        const Touch* t = f.Find(id);
        if (!t || t->phase == TouchPhase::Canceled) lost = true;
        else tracked.push_back(t);
    }
    if (lost) {
        // A held press was already reported as Recognized, so losing its finger only releases it;
        // any other attempt fails.
        if (holding_ && !continuous()) Release(f);
        else Fail(f);
        return;
    }

    auto extra = Candidates(f);
    if (!extra.empty()) {
        if (holding_) {
            for (const Touch* t : extra) Spend(t->fingerId, &f);  // a held press ignores other fingers
        } else if (AcceptsJoiningFingers() && fingers_.size() + extra.size() <= size_t(MaxFingers())) {
            for (const Touch* t : extra) {
                fingers_.push_back(t->fingerId);
                joined.push_back(t->fingerId);
                tracked.push_back(t);
            }
            SetFingersInRecord();
        } else {
            // Extra fingers join all together or not at all: 2 tracked and 2 new with a maximum of
            // 3 end up here, though one would have fitted. They are spent here because End and
            // Fail spend only the tracked ones.
            for (const Touch* t : extra) Spend(t->fingerId, &f);
            if (active()) End(f);
            else Fail(f);
            return;
        }
    }
    Track(f, tracked, joined);
}

void GestureRecognizer::BeginTracking(GestureFrame& f, const std::vector<const Touch*>& touches) {
    ++attempt_;
    state_ = GestureState::Possible;
    holding_ = false;
    fingers_.clear();
    Vector2 centre;
    for (const Touch* t : touches) {
        fingers_.push_back(t->fingerId);
        centre += t->position;
    }
    centre = centre / float(touches.size());
    g_ = Gesture{};
    g_.recognizer = this;
    g_.state = GestureState::Possible;
    g_.startPosition = g_.position = centre;
    g_.startTime = f.now;
    SetFingersInRecord();
    // Looked up once per attempt, at the starting centroid, so the selection stays the same while
    // the fingers move on.
    const auto& lookup = selectionRaycast ? selectionRaycast : system_->selectionRaycast();
    if (lookup) g_.selection = lookup(centre);
    OnBeginTracking(f, touches);
}

void GestureRecognizer::SetFingersInRecord() {
    g_.fingerIds = fingers_;
    g_.fingerCount = int(fingers_.size());
}

bool GestureRecognizer::Win(GestureFrame& f) {
    const uint64_t id = instanceId();
    // Read before the competitors fail, because their callbacks can disable, reset or destroy this
    // recogniser.
    const int attempt = attempt_;
    if (f.system) f.system->FailCompetitors(*this, f);
    return Object::IsAlive(id) && Current(id, attempt);
}

bool GestureRecognizer::Emit(GestureState state, GestureFrame& f) {
    state_ = state;
    g_.state = state;
    g_.elapsed = f.now - g_.startTime;
    if (state == GestureState::Started || state == GestureState::Recognized) g_.began = true;
    // Recognized is terminal only while holding_ is false, so a subclass that wants to hold the
    // finger has to set holding_ before it emits.
    if (Terminal()) terminalFrame_ = f.frame;
    if (!onGesture) return true;
    const uint64_t id = instanceId();
    const int attempt = attempt_;
    Gesture copy = g_;
    auto callback = onGesture;  // the callback may replace itself
    callback(copy);
    // The callback may have destroyed this recogniser: ask the registry first, and touch the
    // object only while it is alive.
    return Object::IsAlive(id) && Current(id, attempt);
}

void GestureRecognizer::Fail(GestureFrame& f) {
    for (int id : fingers_) Spend(id, &f);
    holding_ = false;
    if (ReportsFailure() && state_ != GestureState::Ready) {
        Emit(GestureState::Failed, f);
    } else {
        // Without a report the failure still shows in the state and the record, and the frame
        // number keeps Step from starting again in this frame.
        state_ = GestureState::Failed;
        g_.state = GestureState::Failed;
        terminalFrame_ = f.frame;
    }
    fingers_.clear();
}

void GestureRecognizer::End(GestureFrame& f) {
    for (int id : fingers_) Spend(id, &f);
    holding_ = false;
    Emit(GestureState::Ended, f);
    fingers_.clear();
}

void GestureRecognizer::Release(GestureFrame& f) {
    for (int id : fingers_) Spend(id, &f);
    holding_ = false;
    // The state stays Recognized; with holding_ off it now counts as terminal, so the next frame's
    // Step returns to Ready without another event.
    terminalFrame_ = f.frame;
    fingers_.clear();
}

void GestureRecognizer::DropFingers(const std::vector<int>& ids) {
    if (ids.empty()) return;
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [&](int id) { return Contains(ids, id); }), fingers_.end());
    // Refreshes the ids and the count for later events; startPosition and the movement totals stay
    // as they were.
    SetFingersInRecord();
}

}  // namespace engine
