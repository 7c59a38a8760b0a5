/*
 * Shows one of the child panels at a time and keeps the buttons in step with stored flags.
 * ModelOperationPanel's setters go through Current(), so they act on the child that is showing and
 * do nothing while no child is active. The child stores the new flag first and then passes it to
 * its bound buttons. Activate the wanted child before setting button states, because a call does
 * not carry over to the other children.
 */
#include "islands/model_operation_panel.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"

namespace kiln {

namespace {
void Apply(engine::Ref<engine::Button>& button, bool state) {
    if (engine::Button* b = button.get()) b->SetInteractable(state);
}
}  // namespace

void ChildModelOperationPanel::SetChildButtonInteractableState(bool state) {
    childInteractable = state;
    // The list includes the rotate and zoom buttons, whose own flags stay unchanged, so the setter
    // called last decides how those buttons respond.
    for (auto& b : buttons) Apply(b, state);
}
void ChildModelOperationPanel::SetRotateButtonInteractableState(bool state) {
    rotateInteractable = state;
    Apply(rotateButton, state);
}
void ChildModelOperationPanel::SetZoomInButtonInteractableState(bool state) {
    zoomInInteractable = state;
    Apply(zoomInButton, state);
}
void ChildModelOperationPanel::SetZoomOutButtonInteractableState(bool state) {
    zoomOutInteractable = state;
    Apply(zoomOutButton, state);
}

void ModelOperationPanel::ActivateModelOperationPanel(int stateIndex) {
    activeChild = stateIndex;
    if (root) root->SetActive(true);
    // An index that matches no child hides the root of every child that has one.
    for (int i = 0; i < int(children.size()); ++i)
        if (children[size_t(i)].root) children[size_t(i)].root->SetActive(i == stateIndex);
}

void ModelOperationPanel::InactivateModelOperationPanel() {
    activeChild = -1;
    if (root) root->SetActive(false);
}

ChildModelOperationPanel* ModelOperationPanel::Current() {
    return activeChild >= 0 && activeChild < int(children.size()) ? &children[size_t(activeChild)] : nullptr;
}

void ModelOperationPanel::SetModelOperationPanelInteractableState(bool state) {
    if (auto* c = Current()) c->SetChildButtonInteractableState(state);
}
void ModelOperationPanel::SetRotateOperationEnableState(bool state) {
    if (auto* c = Current()) c->SetRotateButtonInteractableState(state);
}
void ModelOperationPanel::SetZoomInOperationEnableState(bool state) {
    if (auto* c = Current()) c->SetZoomInButtonInteractableState(state);
}
void ModelOperationPanel::SetZoomOutOperationEnableState(bool state) {
    if (auto* c = Current()) c->SetZoomOutButtonInteractableState(state);
}

}  // namespace kiln
