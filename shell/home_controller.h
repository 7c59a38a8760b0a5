#pragma once
// The "Home" scene's start-up decisions. Every start of the scene is counted (and the login
// days with it); a player who has not finished the tutorial level goes to the tutorial in
// "Main"; on an application start (the previous scene was "Loading") an uncollected daily gift
// opens "Attendance", a collected one shows the host's home page. Coming back from a game
// scene the scene stays idle behind the host's home page.
#include "engine/core/component.h"

namespace kiln {

class HomeController : public engine::Component {
public:
    static inline HomeController* Instance = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // The start count and the login days ("GameStartNum", "GameAccumulatedLoginDay").
    static void CountStart();
};

// Registers "Home" with its HomeController (in place of the idle hub of RegisterShellScenes).
void RegisterHomeScene();

}  // namespace kiln
