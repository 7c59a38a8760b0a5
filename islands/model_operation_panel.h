#pragma once
// The model operation panel's state: which of its three child panels shows (0 creating,
// 1 editing, 2 a placed model selected), whether its buttons take presses, and whether the
// rotate and zoom buttons are enabled. Buttons bound here follow the state.
#include <array>
#include <vector>

#include "engine/core/object.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace kiln {

class ChildModelOperationPanel {
public:
    engine::GameObject* root = nullptr;
    engine::Ref<engine::Button> rotateButton, zoomInButton, zoomOutButton;
    // Every button of the child (the three above among them).
    std::vector<engine::Ref<engine::Button>> buttons;

    bool childInteractable = true;
    bool rotateInteractable = true;
    bool zoomInInteractable = true;
    bool zoomOutInteractable = true;

    void SetChildButtonInteractableState(bool state);
    void SetRotateButtonInteractableState(bool state);
    void SetZoomInButtonInteractableState(bool state);
    void SetZoomOutButtonInteractableState(bool state);
};

class ModelOperationPanel {
public:
    engine::GameObject* root = nullptr;
    std::array<ChildModelOperationPanel, 3> children;
    int activeChild = -1;  // -1: the panel is hidden

    void ActivateModelOperationPanel(int stateIndex);
    void InactivateModelOperationPanel();
    void SetModelOperationPanelInteractableState(bool state);
    void SetRotateOperationEnableState(bool state);
    void SetZoomInOperationEnableState(bool state);
    void SetZoomOutOperationEnableState(bool state);
    bool GetModelOperationPanelEnableState() const { return activeChild >= 0; }
    ChildModelOperationPanel* Current();
};

}  // namespace kiln
