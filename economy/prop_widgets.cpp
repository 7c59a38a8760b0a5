/*
 * Fills small widgets from CrossSceneDataManager's tool tables. Indices are checked before the
 * tables are read, and a bad one leaves the widget as it was; child references that are not set
 * are skipped, so a layout may leave parts out.
 */
#include "economy/prop_widgets.h"

#include <string>

#include "economy/cross_scene_data_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace kiln {

namespace {

// Accepts 0, the coins, which have a name and icon in the tables although they have no intro
// panel.
bool IsToolIndex(int index) { return index >= 0 && index < CrossSceneDataManager::kPropCount; }

}  // namespace

PropIntroPanel* PropIntroPanel::Open(engine::Transform* parent, int propTypeIndex) {
    // Starts at 1, unlike IsToolIndex, so coins are turned away before anything is instantiated.
    if (propTypeIndex < 1 || propTypeIndex >= CrossSceneDataManager::kPropCount) return nullptr;
    engine::GameObject* go = engine::Resources::Instantiate(std::string(CrossSceneDataManager::kPropIntroPanelPath), parent);
    PropIntroPanel* panel = go ? go->GetComponent<PropIntroPanel>() : nullptr;
    // Filled in here, so the caller receives a panel that already shows its tool.
    if (panel) panel->SetProperty(propTypeIndex);
    return panel;
}

void PropIntroPanel::SetProperty(int type) {
    if (!IsToolIndex(type)) return;
    propTypeIndex = type;
    if (engine::Text* t = propNameText.get()) t->text = CrossSceneDataManager::allPropNameArray[size_t(type)];
    if (engine::UiImage* icon = propIconImage.get()) {
        // The sprite goes in first, since the natural size is taken from it.
        icon->sprite = CrossSceneDataManager::allPropSpriteArray()[size_t(type)];
        icon->SetNativeSize();
    }
    if (engine::Text* t = propDescriptionText.get()) t->text = CrossSceneDataManager::allPropDescriptionArray[size_t(type)];
}

void PropIntroPanel::ClosePanel() { engine::Destroy(&gameObject()); }

void PropDisplay::SetProperty(int typeIndex, int num) {
    // Returns before any field changes, so propTypeIndex and propNum keep matching what is
    // displayed.
    if (!IsToolIndex(typeIndex)) return;
    propTypeIndex = typeIndex;
    propNum = num;
    if (engine::UiImage* icon = propIcon.get()) {
        icon->sprite = CrossSceneDataManager::allPropSpriteArray()[size_t(typeIndex)];
        icon->SetNativeSize();
    }
    if (engine::Text* t = propNumText.get()) t->text = std::to_string(num);
}

// Button, animator and shine follow the state while the mask gets its opposite, so all four have
// to be switched together here.
void ReceiveRewardButton::SetInteractableState(bool state) {
    if (engine::Button* b = selfButton.get()) b->SetInteractable(state);
    if (engine::Animator* a = selfAnim.get()) a->SetEnabled(state);
    if (engine::GameObject* light = moveLight.get()) light->SetActive(state);
    if (engine::GameObject* mask = stateMask.get()) mask->SetActive(!state);
}

}  // namespace kiln
