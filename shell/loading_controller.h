#pragma once
// The first scene's controller: it survives scene loads, runs the start-up steps and opens
// "Home". What belongs to the subsystems above the shell (the liked-model list, the
// remote-settings handler) joins through `startSteps`, which the program fills at start, so
// the shell stays below them. The rest of the scene flow comes with the scene-flow work.
#include <functional>
#include <vector>

#include "engine/core/component.h"

namespace kiln {

class LoadingController : public engine::Component {
public:
    static inline LoadingController* instance = nullptr;
    // Run in order when the scene starts, before "Home" is requested.
    static inline std::vector<std::function<void()>> startSteps;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

// Registers the scenes "Loading" (with KilnNativeMethod, the localisation manager and the
// LoadingController) and "Home" (an idle hub behind the host's home page).
void RegisterShellScenes();

}  // namespace kiln
