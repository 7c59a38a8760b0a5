#pragma once
// Switches scenes behind a fade: SceneSwitch fires the animator's "FadeOut" trigger and loads
// the scene a second later.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
}

namespace kiln {

class FadeCanvas : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;
    std::string targetSceneName;

    void SceneSwitch(const std::string& sceneName);

private:
    engine::Routine LoadAfter(float seconds);
};

}  // namespace kiln
