#pragma once
// A short animation of interface objects: keyframed curves of position, scale, rotation, alpha,
// fill or activity, each on an object found by a path below the animated object ("" is the
// object itself), and optional events at given times.
//
//   auto pop = std::make_shared<AnimationClip>("Popup");
//   pop->AddCurve("", AnimatedProperty::Scale, {{0, 0}, {0.2f, 1.1f}, {0.3f, 1}});
//   pop->AddCurve("Panel", AnimatedProperty::Alpha, {{0, 0}, {0.3f, 1}});
//
// Position curves move the anchored position of a RectTransform (the local position
// otherwise); Alpha sets a CanvasGroup's alpha when the object has one, else its graphic's
// colour alpha.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class AnimatedProperty { PositionX, PositionY, ScaleX, ScaleY, ScaleZ, Scale, RotationZ, Alpha, FillAmount, Active };

struct Keyframe {
    float time = 0;
    float value = 0;
};

class AnimationClip {
public:
    enum class Interpolation { Linear, Smooth, Constant };
    struct Curve {
        std::string path;
        AnimatedProperty property = AnimatedProperty::Scale;
        std::vector<Keyframe> keys;  // ascending times
        Interpolation interpolation = Interpolation::Linear;
        float Evaluate(float time) const;
    };
    struct Event {
        float time = 0;
        std::function<void()> fn;
    };

    explicit AnimationClip(std::string name = "", bool loop = false) : name(std::move(name)), loop(loop) {}

    std::string name;
    bool loop = false;

    Curve& AddCurve(std::string path, AnimatedProperty property, std::vector<Keyframe> keys,
                    Interpolation interpolation = Interpolation::Linear);
    void AddEvent(float time, std::function<void()> fn);
    // The clip's length: the last key's time, or the value set.
    float length() const;
    void SetLength(float seconds) { length_ = seconds; }

    const std::vector<Curve>& curves() const { return curves_; }
    const std::vector<Event>& events() const { return events_; }

    // Writes every curve's value at `time` onto the objects below `root`.
    void SampleAnimation(GameObject& root, float time) const;

private:
    std::vector<Curve> curves_;
    std::vector<Event> events_;
    float length_ = -1;
};

}  // namespace engine
