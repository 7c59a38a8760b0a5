#pragma once
// One entry of the island thumbnail bar (the template "Island/IslandThumbnail"): the card
// picture (selfImage, on the entry's own object, with its button) and, as its first child, the
// "new" badge (childImage) with its label. The bar builds one per island.
//
// States: 0 another island the player may go to, 1 the island shown, 2 switching is not
// possible now (a model is selected or being placed). The pictures are the sprite resources
// "IslandThumbnail/<island>_<state>" at their native size and the badge "IslandThumbnail/<state>"
// (islands/island_thumbnail_art.h).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class UiImage;
}  // namespace engine

namespace kiln {

class IslandThumbnail : public engine::Component {
public:
    static constexpr const char* kTemplate = "Island/IslandThumbnail";

    int islandIndex = 0;
    int stateIndex = 0;  // 0 normal, 1 selected, 2 disabled
    engine::Ref<engine::UiImage> selfImage;
    engine::Ref<engine::UiImage> childImage;  // the "new" badge: the image of the first child
    engine::Ref<engine::Button> selfButton;

    // Finds the card's image and button and the badge's image.
    void Init();
    // Refreshes the badge, records the state and shows its pictures; the button can be pressed
    // in states 0 and 1; the badge's picture shows in states 0 and 2.
    void SetState(int state);
    // While the badge is up it stays up exactly while the player has never been to this island
    // ("IslandNewLogoClick<index>" is 0); once down it stays down.
    void SetNewLogoActiveState();
    // The badge object (the first child), or null.
    engine::GameObject* NewLogo() const;

    static void RegisterTemplate();
};

}  // namespace kiln
