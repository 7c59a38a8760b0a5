/*
 * Drives fades by changing alpha once per frame in coroutines. The panel calls set the starting
 * alpha at once and leave the rest to a routine, which ends on the exact final value and then runs
 * the callback. Objects are held as engine::Ref and looked up again after every frame wait,
 * because they may be gone by then. A missing object does not stop the timing or the callback.
 */
#include "shell/fader_control.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_image.h"

namespace kiln {

engine::CanvasGroup* FaderControl::GroupOf(engine::GameObject& go) {
    engine::CanvasGroup* g = go.GetComponent<engine::CanvasGroup>();
    return g ? g : go.AddComponent<engine::CanvasGroup>();
}

void FaderControl::Fade(std::function<void()> callback) { StartCoroutine(FadeRoutine(std::move(callback))); }

engine::Routine FaderControl::FadeRoutine(std::function<void()> callback) {
    engine::UiImage* img = image.get();
    if (img) {
        img->SetEnabled(true);
        img->color.a = 0;
    }
    // The lower bound avoids dividing by zero: a duration of 0 still waits one frame and then
    // clamps to full alpha. With 0.3 seconds and frames of 0.1, alpha goes to about 0.33, 0.67 and
    // 1.
    const float d = std::max(durationFade, 1e-4f);
    for (float t = 0; t < d;) {
        co_await engine::NextFrame();
        t += engine::Time::unscaledDeltaTime();
        if ((img = image.get())) img->color.a = std::min(t / d, 1.0f);
    }
    if ((img = image.get())) img->color.a = 1;
    // Runs while the image is fully opaque, so whatever the callback changes behind it is covered
    // until the second loop fades out.
    if (callback) callback();
    for (float t = 0; t < d;) {
        co_await engine::NextFrame();
        t += engine::Time::unscaledDeltaTime();
        if ((img = image.get())) img->color.a = std::max(1.0f - t / d, 0.0f);
    }
    if ((img = image.get())) {
        img->color.a = 0;
        img->SetEnabled(false);
    }
}

void FaderControl::SwichPanel(engine::GameObject* group1, engine::GameObject* group2, std::function<void()> onStart,
                              std::function<void()> onEnd) {
    if (group1) GroupOf(*group1)->alpha = 1;
    if (group2) {
        // Made transparent before activation, otherwise the panel could appear at its old alpha
        // for a moment.
        GroupOf(*group2)->alpha = 0;
        group2->SetActive(true);
    }
    // Runs within the call itself, before the first fade step; onEnd comes after the last one.
    if (onStart) onStart();
    StartCoroutine(SwichRoutine(group1, group2, std::move(onEnd)));
}

engine::Routine FaderControl::SwichRoutine(engine::Ref<engine::GameObject> a, engine::Ref<engine::GameObject> b,
                                           std::function<void()> onEnd) {
    const float d = std::max(durationSwich, 1e-4f);
    for (float t = 0; t < d;) {
        co_await engine::NextFrame();
        t += engine::Time::deltaTime();
        // The two alphas always add up to 1: a third of the way through, the old panel is at about
        // 0.67 and the new one at 0.33.
        const float k = std::min(t / d, 1.0f);
        if (engine::GameObject* g = a.get()) GroupOf(*g)->alpha = 1 - k;
        if (engine::GameObject* g = b.get()) GroupOf(*g)->alpha = k;
    }
    if (engine::GameObject* g = b.get()) GroupOf(*g)->alpha = 1;
    if (engine::GameObject* g = a.get()) {
        // Deactivated before its alpha is restored, so the panel does not flash back, yet is
        // opaque the next time it is activated.
        g->SetActive(false);
        GroupOf(*g)->alpha = 1;
    }
    if (onEnd) onEnd();
}

void FaderControl::FadeInPanel(engine::GameObject* group, std::function<void()> callback) {
    if (group) {
        GroupOf(*group)->alpha = 0;
        group->SetActive(true);
    }
    // Started even for a null group, so the callback still comes after durationSwich.
    StartCoroutine(FadeInRoutine(group, std::move(callback)));
}

engine::Routine FaderControl::FadeInRoutine(engine::Ref<engine::GameObject> g, std::function<void()> callback) {
    const float d = std::max(durationSwich, 1e-4f);
    for (float t = 0; t < d;) {
        co_await engine::NextFrame();
        t += engine::Time::deltaTime();
        if (engine::GameObject* go = g.get()) GroupOf(*go)->alpha = std::min(t / d, 1.0f);
    }
    if (engine::GameObject* go = g.get()) GroupOf(*go)->alpha = 1;
    if (callback) callback();
}

void FaderControl::FadeOutPanel(engine::GameObject* group, std::function<void()> callback) {
    if (group) GroupOf(*group)->alpha = 1;
    StartCoroutine(FadeOutRoutine(group, std::move(callback)));
}

engine::Routine FaderControl::FadeOutRoutine(engine::Ref<engine::GameObject> g, std::function<void()> callback) {
    const float d = std::max(durationSwich, 1e-4f);
    for (float t = 0; t < d;) {
        co_await engine::NextFrame();
        t += engine::Time::deltaTime();
        if (engine::GameObject* go = g.get()) GroupOf(*go)->alpha = std::max(1 - t / d, 0.0f);
    }
    if (engine::GameObject* go = g.get()) {
        // Same order as in SwichRoutine: hide first, then reset alpha for the next use.
        go->SetActive(false);
        GroupOf(*go)->alpha = 1;
    }
    if (callback) callback();
}

}  // namespace kiln
