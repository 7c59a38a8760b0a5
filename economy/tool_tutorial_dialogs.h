#pragma once
// The two tool tutorial dialogs of the painting scene: the hint's and the bomb's. Each shows
// its 2D illustration in picture mode and its 3D one otherwise; its close button hands over to
// the tool reward dialog (onRewardRequested) and goes at once.
#include <functional>

#include "economy/economy_dialog.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace kiln {

class ToolTutorialDialog : public EconomyDialog {
public:
    // Input: the painting scene is in picture mode.
    bool is2DMode = false;
    engine::Ref<engine::Button> closeButton;
    // Opens the tool reward dialog.
    std::function<void()> onRewardRequested;

    void OnCickClose();

protected:
    void ShowIllustration(engine::GameObject* twoD, engine::GameObject* threeD);
    void WireClose();
};

class HintTutorial : public ToolTutorialDialog {
public:
    engine::Ref<engine::GameObject> hint2dTutorial;
    engine::Ref<engine::GameObject> hint3dTutorial;
    void Start() override;
};

class BombTutorialDialog : public ToolTutorialDialog {
public:
    engine::Ref<engine::GameObject> bomb2dTutorial;
    engine::Ref<engine::GameObject> bomb3dTutorial;
    void Start() override;
};

}  // namespace kiln
