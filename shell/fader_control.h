#pragma once
// Panel fades of the painting scene, each a per-frame routine on this component:
//
//   Fade(callback)              the full-screen image fades in over durationFade (real time),
//                               the callback runs, and it fades out again
//   SwichPanel(a, b, on, end)   a fades out while b fades in over durationSwich (game time);
//                               then a is deactivated (and left opaque for next time)
//   FadeInPanel(g, callback)    g fades in from transparent
//   FadeOutPanel(g, callback)   g fades out, then is deactivated (and left opaque)
//
// Groups are fading through a CanvasGroup on their object (added when missing).
#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class CanvasGroup;
class GameObject;
class UiImage;
}  // namespace engine

namespace kiln {

class FaderControl : public engine::Component {
public:
    engine::Ref<engine::UiImage> image;
    float durationFade = 0.3f;
    float durationSwich = 0.3f;

    void Fade(std::function<void()> callback);
    void SwichPanel(engine::GameObject* group1, engine::GameObject* group2, std::function<void()> onStart,
                    std::function<void()> onEnd);
    void FadeInPanel(engine::GameObject* group, std::function<void()> callback);
    void FadeOutPanel(engine::GameObject* group, std::function<void()> callback);

    static engine::CanvasGroup* GroupOf(engine::GameObject& go);

private:
    engine::Routine FadeRoutine(std::function<void()> callback);
    engine::Routine SwichRoutine(engine::Ref<engine::GameObject> a, engine::Ref<engine::GameObject> b, std::function<void()> onEnd);
    engine::Routine FadeInRoutine(engine::Ref<engine::GameObject> g, std::function<void()> callback);
    engine::Routine FadeOutRoutine(engine::Ref<engine::GameObject> g, std::function<void()> callback);
};

}  // namespace kiln
