#pragma once
// Easing curves: maps normalised time t in [0, 1] to progress. Every curve starts at 0 and ends
// at 1 exactly; the back and elastic curves leave [0, 1] in between.
#include <cstdint>

namespace engine {

enum class Ease : uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

namespace Easing {
// The back curves' default overshoot (about 10 % past the end for OutBack).
inline constexpr float kDefaultOvershoot = 1.70158f;

// Progress at normalised time t (clamped to [0, 1]). `overshoot` is used by the back curves only.
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot);

// The curve's name ("OutBack"), for logs and test output.
const char* Name(Ease ease);
}  // namespace Easing

}  // namespace engine
