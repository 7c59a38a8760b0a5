/*
 * Loads a scene one second after it is requested; the coroutine reads the stored name only then,
 * so the latest request decides the target.
 */
#include "shell/fade_canvas.h"

#include "engine/core/scene_manager.h"
#include "engine/ui/animator.h"

namespace kiln {

void FadeCanvas::SceneSwitch(const std::string& sceneName) {
    targetSceneName = sceneName;
    if (engine::Animator* a = animator.get()) a->SetTrigger("FadeOut");
    StartCoroutine(LoadAfter(1.0f));
}

engine::Routine FadeCanvas::LoadAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    engine::SceneManager::LoadScene(targetSceneName);
}

}  // namespace kiln
