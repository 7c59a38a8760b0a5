/*
 * Stores keyframed curves and timed events, and turns a time into property values written onto a
 * tree of objects. SampleAnimation evaluates the curves in the order added and writes each result
 * through the transform or component it finds. It keeps no playback position and runs no events,
 * so the caller supplies the time and fires them. Keys are sorted when added because evaluation
 * searches them by time.
 */
#include "engine/ui/animation_clip.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Times outside the keys hold the first or last value; a curve without keys gives 0.
float AnimationClip::Curve::Evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t, so b lies after t and a at or before it; the early returns
    // above ensure both exist. Where inner keys share a time, the last one becomes a: with 0:0,
    // 1:2, 1:5, 2:8, t = 1 gives 5.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    float span = b.time - a.time;
    float f = span > 0 ? (t - a.time) / span : 1.0f;
    switch (interpolation) {
        case Interpolation::Constant: return a.value;
        // Eases in and out: at f = 0.25, 0.0625 * 2.5 gives about 0.156.
        case Interpolation::Smooth: f = f * f * (3.0f - 2.0f * f); break;
        case Interpolation::Linear: break;
    }
    return a.value + (b.value - a.value) * f;
}

AnimationClip::Curve& AnimationClip::AddCurve(std::string path, AnimatedProperty property, std::vector<Keyframe> keys,
                                              Interpolation interpolation) {
    // The sort is stable, so keys with equal times keep their given order and can form a jump.
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curves_.push_back({std::move(path), property, std::move(keys), interpolation});
    // The reference points into a vector, so the next AddCurve may invalidate it.
    return curves_.back();
}

void AnimationClip::AddEvent(float time, std::function<void()> fn) {
    events_.push_back({time, std::move(fn)});
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.time < b.time; });
}

float AnimationClip::length() const {
    // Negative means that no length was set; SetLength(0) counts as a real length of zero.
    if (length_ >= 0) return length_;
    float len = 0;
    for (const auto& c : curves_)
        if (!c.keys.empty()) len = std::max(len, c.keys.back().time);
    for (const auto& e : events_) len = std::max(len, e.time);
    return len;
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    for (const Curve& c : curves_) {
        Transform* t = c.path.empty() ? &root.transform() : root.transform().Find(c.path);
        if (!t) continue;
        float v = c.Evaluate(time);
        GameObject& go = t->gameObject();
        switch (c.property) {
            case AnimatedProperty::PositionX:
            case AnimatedProperty::PositionY: {
                bool x = c.property == AnimatedProperty::PositionX;
                if (auto* rt = go.GetComponent<RectTransform>()) {
                    // Reads both axes back and replaces one, so X and Y curves on the same object
                    // do not undo each other.
                    Vector2 p = rt->anchoredPosition();
                    (x ? p.x : p.y) = v;
                    rt->SetAnchoredPosition(p);
                } else {
                    Vector3 p = t->localPosition();
                    (x ? p.x : p.y) = v;
                    t->SetLocalPosition(p);
                }
                break;
            }
            case AnimatedProperty::ScaleX:
            case AnimatedProperty::ScaleY:
            case AnimatedProperty::ScaleZ: {
                Vector3 s = t->localScale();
                if (c.property == AnimatedProperty::ScaleX) s.x = v;
                else if (c.property == AnimatedProperty::ScaleY) s.y = v;
                else s.z = v;
                t->SetLocalScale(s);
                break;
            }
            case AnimatedProperty::Scale: t->SetLocalScale({v, v, v}); break;
            case AnimatedProperty::RotationZ: {
                Vector3 e = t->localEulerAngles();
                e.z = v;
                t->SetLocalEulerAngles(e);
                break;
            }
            case AnimatedProperty::Alpha:
                if (auto* g = go.GetComponent<CanvasGroup>()) g->alpha = v;
                else if (auto* gr = go.GetComponent<Graphic>()) gr->color.a = v;
                break;
            case AnimatedProperty::FillAmount:
                if (auto* img = go.GetComponent<UiImage>()) img->fillAmount = v;
                break;
            // A linear curve from 0 to 1 switches the object on just after its midpoint.
            case AnimatedProperty::Active: go.SetActive(v > 0.5f); break;
        }
    }
}

}  // namespace engine
