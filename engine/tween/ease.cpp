/*
 * Computes easing curves as closed formulas of normalised time, with no state between calls.
 * Evaluate settles the two ends first, so the formulas only ever see t strictly between 0 and 1.
 * In curves start slowly, Out curves are their mirror image, and InOut curves squeeze one of each
 * into the two halves, meeting at 0.5. Name turns the same enum into text.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine::Easing {
namespace {

constexpr float kPi = 3.14159265358979f;

// Four parabolas with the same steepness, each shifted to its own low point. Because n is d
// squared, every arc touches 1 at its borders: the second spans 0.5 / d either side of its centre,
// giving 0.25 + 0.75 = 1. Changing one constant alone opens a jump between arcs.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Pow3(float x) { return x * x * x; }
float Pow4(float x) { return x * x * x * x; }

}  // namespace

float Evaluate(Ease ease, float t, float s) {
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    // The ends are returned outright because some formulas miss them: InExpo would give 2^-10,
    // about 0.001, at t = 0.
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear: return t;

        case Ease::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine: return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1.0f) / 2.0f;

        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
        // The second half is the first turned about the point (0.5, 0.5): t = 0.25 gives 0.125 and
        // t = 0.75 gives 0.875. The cubic and quartic versions follow the same pattern.
        case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t) / 2.0f;

        case Ease::InCubic: return Pow3(t);
        case Ease::OutCubic: return 1.0f - Pow3(1.0f - t);
        case Ease::InOutCubic: return t < 0.5f ? 4.0f * Pow3(t) : 1.0f - Pow3(2.0f - 2.0f * t) / 2.0f;

        case Ease::InQuart: return Pow4(t);
        case Ease::OutQuart: return 1.0f - Pow4(1.0f - t);
        case Ease::InOutQuart: return t < 0.5f ? 8.0f * Pow4(t) : 1.0f - Pow4(2.0f - 2.0f * t) / 2.0f;

        case Ease::InExpo: return std::pow(2.0f, 10.0f * t - 10.0f);
        case Ease::OutExpo: return 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;

        case Ease::InCirc: return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                            : (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f) / 2.0f;

        // The subtracted square outweighs the cube early on, which pulls the value below 0: with
        // the default overshoot, t = 0.5 gives about -0.088. OutBack mirrors this to about 1.088.
        case Ease::InBack: return (s + 1.0f) * Pow3(t) - s * t * t;
        case Ease::OutBack: {
            float u = t - 1.0f;
            return 1.0f + (s + 1.0f) * Pow3(u) + s * u * u;
        }
        case Ease::InOutBack: {
            // The overshoot is enlarged since each half has only half the range to show it in.
            // Both halves still give 0.5 at the middle whatever c is.
            float c = s * 1.525f;
            if (t < 0.5f) return (4.0f * t * t * ((c + 1.0f) * 2.0f * t - c)) / 2.0f;
            float u = 2.0f * t - 2.0f;
            return (u * u * ((c + 1.0f) * u + c) + 2.0f) / 2.0f;
        }

        case Ease::InElastic: {
            constexpr float c = 2.0f * kPi / 3.0f;
            return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
        }
        case Ease::OutElastic: {
            // One oscillation takes 0.3 of the time, while the power of two shrinks its size. At t
            // = 0.15 the sine is 1 and the result is about 1.35, the first swing past the end.
            constexpr float c = 2.0f * kPi / 3.0f;
            return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
        }
        case Ease::InOutElastic: {
            constexpr float c = 2.0f * kPi / 4.5f;
            return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f
                            : (std::pow(2.0f, -20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c)) / 2.0f + 1.0f;
        }

        case Ease::InBounce: return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return t;
}

const char* Name(Ease ease) {
    switch (ease) {
        case Ease::Linear: return "Linear";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InQuart: return "InQuart";
        case Ease::OutQuart: return "OutQuart";
        case Ease::InOutQuart: return "InOutQuart";
        case Ease::InExpo: return "InExpo";
        case Ease::OutExpo: return "OutExpo";
        case Ease::InOutExpo: return "InOutExpo";
        case Ease::InCirc: return "InCirc";
        case Ease::OutCirc: return "OutCirc";
        case Ease::InOutCirc: return "InOutCirc";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
        case Ease::InElastic: return "InElastic";
        case Ease::OutElastic: return "OutElastic";
        case Ease::InOutElastic: return "InOutElastic";
        case Ease::InBounce: return "InBounce";
        case Ease::OutBounce: return "OutBounce";
        case Ease::InOutBounce: return "InOutBounce";
    }
    return "?";
}

}  // namespace engine::Easing
