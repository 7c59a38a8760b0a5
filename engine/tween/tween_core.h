#pragma once
// Inside the tween engine: the pooled record behind every Tween handle. Visible through
// tween_manager.h for its storage; game code uses Tween, Sequence and TweenManager only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/ease.h"

namespace engine {
class Object;
}

namespace engine::detail {

// Writes a tweened value: reads its start when the tween starts, then sets the value for an
// eased progress (0 at the start, 1 at the end; back and elastic curves go past both).
class TweenPlugin {
public:
    virtual ~TweenPlugin() = default;
    virtual void Capture(bool relative) = 0;
    virtual void Apply(float progress) = 0;
    // Swap ends: jump to the end value now and tween back to the current value.
    virtual bool MakeFrom() { return false; }
};

struct TweenCallbacks {
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
};

enum class CoreKind : uint8_t { Tweener, Sequence, Callback };

inline constexpr uint32_t kNoSlot = 0xffffffffu;

struct SequenceItem {
    uint32_t slot;   // the nested tween, sequence or callback
    double start;    // where it begins on the sequence's timeline (its own delay comes on top)
    uint32_t order;  // insertion order, to keep ties stable
};

struct TweenCore {
    uint32_t gen = 1;
    CoreKind kind = CoreKind::Tweener;
    bool inUse = false;
    bool killed = false;
    bool paused = false;
    bool started = false;
    bool completed = false;
    bool nested = false;
    bool unscaled = false;
    bool relative = false;
    bool locked = false;           // a sequence stops taking items once it has started
    bool completeRequested = false;
    bool fromApplied = false;
    bool hasTarget = false;
    Ease ease = Ease::OutQuad;
    uint8_t loopType = 0;          // LoopType
    float overshoot = Easing::kDefaultOvershoot;
    int loops = 1;                 // -1: forever
    int updating = 0;              // re-entrancy depth of its own update
    int startFrame = 0;            // first frame a root tween advances in
    uint32_t parent = kNoSlot;
    double delay = 0, delayLeft = 0;
    bool waiting = false;          // a root tween sleeping out its delay in the manager's queue
    uint32_t waitEpoch = 0;        // makes older queue entries stale
    double wakeAt = 0;
    double duration = 0;           // one loop
    double elapsed = 0;            // position over all loops, delay excluded
    const Object* target = nullptr;
    uint64_t targetId = 0;
    std::unique_ptr<TweenPlugin> plugin;
    std::unique_ptr<TweenCallbacks> callbacks;

    // Sequences only.
    std::vector<SequenceItem> items;  // sorted by (start + delay, order)
    std::vector<double> marks;        // item starts, ends and callback times, ascending
    double lastItemStart = 0;         // where Join puts the next item
    double cursor = -1;               // last timeline position processed; -1 before the first
    uint32_t nextOrder = 0;

    TweenCallbacks& Callbacks() {
        if (!callbacks) callbacks = std::make_unique<TweenCallbacks>();
        return *callbacks;
    }
    // Length over all loops; infinite loops give a negative value.
    double FullDuration() const { return loops < 0 ? -1.0 : duration * loops; }
};

}  // namespace engine::detail
