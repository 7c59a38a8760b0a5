#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/tween/tween_core.h"

namespace engine {

using detail::CoreKind;
using detail::kNoSlot;
using detail::SequenceItem;
using detail::TweenCallbacks;
using detail::TweenCore;

namespace {

// Frame times arrive as floats; positions within this of an end count as the end, so a tween
// whose frames add up to its duration finishes in that frame.
constexpr double kEps = 1e-5;

uint32_t g_nextSerial = 1;

// Runs one callback. The function is moved out while it runs so that it may replace itself or
// set other callbacks of the same tween without destroying the code that is running.
void Fire(TweenCore& c, std::function<void()> TweenCallbacks::*which) {
    if (!c.callbacks || !(c.callbacks.get()->*which)) return;
    std::function<void()> fn = std::move(c.callbacks.get()->*which);
    fn();
    if (c.callbacks && !(c.callbacks.get()->*which)) c.callbacks.get()->*which = std::move(fn);
}

}  // namespace

TweenManager::TweenManager() : serial_(g_nextSerial++), random_(20240611u) {}

void ForgetManager(const TweenManager* m);  // tween.cpp

TweenManager::~TweenManager() { ForgetManager(this); }

// ---- records ----

uint32_t TweenManager::Allocate() {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = recordCount_++;
        if ((slot >> kBlockBits) >= blocks_.size()) blocks_.push_back(std::make_unique<TweenCore[]>(kBlockSize));
    }
    TweenCore& c = Core(slot);
    // Reset to defaults but keep the generation and the item buffers' capacity.
    uint32_t gen = c.gen;
    auto items = std::move(c.items);
    auto marks = std::move(c.marks);
    items.clear();
    marks.clear();
    c = TweenCore();
    c.gen = gen;
    c.items = std::move(items);
    c.marks = std::move(marks);
    c.inUse = true;
    return slot;
}

void TweenManager::Free(uint32_t slot) {
    TweenCore& c = Core(slot);
    if (!c.inUse) return;
    for (const SequenceItem& item : c.items) Free(item.slot);
    c.items.clear();
    c.marks.clear();
    c.plugin.reset();
    c.callbacks.reset();
    c.inUse = false;
    c.killed = true;
    if (++c.gen == 0) c.gen = 1;
    freeSlots_.push_back(slot);
}

TweenCore* TweenManager::Resolve(const Tween& t) {
    if (t.owner_ != serial_ || t.slot_ >= recordCount_) return nullptr;
    TweenCore& c = Core(t.slot_);
    return c.inUse && c.gen == t.gen_ && !c.killed ? &c : nullptr;
}

const TweenCore* TweenManager::Resolve(const Tween& t) const {
    return const_cast<TweenManager*>(this)->Resolve(t);
}

Tween TweenManager::Create(std::unique_ptr<detail::TweenPlugin> plugin, float duration, const Object* target, Ease ease) {
    uint32_t slot = Allocate();
    TweenCore& c = Core(slot);
    c.kind = CoreKind::Tweener;
    c.plugin = std::move(plugin);
    c.duration = std::isfinite(duration) ? std::max(0.0, double(duration)) : 0.0;
    c.ease = ease;
    if (target) {
        c.target = target;
        c.targetId = target->instanceId();
        c.hasTarget = true;
    }
    c.startFrame = Time::frameCount() + 1;
    pending_.push_back(slot);
    return Tween(slot, c.gen, serial_);
}

Sequence TweenManager::CreateSequence() {
    uint32_t slot = Allocate();
    TweenCore& c = Core(slot);
    c.kind = CoreKind::Sequence;
    c.ease = Ease::Linear;
    c.startFrame = Time::frameCount() + 1;
    pending_.push_back(slot);
    return Sequence(slot, c.gen, serial_);
}

Tween TweenManager::CreateCallback(std::function<void()> fn) {
    uint32_t slot = Allocate();
    TweenCore& c = Core(slot);
    c.kind = CoreKind::Callback;
    c.nested = true;
    c.Callbacks().onComplete = std::move(fn);
    return Tween(slot, c.gen, serial_);
}

bool TweenManager::TargetAlive(const TweenCore& c) const { return !c.hasTarget || Object::IsAlive(c.targetId); }

int TweenManager::activeCount() const {
    int n = 0;
    for (uint32_t s : active_)
        if (!Core(s).killed) ++n;
    for (uint32_t s : pending_)
        if (!Core(s).killed && !Core(s).nested) ++n;
    for (const auto& heap : waiting_)
        for (const Waiter& w : heap)
            if (Valid(w)) ++n;
    return n;
}

size_t TweenManager::recordCount() const { return recordCount_; }
size_t TweenManager::freeRecordCount() const { return freeSlots_.size(); }

// ---- the frame ----

void TweenManager::OnAfterUpdate() {
    const double dt = Time::deltaTime();
    const double udt = Time::unscaledDeltaTime();
    const int frame = Time::frameCount();
    now_[0] += dt;
    now_[1] += udt;

    // Tweens made before this frame join; those made during it wait for the next one. A tween
    // with a delay sleeps in a queue (counted from the start of this frame) and costs nothing
    // until it wakes.
    size_t w = 0;
    for (size_t i = 0; i < pending_.size(); ++i) {
        uint32_t slot = pending_[i];
        TweenCore& c = Core(slot);
        if (c.nested) continue;  // now owned by a sequence
        if (c.killed) {
            Free(slot);
        } else if (c.startFrame <= frame) {
            if (!c.paused && !c.started && c.delayLeft > kEps) Wait(slot, now_[c.unscaled ? 1 : 0] - (c.unscaled ? udt : dt));
            else active_.push_back(slot);
        } else {
            pending_[w++] = slot;
        }
    }
    pending_.resize(w);

    // Wake the sleepers whose delay ends within this frame; they play the rest of the frame.
    woken_.clear();
    for (int k = 0; k < 2; ++k) {
        auto& heap = waiting_[k];
        while (!heap.empty() && heap.front().wakeAt <= now_[k] + kEps) {
            std::pop_heap(heap.begin(), heap.end(), std::greater<>());
            Waiter wt = heap.back();
            heap.pop_back();
            if (!Valid(wt)) continue;
            TweenCore& c = Core(wt.slot);
            c.waiting = false;
            c.delayLeft = 0;
            woken_.emplace_back(wt.slot, std::max(0.0, now_[k] - wt.wakeAt));
        }
    }

    // Tweens made by callbacks during this pass land in pending_; tweens killed while asleep are
    // appended to active_ for freeing. Neither is updated in this pass.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) UpdateRoot(active_[i], Core(active_[i]).unscaled ? udt : dt);
    for (size_t i = 0; i < woken_.size(); ++i) {
        auto [slot, rest] = woken_[i];
        active_.push_back(slot);
        UpdateRoot(slot, rest);
    }

    w = 0;
    for (uint32_t slot : active_) {
        if (Core(slot).killed) Free(slot);
        else active_[w++] = slot;
    }
    active_.resize(w);
    ReleaseIdleRecords();
}

void TweenManager::ReleaseIdleRecords() {
    // A burst of tweens (one per voxel of a model) leaves many blocks of free records; once no
    // tween is left they go back, and a new serial keeps every old handle dead.
    if (recordCount_ <= kKeptRecords || freeSlots_.size() != recordCount_) return;
    blocks_.clear();
    recordCount_ = 0;
    std::vector<uint32_t>().swap(freeSlots_);
    active_.clear();
    pending_.clear();
    waiting_[0].clear();
    waiting_[1].clear();
    woken_.clear();
    serial_ = g_nextSerial++;
}

bool TweenManager::Valid(const Waiter& w) const {
    const TweenCore& c = Core(w.slot);
    return c.inUse && c.gen == w.gen && c.waiting && c.waitEpoch == w.epoch && !c.killed;
}

void TweenManager::Wait(uint32_t slot, double from) {
    TweenCore& c = Core(slot);
    c.waiting = true;
    ++c.waitEpoch;
    c.wakeAt = from + c.delayLeft;
    auto& heap = waiting_[c.unscaled ? 1 : 0];
    heap.push_back({c.wakeAt, slot, c.gen, c.waitEpoch});
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
}

// Takes a sleeping tween out of the queue into the per-frame list, keeping what is left of its delay.
void TweenManager::StopWaiting(uint32_t slot) {
    TweenCore& c = Core(slot);
    if (!c.waiting) return;
    c.delayLeft = std::max(0.0, c.wakeAt - now_[c.unscaled ? 1 : 0]);
    c.waiting = false;
    ++c.waitEpoch;
    active_.push_back(slot);
}

void TweenManager::SetDelay(uint32_t slot, double seconds) {
    TweenCore& c = Core(slot);
    c.delay = c.delayLeft = seconds;
    if (c.waiting) Wait(slot, now_[c.unscaled ? 1 : 0]);  // re-timed from now; the old entry goes stale
}

void TweenManager::PauseCore(uint32_t slot) {
    StopWaiting(slot);
    Core(slot).paused = true;
}

template <typename F>
void TweenManager::ForEachRoot(F&& fn) {
    // Sleepers first (copied: visiting may wake or kill them), then the lists by index, since
    // visiting may append to them.
    for (int k = 0; k < 2; ++k) {
        std::vector<uint32_t> sleepers;
        for (const Waiter& w : waiting_[k])
            if (Valid(w)) sleepers.push_back(w.slot);
        for (uint32_t slot : sleepers) fn(slot);
    }
    for (size_t i = 0; i < active_.size(); ++i) fn(active_[i]);
    for (size_t i = 0; i < pending_.size(); ++i) fn(pending_[i]);
}

void TweenManager::UpdateRoot(uint32_t slot, double dt) {
    TweenCore& c = Core(slot);
    if (c.killed || c.paused) return;
    if (!TargetAlive(c)) {
        KillCore(slot, false);
        return;
    }
    if (!c.started && c.delayLeft > 0) {
        c.delayLeft -= dt;
        if (c.delayLeft > kEps) return;
        dt = std::max(0.0, -c.delayLeft);  // the part of the frame after the delay ended
        c.delayLeft = 0;
    }
    ++c.updating;
    Goto(slot, c.elapsed + dt);
    --c.updating;
    if (!c.killed && c.completeRequested) {
        c.completeRequested = false;
        CompleteCore(slot);
    }
    if (!c.killed && c.completed) KillCore(slot, false);
}

void TweenManager::Start(uint32_t slot) {
    TweenCore& c = Core(slot);
    c.started = true;
    if (c.loops < 0 && c.duration <= 0) c.loops = 1;  // endless loops of nothing would never end
    if (c.kind == CoreKind::Tweener) {
        if (c.plugin && TargetAlive(c)) c.plugin->Capture(c.relative);
    } else if (c.kind == CoreKind::Sequence) {
        c.locked = true;
        c.cursor = -1;
        RebuildMarks(slot);
    }
    Fire(c, &TweenCallbacks::onStart);
}

void TweenManager::Goto(uint32_t slot, double pos) {
    TweenCore& c = Core(slot);
    if (c.killed) return;
    if (!c.started) {
        Start(slot);
        if (c.killed) return;
    }
    const double d = c.duration;
    const double full = c.FullDuration();
    bool done = false;
    if (pos < 0) pos = 0;
    if (full >= 0 && pos >= full - kEps) {
        pos = full;
        done = true;
    }
    const double prev = c.elapsed;
    c.elapsed = pos;

    auto loopOf = [&](double p) {
        if (d <= 0) return std::max(0, c.loops - 1);
        int k = int(std::floor(p / d + 1e-9));
        if (c.loops >= 0) k = std::min(k, c.loops - 1);
        return std::max(k, 0);
    };
    const int prevLoop = loopOf(prev);
    const int loop = loopOf(pos);
    double local = d > 0 ? pos - double(loop) * d : 0;
    if (done || local > d) local = d;
    if (local < 0) local = 0;
    const bool yoyo = c.loopType == uint8_t(LoopType::Yoyo);
    // The position within a loop in the tween's own direction (yoyo loops run backwards).
    auto directed = [&](int k, double x) { return (yoyo && (k % 2 == 1)) ? d - x : x; };

    if (c.kind == CoreKind::Tweener) {
        if (c.plugin) {
            if (TargetAlive(c)) {
                double x = directed(loop, local);
                float frac = d > 0 ? float(x / d) : (yoyo && loop % 2 == 1 ? 0.0f : 1.0f);
                c.plugin->Apply(Easing::Evaluate(c.ease, frac, c.overshoot));
            } else if (!c.nested) {
                KillCore(slot, false);
                return;
            }
        }
    } else if (c.kind == CoreKind::Sequence) {
        auto timeline = [&](int k, double x) {
            if (d <= 0) return 0.0;
            double t = directed(k, x);
            double e = double(Easing::Evaluate(c.ease, float(t / d), c.overshoot)) * d;
            return std::clamp(e, 0.0, d);
        };
        for (int k = prevLoop; k < loop; ++k) {
            // Play out loop k, then begin the next one from its start.
            SequenceMove(slot, timeline(k, d));
            if (c.killed) return;
            if (!yoyo) SequenceRewind(slot);
        }
        SequenceMove(slot, timeline(loop, local));
        if (c.killed) return;
    }

    Fire(c, &TweenCallbacks::onUpdate);
    if (c.killed) return;
    int steps = loop > prevLoop ? loop - prevLoop : 0;
    if (done && !c.completed) ++steps;
    for (int s = 0; s < steps; ++s) {
        Fire(c, &TweenCallbacks::onStepComplete);
        if (c.killed) return;
    }
    if (done) {
        if (!c.completed) {
            c.completed = true;
            Fire(c, &TweenCallbacks::onComplete);
        }
    } else {
        c.completed = false;  // a nested tween played backwards by a yoyo sequence
    }
}

// ---- sequences ----

double TweenManager::ItemLength(const TweenCore& c) const {
    if (c.kind == CoreKind::Callback) return 0;
    return std::max(0.0, c.FullDuration());
}

void TweenManager::RebuildMarks(uint32_t slot) {
    TweenCore& c = Core(slot);
    c.marks.clear();
    for (const SequenceItem& item : c.items) {
        const TweenCore& ic = Core(item.slot);
        double s = item.start + ic.delay;
        c.marks.push_back(s);
        c.marks.push_back(s + ItemLength(ic));
    }
    std::sort(c.marks.begin(), c.marks.end());
    c.marks.erase(std::unique(c.marks.begin(), c.marks.end()), c.marks.end());
}

// Moves the timeline to `to`, stopping at every item boundary on the way so that starts,
// completions and callbacks happen in timeline order even when one frame passes several.
void TweenManager::SequenceMove(uint32_t slot, double to) {
    TweenCore& c = Core(slot);
    double cur = c.cursor;
    if (to == cur) return;
    const std::vector<double>& marks = c.marks;
    if (to > cur) {
        auto it = std::upper_bound(marks.begin(), marks.end(), cur);
        for (; it != marks.end() && *it < to; ++it) {
            double m = *it;
            SequenceStep(slot, cur, m);
            if (c.killed) return;
            cur = m;
        }
    } else {
        auto it = std::lower_bound(marks.begin(), marks.end(), cur);
        while (it != marks.begin()) {
            --it;
            double m = *it;
            if (m <= to) break;
            SequenceStep(slot, cur, m);
            if (c.killed) return;
            cur = m;
        }
    }
    SequenceStep(slot, cur, to);
}

void TweenManager::SequenceStep(uint32_t slot, double a, double b) {
    TweenCore& c = Core(slot);
    c.cursor = b;
    if (a == b) return;
    const size_t n = c.items.size();
    if (b > a) {
        for (size_t i = 0; i < n; ++i) {
            const SequenceItem item = c.items[i];
            TweenCore& ic = Core(item.slot);
            double s = item.start + ic.delay;
            if (b < s) break;  // items are sorted by start
            if (ic.kind == CoreKind::Callback) {
                if (a < s) Fire(ic, &TweenCallbacks::onComplete);
            } else {
                double e = s + ItemLength(ic);
                if (ic.completed && a >= e) continue;
                Goto(item.slot, std::min(b, e) - s);
            }
            if (c.killed) return;
        }
    } else {
        for (size_t i = n; i-- > 0;) {
            const SequenceItem item = c.items[i];
            TweenCore& ic = Core(item.slot);
            double s = item.start + ic.delay;
            if (ic.kind == CoreKind::Callback) {
                if (b <= s && s < a) Fire(ic, &TweenCallbacks::onComplete);
            } else {
                if (!ic.started) continue;
                double e = s + ItemLength(ic);
                if (b >= e) continue;  // still at its end
                double local = std::clamp(b - s, 0.0, e - s);
                if (local == ic.elapsed && !ic.completed) continue;
                Goto(item.slot, local);
            }
            if (c.killed) return;
        }
    }
}

// Back to the start of the timeline for the next loop, quietly: nested tweens return to their
// start values without callbacks, and callbacks will fire again.
void TweenManager::SequenceRewind(uint32_t slot) {
    TweenCore& c = Core(slot);
    for (size_t i = c.items.size(); i-- > 0;) {
        uint32_t is = c.items[i].slot;
        TweenCore& ic = Core(is);
        if (ic.kind == CoreKind::Callback || !ic.started) continue;
        if (ic.kind == CoreKind::Sequence) {
            SequenceRewind(is);
        } else if (ic.plugin && TargetAlive(ic)) {
            ic.plugin->Apply(Easing::Evaluate(ic.ease, 0.0f, ic.overshoot));
        }
        ic.elapsed = 0;
        ic.completed = false;
    }
    c.cursor = -1;
}

bool TweenManager::CanTake(uint32_t seqSlot, const Tween& item, uint32_t& itemSlot) {
    TweenCore& s = Core(seqSlot);
    if (s.locked || s.started) {
        Log::Warning("Tween: a sequence takes no more items once it has started");
        return false;
    }
    if (s.nested) {
        Log::Warning("Tween: a sequence inside another sequence takes no more items");
        return false;
    }
    TweenCore* ic = Resolve(item);
    if (!ic) return false;  // a finished or empty handle adds nothing
    if (ic == &s) {
        Log::Warning("Tween: a sequence cannot contain itself");
        return false;
    }
    if (ic->nested) {
        Log::Warning("Tween: the tween is already in a sequence");
        return false;
    }
    if (ic->started || ic->startFrame <= Time::frameCount()) {
        Log::Warning("Tween: only a tween made in this frame can join a sequence (it is already playing)");
        return false;
    }
    if (ic->loops < 0) {
        Log::Warning("Tween: endless loops inside a sequence play once");
        ic->loops = 1;
    }
    ic->nested = true;
    ic->parent = seqSlot;
    ic->paused = false;
    itemSlot = item.slot_;
    return true;
}

void TweenManager::InsertItem(uint32_t seqSlot, uint32_t itemSlot, double at) {
    TweenCore& s = Core(seqSlot);
    TweenCore& ic = Core(itemSlot);
    ic.nested = true;
    ic.parent = seqSlot;
    at = std::max(0.0, at);
    double start = at + ic.delay;
    SequenceItem item{itemSlot, at, s.nextOrder++};
    auto pos = std::upper_bound(s.items.begin(), s.items.end(), start, [this](double v, const SequenceItem& it) {
        return v < it.start + Core(it.slot).delay;
    });
    s.items.insert(pos, item);
    s.duration = std::max(s.duration, start + ItemLength(ic));
    s.lastItemStart = at;
}

void TweenManager::ShiftItems(uint32_t seqSlot, double by) {
    TweenCore& s = Core(seqSlot);
    for (SequenceItem& item : s.items) item.start += by;
    s.duration += by;
    s.lastItemStart += by;
}

// ---- ending ----

void TweenManager::CompleteCore(uint32_t slot) {
    TweenCore& c = Core(slot);
    if (c.killed || c.completed) return;
    if (c.updating > 0) {  // asked from one of its own callbacks: finish once the step returns
        c.completeRequested = true;
        return;
    }
    if (c.hasTarget && !TargetAlive(c)) return;
    if (c.loops < 0) {  // endless: end with the loop that is playing
        int loop = c.duration > 0 ? int(std::floor(c.elapsed / c.duration)) : 0;
        c.loops = loop + 1;
    }
    if (c.waiting) StopWaiting(slot);
    c.delayLeft = 0;
    ++c.updating;
    Goto(slot, c.FullDuration());
    --c.updating;
}

void TweenManager::KillCore(uint32_t slot, bool complete) {
    TweenCore& c = Core(slot);
    if (c.killed) return;
    if (complete && !c.completed) {
        if (c.updating > 0) {
            c.completeRequested = true;  // UpdateRoot completes and then kills it
            return;
        }
        CompleteCore(slot);
        if (c.killed) return;
    }
    if (c.waiting) {  // asleep: hand it to the per-frame list, which frees it
        c.waiting = false;
        ++c.waitEpoch;
        active_.push_back(slot);
    }
    c.killed = true;
    Fire(c, &TweenCallbacks::onKill);
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    ForEachRoot([&](uint32_t slot) {
        TweenCore& c = Core(slot);
        if (c.killed || c.nested) return;
        KillCore(slot, complete);
        ++n;
    });
    return n;
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    // Nested tweens of the target stop applying; their sequences play on.
    auto disableNested = [&](auto& self, uint32_t seq) -> void {
        for (const SequenceItem& item : Core(seq).items) {
            TweenCore& ic = Core(item.slot);
            if (ic.hasTarget && ic.target == target) ic.targetId = 0;
            if (ic.kind == CoreKind::Sequence) self(self, item.slot);
        }
    };
    auto visit = [&](uint32_t slot) {
        TweenCore& c = Core(slot);
        if (c.killed || c.nested) return;
        if (c.hasTarget && c.target == target) {
            KillCore(slot, complete);
            ++n;
        } else if (c.kind == CoreKind::Sequence) {
            disableNested(disableNested, slot);
        }
    };
    ForEachRoot(visit);
    return n;
}

bool TweenManager::IsTweening(const Object* target) const {
    if (!target) return false;
    bool found = false;
    const_cast<TweenManager*>(this)->ForEachRoot([&](uint32_t slot) {
        const TweenCore& c = Core(slot);
        if (!c.killed && !c.nested && c.hasTarget && c.target == target && TargetAlive(c)) found = true;
    });
    return found;
}

}  // namespace engine
