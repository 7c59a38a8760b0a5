#pragma once
// Runs every tween of a runtime: once per frame, after Update and the routines, each root tween
// and sequence advances by the frame's game time (or real time for unscaled tweens). Reached
// through Runtime::GetSystem<TweenManager>(); the Tween factories find it themselves.
//
// Tween records are pooled: a finished tween's record is reused by a later one, so steady use
// allocates nothing new for the records themselves.
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/system.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_core.h"

namespace engine {

namespace detail {
struct TweenAccess;
}  // namespace detail

class TweenManager : public System {
public:
    TweenManager();
    ~TweenManager() override;

    void OnAfterUpdate() override;

    // The ease of new tweens that do not set one (sequences and punches start linear).
    Ease defaultEase = Ease::OutQuad;

    int activeCount() const;       // live root tweens and sequences
    size_t recordCount() const;    // pooled records, live or free
    size_t freeRecordCount() const;

    int KillAll(bool complete);
    int KillTweensOf(const Object* target, bool complete);
    bool IsTweening(const Object* target) const;

    // The random source of shakes (seeded the same in every runtime, so runs repeat).
    std::minstd_rand& random() { return random_; }

private:
    friend class Tween;
    friend class Sequence;
    friend struct detail::TweenAccess;

    // Handle plumbing.
    detail::TweenCore* Resolve(const Tween& t);
    const detail::TweenCore* Resolve(const Tween& t) const;
    Tween Create(std::unique_ptr<detail::TweenPlugin> plugin, float duration, const Object* target, Ease ease);
    Sequence CreateSequence();
    Tween CreateCallback(std::function<void()> fn);
    uint32_t Allocate();
    void Free(uint32_t slot);
    detail::TweenCore& Core(uint32_t slot) { return blocks_[slot >> kBlockBits][slot & (kBlockSize - 1)]; }
    const detail::TweenCore& Core(uint32_t slot) const { return blocks_[slot >> kBlockBits][slot & (kBlockSize - 1)]; }

    // Playback.
    void UpdateRoot(uint32_t slot, double dt);
    void Goto(uint32_t slot, double position);
    void SequenceMove(uint32_t slot, double to);
    void SequenceStep(uint32_t slot, double from, double to);
    void SequenceRewind(uint32_t slot);
    void Start(uint32_t slot);
    void KillCore(uint32_t slot, bool complete);
    void CompleteCore(uint32_t slot);
    bool TargetAlive(const detail::TweenCore& c) const;

    // Sequence building.
    bool CanTake(uint32_t seqSlot, const Tween& item, uint32_t& itemSlot);
    void InsertItem(uint32_t seqSlot, uint32_t itemSlot, double at);
    void ShiftItems(uint32_t seqSlot, double by);
    double ItemLength(const detail::TweenCore& c) const;
    void RebuildMarks(uint32_t seqSlot);

    // Records live in blocks so that they never move and neighbours made together sit together.
    static constexpr uint32_t kBlockBits = 10, kBlockSize = 1u << kBlockBits;
    std::vector<std::unique_ptr<detail::TweenCore[]>> blocks_;
    uint32_t recordCount_ = 0;
    std::vector<uint32_t> freeSlots_;
    static constexpr uint32_t kKeptRecords = 4 * kBlockSize;  // kept while idle
    void ReleaseIdleRecords();
    // Root tweens sleeping out a delay, by wake time on the scaled or the unscaled clock. Entries
    // whose tween was paused, re-timed or killed are stale and skipped.
    struct Waiter {
        double wakeAt;
        uint32_t slot, gen, epoch;
        bool operator>(const Waiter& o) const { return wakeAt > o.wakeAt; }
    };
    void Wait(uint32_t slot, double from);
    void StopWaiting(uint32_t slot);
    void SetDelay(uint32_t slot, double seconds);
    void PauseCore(uint32_t slot);
    bool Valid(const Waiter& w) const;
    template <typename F>
    void ForEachRoot(F&& fn);

    std::vector<uint32_t> active_;   // root tweens that advance every frame
    std::vector<uint32_t> pending_;  // root tweens waiting for their first frame
    std::vector<Waiter> waiting_[2];  // heaps: [0] scaled time, [1] unscaled time
    double now_[2] = {0, 0};         // the manager's clocks: scaled and unscaled seconds
    std::vector<std::pair<uint32_t, double>> woken_;
    uint32_t serial_;
    std::minstd_rand random_;
};

}  // namespace engine
