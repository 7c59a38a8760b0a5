#pragma once
// Tweens: values that move from where they are to an end value over a duration, shaped by an
// ease. A Tween is a small handle to a tween run by the runtime's TweenManager; the handle stays
// safe to use after the tween ended (it then does nothing and reports inactive).
//
//   engine::Tween::Scale(voxel.transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
//   engine::Tween::Move(icon, target, 0.5f).SetDelay(0.2f).OnComplete([&] { ... });
//   engine::Tween::PunchScale(t, {0.3f, 0.3f, 0.3f}, 0.4f, 1, 1.0f);
//
// A tween made during a frame starts advancing in the next frame. A tween on a transform (or one
// given a target with SetTarget) stops by itself once its object is destroyed. Values are read
// when the tween starts (after its delay), so a tween queued behind another continues from where
// the first one left off.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/tween/ease.h"
#include "engine/tween/path.h"

namespace engine {

namespace detail {
struct TweenCore;
}
class Object;
class Transform;
class Sequence;
class TweenManager;

enum class LoopType : uint8_t {
    Restart,  // every loop runs from the start to the end
    Yoyo,     // every other loop runs back from the end to the start
};

enum class RotateMode : uint8_t {
    Fast,           // the shortest way to the end orientation
    FastBeyond360,  // the euler angles themselves are interpolated, so turns past 360° spin
};

class Tween {
public:
    Tween() = default;  // refers to nothing

    // ---- state ----
    // The tween exists: not yet finished, killed or stopped by its target's destruction.
    bool IsActive() const;
    // Active and not paused (waiting out a delay counts as playing).
    bool IsPlaying() const;
    // Active and past its delay.
    bool IsStarted() const;
    explicit operator bool() const { return IsActive(); }
    // One loop, or all loops (-1 for endless loops); 0 for a dead handle.
    float Duration(bool includeLoops = true) const;
    // Time played since the delay ended (all loops, or within the current loop).
    float Elapsed(bool includeLoops = true) const;
    bool operator==(const Tween& o) const { return slot_ == o.slot_ && gen_ == o.gen_ && owner_ == o.owner_; }

    // ---- settings (chainable; timing settings only before the tween starts) ----
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshoot);  // overshoot for the back curves
    Tween& SetDelay(float seconds);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
    Tween& SetUpdate(bool unscaledTime);                             // true: ignores the time scale
    // Ties the tween to an object: it is killed when the object is destroyed, and KillTweensOf finds it.
    Tween& SetTarget(const Object* target);
    // The end value is an offset from the start value (a product for rotations).
    Tween& SetRelative(bool relative = true);
    // Jump to the end value now and tween from there back to the current value.
    Tween& From();

    Tween& OnStart(std::function<void()> fn);         // when the delay is over and the tween begins
    Tween& OnUpdate(std::function<void()> fn);        // every frame it advances
    Tween& OnStepComplete(std::function<void()> fn);  // at the end of every loop
    Tween& OnComplete(std::function<void()> fn);      // when it reaches its end
    Tween& OnKill(std::function<void()> fn);          // when it goes away for any reason

    // ---- control (root tweens only; a tween inside a sequence follows its sequence) ----
    // Stops the tween where it is, or (complete) jumps to its end first and runs OnComplete.
    void Kill(bool complete = false);
    // Jumps to the end, runs OnComplete and ends the tween.
    void Complete() { Kill(true); }
    void Pause();
    void Play();
    void TogglePause();

    // ---- transforms ----
    static Tween Move(Transform& t, const Vector3& to, float duration);
    static Tween MoveX(Transform& t, float to, float duration);
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween MoveZ(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, const Vector3& to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween LocalMoveY(Transform& t, float to, float duration);
    static Tween LocalMoveZ(Transform& t, float to, float duration);
    static Tween Scale(Transform& t, const Vector3& to, float duration);  // local scale
    static Tween Scale(Transform& t, float to, float duration);
    static Tween ScaleX(Transform& t, float to, float duration);
    static Tween ScaleY(Transform& t, float to, float duration);
    static Tween ScaleZ(Transform& t, float to, float duration);
    static Tween Rotate(Transform& t, const Vector3& eulerTo, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, const Vector3& eulerTo, float duration, RotateMode mode = RotateMode::Fast);
    static Tween RotateQuaternion(Transform& t, const Quaternion& to, float duration);
    static Tween LocalRotateQuaternion(Transform& t, const Quaternion& to, float duration);

    // A damped swing of the local scale (position, rotation) away from its start and back,
    // ending exactly where it began. `vibrato` is the number of swings out, `elasticity` (0 to 1)
    // how far each swing goes past the start the other way. Linear ease unless set.
    static Tween PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    static Tween PunchPosition(Transform& t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
    static Tween PunchRotation(Transform& t, const Vector3& punchEuler, float duration, int vibrato = 10, float elasticity = 1.0f);
    // Random jolts of the local position (scale, rotation) within `strength`, `vibrato` per second,
    // each turned by up to `randomness` degrees from the reverse of the previous; back at the start at the end.
    static Tween ShakePosition(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);
    static Tween ShakeScale(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true);
    static Tween ShakeRotation(Transform& t, float duration, const Vector3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);

    // Moves from the current (local) position through `waypoints` in order.
    static Tween MovePath(Transform& t, std::vector<Vector3> waypoints, float duration,
                          PathType type = PathType::Linear, bool constantSpeed = true);
    static Tween LocalMovePath(Transform& t, std::vector<Vector3> waypoints, float duration,
                               PathType type = PathType::Linear, bool constantSpeed = true);

    // ---- any value, through a getter and a setter ----
    static Tween To(std::function<float()> get, std::function<void(float)> set, float to, float duration);
    static Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 to, float duration);
    static Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to, float duration);
    static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color to, float duration);
    static Tween To(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Quaternion to, float duration);
    // Only the alpha of a colour; the other channels stay as they are at each step.
    static Tween ToAlpha(std::function<Color()> get, std::function<void(Color)> set, float alpha, float duration);
    // A point value along a path that starts at the current value.
    static Tween ToPath(std::function<Vector3()> get, std::function<void(Vector3)> set, std::vector<Vector3> waypoints,
                        float duration, PathType type = PathType::Linear, bool constantSpeed = true);
    // A float from `from` to `to`, handed to `onValue` every step.
    static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
    // Runs `callback` once after `delay` seconds.
    static Tween DelayedCall(float delay, std::function<void()> callback, bool unscaledTime = false);

    static Sequence NewSequence();

    // ---- all tweens ----
    // Kills every root tween tied to the object (a transform's tweens are tied to its GameObject);
    // inside sequences the object's tweens stop applying. Returns how many root tweens were killed.
    static int KillTweensOf(const Object* target, bool complete = false);
    static int KillTweensOf(const Transform& t, bool complete = false);
    static bool IsTweening(const Object* target);
    static bool IsTweening(const Transform& t);
    static int KillAll(bool complete = false);
    // Root tweens and sequences alive (including those about to start).
    static int ActiveCount();

protected:
    friend class TweenManager;
    friend class Sequence;
    Tween(uint32_t slot, uint32_t gen, uint32_t owner) : slot_(slot), gen_(gen), owner_(owner) {}
    // The live record behind the handle, or null.
    detail::TweenCore* Live() const;
    TweenManager* Owner() const;

    uint32_t slot_ = 0xffffffffu;
    uint32_t gen_ = 0;
    uint32_t owner_ = 0;
};

// A timeline of tweens, intervals and callbacks played as one tween. Items are laid out while the
// sequence is built (before it starts); nested tweens play on the sequence's clock.
class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(Tween t);                 // after everything so far
    Sequence& Prepend(Tween t);                // before everything (which moves later)
    Sequence& Join(Tween t);                   // together with the previous Append, Join or Insert
    Sequence& Insert(float at, Tween t);       // at a time on the timeline
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& PrependCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);

    Sequence& SetEase(Ease ease) { Tween::SetEase(ease); return *this; }
    Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
    Sequence& SetUpdate(bool unscaledTime) { Tween::SetUpdate(unscaledTime); return *this; }
    Sequence& SetTarget(const Object* target) { Tween::SetTarget(target); return *this; }
    Sequence& OnStart(std::function<void()> fn) { Tween::OnStart(std::move(fn)); return *this; }
    Sequence& OnUpdate(std::function<void()> fn) { Tween::OnUpdate(std::move(fn)); return *this; }
    Sequence& OnStepComplete(std::function<void()> fn) { Tween::OnStepComplete(std::move(fn)); return *this; }
    Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }
    Sequence& OnKill(std::function<void()> fn) { Tween::OnKill(std::move(fn)); return *this; }

private:
    friend class Tween;
    friend class TweenManager;
    Sequence(uint32_t slot, uint32_t gen, uint32_t owner) : Tween(slot, gen, owner) {}
};

}  // namespace engine
