/*
 * Runs the hint and bomb tutorials: each Start shows the illustration for the current mode and
 * then wires the close button. A click asks for the reward dialog and destroys this one. is2DMode
 * must therefore be set before Start runs.
 */
#include "economy/tool_tutorial_dialogs.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"

namespace kiln {

void ToolTutorialDialog::ShowIllustration(engine::GameObject* twoD, engine::GameObject* threeD) {
    if (twoD) twoD->SetActive(is2DMode);
    if (threeD) threeD->SetActive(!is2DMode);
}

void ToolTutorialDialog::WireClose() {
    engine::Ref<ToolTutorialDialog> self(this);
    if (engine::Button* b = closeButton.get())
        b->onClick.AddListener([self] {
            if (ToolTutorialDialog* d = self.get()) d->OnCickClose();
        });
}

void ToolTutorialDialog::OnCickClose() {
    // The request goes out first, while this dialog and its callback still exist.
    if (onRewardRequested) onRewardRequested();
    engine::Destroy(&gameObject());
}

void HintTutorial::Start() {
    ShowIllustration(hint2dTutorial.get(), hint3dTutorial.get());
    WireClose();
}

void BombTutorialDialog::Start() {
    ShowIllustration(bomb2dTutorial.get(), bomb3dTutorial.get());
    WireClose();
}

}  // namespace kiln
