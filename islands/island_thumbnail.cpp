/*
 * Runs one card of the thumbnail bar: its picture, whether it can be pressed, and its badge.
 * RegisterTemplate describes how a card is built. On a built card, islandIndex must be set and
 * Init called before SetState, which picks the picture by that index and works through the
 * references Init stored. A missing image, button or badge is passed over silently.
 */
#include "islands/island_thumbnail.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "islands/island_controller.h"
#include "islands/island_thumbnail_art.h"
#include "shell/ui_kit.h"
#include "shell/ui_style.h"

namespace kiln {

namespace {

engine::Text* BadgeLabel(engine::GameObject* badge) {
    engine::Transform* t = badge ? badge->transform().Find("Text") : nullptr;
    return t ? t->gameObject().GetComponent<engine::Text>() : nullptr;
}

}  // namespace

// Goes by position and not by name: another child placed before the badge would be taken for it.
engine::GameObject* IslandThumbnail::NewLogo() const {
    const auto& children = transform().children();
    return children.empty() ? nullptr : &children.front()->gameObject();
}

void IslandThumbnail::Init() {
    selfImage = engine::Ref<engine::UiImage>(GetComponent<engine::UiImage>());
    selfButton = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    engine::GameObject* badge = NewLogo();
    childImage = engine::Ref<engine::UiImage>(badge ? badge->GetComponent<engine::UiImage>() : nullptr);
}

void IslandThumbnail::SetNewLogoActiveState() {
    engine::GameObject* badge = NewLogo();
    if (!badge || !badge->activeSelf()) return;
    badge->SetActive(IslandController::GetIslandNewLogoClickedState(islandIndex) == 0);
}

void IslandThumbnail::SetState(int state) {
    // Comes first because it may take the badge down, and the activeSelf test below must see the
    // result.
    SetNewLogoActiveState();
    stateIndex = state;
    if (engine::UiImage* image = selfImage.get()) {
        image->sprite = IslandThumbnailArt::Load("IslandThumbnail/" + std::to_string(islandIndex) + "_" + std::to_string(state));
        // The selected card's picture is drawn at a size of its own, so the rectangle has to be
        // fitted again after a change.
        image->SetNativeSize();
    }
    if (engine::Button* button = selfButton.get()) button->SetInteractable(state == 0 || state == 1);
    engine::GameObject* badge = NewLogo();
    engine::UiImage* badgeImage = childImage.get();
    if (badge && badge->activeSelf() && badgeImage) {
        const bool shown = state == 0 || state == 2;
        if (shown) badgeImage->sprite = IslandThumbnailArt::Load("IslandThumbnail/" + std::to_string(state));
        // Switches off the image and the label but not the object. An inactive badge is not raised
        // again here, so it could not return when the state goes from 1 back to 0.
        badgeImage->SetEnabled(shown);
        if (engine::Text* label = BadgeLabel(badge)) label->SetEnabled(shown);
    }
}

void IslandThumbnail::RegisterTemplate() {
    if (engine::Resources::HasTemplate(kTemplate)) return;
    engine::Resources::RegisterTemplate(kTemplate, [](engine::Transform* parent) {
        using namespace ui_kit;
        const float size = float(IslandThumbnailArt::kCardSize);
        engine::RectTransform* root = Centre(Ui("IslandThumbnail", parent), {0, 0}, {size, size});
        engine::UiImage* face = Picture(root, IslandThumbnailArt::Card(0, 0));
        auto* button = root->gameObject().AddComponent<engine::Button>();
        button->targetGraphic = engine::Ref<engine::Graphic>(face);
        // The pictures show every state themselves: no greying tint on top.
        button->colors.disabledColor = engine::Color::white();
        const engine::Vector2 badgeSize{float(IslandThumbnailArt::kBadgeWidth), float(IslandThumbnailArt::kBadgeHeight)};
        engine::RectTransform* badge = Centre(Ui("New", &root->transform()), {50, 58}, badgeSize);
        Picture(badge, IslandThumbnailArt::Badge(0), engine::Color::white(), false, false);
        // BadgeLabel finds the label by the name "Text"; under another name it would stay visible
        // in state 1.
        Label(Centre(Ui("Text", &badge->transform()), {0, 0}, badgeSize), Localized("ID300_NEW", "new"), 30,
              engine::Color::white());
        root->gameObject().AddComponent<IslandThumbnail>();
        return &root->gameObject();
    });
}

}  // namespace kiln
