/*
 * Registers a builder that assembles the tool intro panel under whatever parent it is given.
 * Registration hands over only the function, so no object is made at that point. The builder
 * stores the icon image and the two texts in the PropIntroPanel component, blank until they are
 * filled later, and routes both ways of closing to its ClosePanel.
 */
#include "painting/prop_intro_panel_template.h"

#include <string>

#include "economy/cross_scene_data_manager.h"
#include "economy/prop_widgets.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "painting/main_scene_art.h"
#include "shell/ui_kit.h"

namespace kiln {

namespace {

using namespace ui_kit;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;

constexpr engine::Color kMuted{0.52f, 0.54f, 0.60f, 1};

GameObject* BuildPropIntroPanel(Transform* parent) {
    RectTransform* root = Ui("PropIntroPanel", parent);
    root->StretchToParent();
    auto* panel = root->gameObject().AddComponent<PropIntroPanel>();
    // Both buttons capture this reference instead of the raw pointer and look it up at each tap,
    // so a tap that comes after the panel is gone does nothing.
    engine::Ref<PropIntroPanel> self(panel);
    auto close = [self] {
        if (PropIntroPanel* p = self.get()) p->ClosePanel();
    };
    // The dim layer takes every touch under the panel; a tap on it closes the panel.
    engine::UiImage* dim = Picture(root, nullptr, UiStyle::kDim);
    auto* dimButton = root->gameObject().AddComponent<engine::Button>();
    dimButton->targetGraphic = dim;
    // The dim picture is this button's target graphic, so any other transition would change the
    // look of the whole layer on a press.
    dimButton->transition = engine::Selectable::Transition::None;
    OnClick(dimButton, close);

    RectTransform* content = Panel("Content", &root->transform(), {0, 40}, {760, 720}, 64);
    Transform* c = &content->transform();
    // The content swallows its own taps, so that only the dim layer closes.
    content->gameObject().AddComponent<engine::Button>()->transition = engine::Selectable::Transition::None;
    RectTransform* icon = Centre(Ui("Icon", c), {0, 150}, {220, 220});
    panel->propIconImage = Picture(icon, nullptr);
    panel->propIconImage->raycastTarget = false;
    // An icon that is not square keeps its proportions inside the 220 by 220 box.
    panel->propIconImage->preserveAspect = true;
    panel->propNameText = Label(Centre(Ui("Name", c), {0, -40}, {640, 100}), "", 64, SceneColors::kInk);
    engine::Text* description = Label(Centre(Ui("Description", c), {0, -170}, {640, 140}), "", 42, kMuted);
    description->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    panel->propDescriptionText = description;

    engine::Button* closeButton = CloseCross(c, {300, 280});
    OnClick(closeButton, close);
    return &root->gameObject();
}

}  // namespace

void RegisterPropIntroPanelTemplate() {
    const std::string path(CrossSceneDataManager::kPropIntroPanelPath);
    // A repeated call leaves the first registration in place.
    if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(path, BuildPropIntroPanel);
}

}  // namespace kiln
